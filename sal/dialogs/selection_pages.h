// The first pages of the dialogs that act on several selected drives at
// once: creating an array of them, blinking them, erasing them.

#ifndef QMVLK_SAL_DIALOGS_SELECTION_PAGES_H_
#define QMVLK_SAL_DIALOGS_SELECTION_PAGES_H_

#include <string>

#include "sal/dialogs/operation_records.h"

namespace VLKSAL_PRIVATE {

// The answer that names the selected drives, their unique ids joined by
// "|", under which the create-array and erase dialogs receive them.
extern const char kSelectedDrivesAnswer[];

// For "OPERATION_WRITE_CREATE_ARRAY" and "OPERATION_WRITE_ERASE_DRIVES":
// the selected drives are handed to the dialog as its first answer, on the
// selection's controller, and the page that follows comes back; the
// current page becomes a plain page of the create-array operation, or a
// copy of the erase page that came back. For
// "OPERATION_WRITE_DEVICE_BLINK": the blink page of all selected drives,
// made current. Any other name, or an empty selection: a plain page, and
// nothing changes.
VLKSAL::OperationPagePtr BuildCreateArrayPage(const std::string& operationName);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_DIALOGS_SELECTION_PAGES_H_
