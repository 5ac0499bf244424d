// The first pages of the dialogs that act on several selected drives at
// once: creating an array of them, blinking them, erasing them.

#ifndef QMVLK_SAL_DIALOGS_SELECTION_PAGES_H_
#define QMVLK_SAL_DIALOGS_SELECTION_PAGES_H_

#include <string>

#include "sal/dialogs/operation_handler.h"
#include "sal/dialogs/operation_records.h"

namespace VLKSAL_PRIVATE {

// The answer that names the selected drives, their unique ids joined by
// "|", under which the create-array and erase dialogs receive them.
extern const char kSelectedDrivesAnswer[];

// (kSelectedDrivesAnswer, the selected ids in selection order joined by
// "|"), the first answer the create-array and erase dialogs receive.
VLKSAL::Answer SelectedDrivesAnswer();

// For "OPERATION_WRITE_CREATE_ARRAY" and "OPERATION_WRITE_ERASE_DRIVES",
// when the selection's availability test allows it: the selected drives
// are handed to the dialog as its first answer, on the selection's
// controller, and the page that follows comes back; the current page
// becomes a plain page of the create-array operation (the new array's
// logical-drive page once the array is made), or a copy of the erase page
// that came back. For "OPERATION_WRITE_DEVICE_BLINK", when every selected
// drive blinks: the blink page of all selected drives, made current.
// Otherwise: a plain page, and nothing changes.
VLKSAL::OperationPagePtr BuildCreateArrayPage(const std::string& operationName);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_DIALOGS_SELECTION_PAGES_H_
