#pragma once

namespace state {

// "file_id.diz", the name an archiver leaves the description under in its
// worker's directory (state::ArchiverWork). Read by the workers of the harvest,
// each with a file of its own, then deleted.
extern const char* const DescriptionFileName;

}  // namespace state
