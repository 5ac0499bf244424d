// The operations a selection made only of unassigned physical drives
// offers as a whole: erasing them, making an array of them, blinking them.

#ifndef QMVLK_SAL_DIALOGS_DRIVE_SELECTION_OPERATIONS_H_
#define QMVLK_SAL_DIALOGS_DRIVE_SELECTION_OPERATIONS_H_

#include "common/vector.h"
#include "sal/dialogs/operation_records.h"

namespace VLKSAL_PRIVATE {

// Appends, in this order and each when the selection's availability test
// allows it, "OPERATION_WRITE_ERASE_DRIVES", "OPERATION_WRITE_CREATE_ARRAY"
// and "OPERATION_WRITE_DEVICE_BLINK".
void AddPhysicalDriveOperations(Common::vector<VLKSAL::Operation>& list);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_DIALOGS_DRIVE_SELECTION_OPERATIONS_H_
