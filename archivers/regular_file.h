// Opening a file that must be a regular one (an archive, a tool to look at):
// without blocking, so that a FIFO or device put in its place is refused at
// once instead of holding the open for ever.
#pragma once

namespace standin {

// A descriptor for reading `path` (close-on-exec, blocking again once open),
// or -1 when it cannot be opened or is no regular file.
int OpenRegular(const char* path);

}  // namespace standin
