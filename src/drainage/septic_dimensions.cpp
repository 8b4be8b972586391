/*
 * Picks a brick size from a row: groundwater decides first, then vehicles without cover; vehicles
 * with cover take the dry size.
 */
#include "drainage/septic_dimensions.h"

namespace qm::drainage {

const char* brickSize(const SepticDimensionRow& row, int groundwater, int vehicles, int cover) {
    if (groundwater)
        return row.brickWet;
    if (vehicles && !cover)
        return row.brickLoad;
    return row.brickDry;
}

} // namespace qm::drainage
