#include "catalogue/sorted_writing.h"

namespace catalogue {

void WriteSortedCatalogue() {}

}  // namespace catalogue
