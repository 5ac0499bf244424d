// The assigned drives of the selected controller (each array's data
// drives, then its spares; a shared spare once per array naming it) and
// their filter "Array Type": one view "STR_ALL", grouped not at all
// ("None") and, unless every grouped drive is of one array, by array
// ("Array").

#ifndef QMVLK_SAL_VIEWS_ASSIGNED_DRIVES_H_
#define QMVLK_SAL_VIEWS_ASSIGNED_DRIVES_H_

#include <string>

#include "common/vector.h"
#include "sal/views/view_records.h"

namespace VLKSAL_PRIVATE {

// Appends nothing unless exactly one controller is selected; registers
// every listed drive.
// Also named `GetAssignedDriveList`.
void CollectAssignedDrives(Common::vector<std::string>& ids);

// Positions into the list CollectAssignedDrives gives for the same
// selection. A drive is grouped under the first array its own data (or
// spare) association names; a drive without one is in "STR_ALL" only.
// Also named `GetAssignedDriveFilter`.
void GroupAssignedDrivesByArray(VLKSAL::FilterInfo& filter);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_VIEWS_ASSIGNED_DRIVES_H_
