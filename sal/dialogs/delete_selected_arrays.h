// Deleting every selected array at once: the operation-list entry
// "STR_DELETE_SELECTED_ARRAYS" and its page, a pop-up asking to confirm,
// or an error page when not every selected array can be deleted.

#ifndef QMVLK_SAL_DIALOGS_DELETE_SELECTED_ARRAYS_H_
#define QMVLK_SAL_DIALOGS_DELETE_SELECTED_ARRAYS_H_

#include <string>

#include "common/vector.h"
#include "sal/dialogs/operation_records.h"

namespace VLKSAL_PRIVATE {

extern const char kDeleteSelectedArrays[];

// One entry when two or more ids are selected and each names a device that
// offers its deletion.
void AddDeleteArraysOperation(Common::vector<VLKSAL::Operation>& list);

// For kDeleteSelectedArrays: the confirmation pop-up, made the current
// page, when one or more ids are selected and every one can be deleted;
// else the error page, the current page kept. Any other name: a plain
// page of that name.
VLKSAL::OperationPagePtr BuildDeleteArraysPage(const std::string& operationName);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_DIALOGS_DELETE_SELECTED_ARRAYS_H_
