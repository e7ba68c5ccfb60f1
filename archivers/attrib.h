// attrib +r|-r FILE...: the DOS attrib as Tarvell calls it ("attrib -r
// file_id.diz"). -r makes the files writable by their owner, +r makes them
// read-only for all. Other DOS attributes have no meaning here and are
// refused; so are links (the change never reaches through one to a file
// elsewhere), anything but a regular file, and missing files. When any name is
// wrong, nothing is changed.
#pragma once

namespace standin {

// Exit status: 0 done, 1 a file refused or not changed, 2 a usage error.
int RunAttrib(int argc, char** argv);

}  // namespace standin
