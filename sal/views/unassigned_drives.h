// The unassigned drives of the selected controller, in its association's
// order, and their filter by interface: each entry offers the drives
// ungrouped (by size and by location), per interface (in the "STR_ALL"
// entry of a mixed list) and per drive cage (by bay).
// The filter names list elements by position only.

#ifndef QMVLK_SAL_VIEWS_UNASSIGNED_DRIVES_H_
#define QMVLK_SAL_VIEWS_UNASSIGNED_DRIVES_H_

#include <string>

#include "common/vector.h"
#include "sal/views/view_records.h"

namespace VLKSAL_PRIVATE {

// Appends nothing unless exactly one controller is selected; registers
// every drive it lists.
void GetUnassignedDriveList(Common::vector<std::string>& ids);

void GetUnassignedDriveFilter(VLKSAL::FilterInfo& filter);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_VIEWS_UNASSIGNED_DRIVES_H_
