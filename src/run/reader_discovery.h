#pragma once

namespace run {

// Sets state::ArchiveReader: the pkunzip and the lha found on PATH that are the
// very file of the stand-in installed beside this program (in standins/ of
// the build tree, or in the libexec folder of an installation). Another
// program of that name is never asked to serve.
void IdentifyArchiveReader();

}  // namespace run
