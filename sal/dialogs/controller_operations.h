// The operation list of one selected controller, as the graphical client's
// operation panel shows it: the controller's own writes and the
// storage-system read, less what other nodes offer (blink, caching,
// encryption) or no client runs, with the HBA-mode switch shown as the
// mode changes it offers, setting every port's mode first and managing
// the drives' identification LEDs last.

#ifndef QMVLK_SAL_DIALOGS_CONTROLLER_OPERATIONS_H_
#define QMVLK_SAL_DIALOGS_CONTROLLER_OPERATIONS_H_

#include "common/vector.h"
#include "sal/dialogs/operation_records.h"

namespace VLKSAL_PRIVATE {

// Appends the entries of the one selected id's controller; nothing unless
// exactly one id is selected and it resolves.
void ListDeviceOperations(Common::vector<VLKSAL::Operation>& list);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_DIALOGS_CONTROLLER_OPERATIONS_H_
