#include "harvest/directory_walk.h"

namespace harvest {

void HarvestDescriptions() {}

}  // namespace harvest
