// The graphical client's dialog entry points: open the first page of an
// operation, reload it, submit the answers of the current page; and the
// current page they keep between requests, with the operation's targets
// (the application globals' current operation name and operation device
// list).

#ifndef QMVLK_SAL_DIALOGS_DIALOG_ENTRY_POINTS_H_
#define QMVLK_SAL_DIALOGS_DIALOG_ENTRY_POINTS_H_

#include <string>

#include "sal/dialogs/operation_handler.h"
#include "sal/dialogs/operation_records.h"
#include "sal/views/selection_classification.h"

namespace VLKSAL {

OperationPagePtr GetOperationPage(const std::string& operationName);
OperationPagePtr ReloadOperationPage();
OperationPagePtr SubmitOperationPage(const AnswerList& answers);

}  // namespace VLKSAL

namespace VLKSAL_PRIVATE {

// The page last handed to the client; empty while no dialog is open.
VLKSAL::OperationPagePtr& CurrentPage();
// page becomes the current page; the answers kept on the page it replaces
// are overwritten.
void ReplaceCurrentPage(const VLKSAL::OperationPagePtr& page);
void ClearCurrentPage();

// The operation's first page, made current, with its targets recorded.
VLKSAL::OperationPagePtr SetCurrentOperation(const std::string& operationName);
bool SetOperationTargets(const std::string& operationName);
// The page the operation's handler answers the answers with; the current
// page stays as it is. Also named `VLKSAL_PRIVATE::DispatchPageSubmission`.
VLKSAL::OperationPagePtr SubmitAnswers(const std::string& operationName, VLKSAL::AnswerList answers,
                                                const std::string& returnOperation);
// Drops the first value equal to text (`VLKSAL::OperationControl::DeleteValue`).
void RemoveControlValue(VLKSAL::OperationControl& control, const std::string& text);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_DIALOGS_DIALOG_ENTRY_POINTS_H_
