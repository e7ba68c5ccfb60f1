/*
 * Defines the name and the shared TextFile object for file_id.diz.
 */
#include "harvest/description_file.h"

namespace harvest {

const char* const DescriptionFileName = "file_id.diz";
platform::TextFile DescriptionFile;

}  // namespace harvest
