// The filter of the physical drives of the selected controller
// ("STR_SHOW"): one view per drive interface plus "STR_ALL", in text
// order, each grouped by holder ("STR_ENCLOSURE": every enclosure of the
// controller and every drive's holder) and by port ("STR_PORT": every port
// of the controller and every drive's port), each bucket's drives in drive
// order; buckets without drives of the view are kept empty.

#ifndef QMVLK_SAL_VIEWS_PHYSICAL_DEVICES_FILTER_H_
#define QMVLK_SAL_VIEWS_PHYSICAL_DEVICES_FILTER_H_

#include "sal/views/view_records.h"

namespace VLKSAL_PRIVATE {

// Positions index the list CollectPhysicalDrives gives for the same
// selection (plain drives, then 4Kn drives); every drive of it is counted.
// Also named `GetPhysicalDeviceFilter`.
void GetPhysicalDevicesFilterInfo(VLKSAL::FilterInfo& filter);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_VIEWS_PHYSICAL_DEVICES_FILTER_H_
