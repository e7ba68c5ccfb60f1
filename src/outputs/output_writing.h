#pragma once

namespace outputs {

// Writes every output the configuration names (UTF8FILE, HTMLFILE, JSONFILE,
// NEWFILE) from the sorted entries into the file state::OutputFiles holds for
// it, and flushes to the disk each one that replaces a file. Runs after the
// sorted writing; the run driver renames them at the end of the run.
void WriteOutputs();

}  // namespace outputs
