#include "catalogue/index_sort.h"

namespace catalogue {

void SortEntryIndex() {}

}  // namespace catalogue
