// The settings a controller-settings page showed, and what a submission of
// that page may write of them. The page sends every setting it shows; one
// the user left as shown that another client has changed since is not
// written back, and one the user changed that another client has changed
// to something else since is not written at all: the page is shown again,
// with the values of now. A setting the page did not show, or a number
// past the bounds it showed, is not written either.

#ifndef QMVLK_SAL_DIALOGS_SHOWN_SETTINGS_H_
#define QMVLK_SAL_DIALOGS_SHOWN_SETTINGS_H_

#include <string>

#include "common/vector.h"
#include "sal/dialogs/operation_handler.h"

namespace VLKSAL_PRIVATE {

// Whether operation's page is one of the controller-settings pages.
bool IsSettingsPage(const std::string& operation);

// Remembers the current value of each control of page, when page is a
// settings page; forgets what an earlier page showed otherwise.
void RememberShownSettings(const std::string& operation, const VLKSAL::OperationPagePtr& page);

// now: the page of operation built from the controller as it reads now.
// Drops from arguments each setting the user left as shown whose value is
// no longer the one shown. False, with the label of each and its value now
// in refusals, when the user changed a setting whose value has changed
// since to another than the user's; false, with
// "ATTR_VALUE_STATUS_ARGUMENT_INVALID", for a setting not shown or a
// number past its bounds.
bool KeepOtherClientsSettings(const std::string& operation, const VLKSAL::OperationPagePtr& now,
                              VLKSAL::AnswerList& arguments, Common::vector<std::string>& refusals);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_DIALOGS_SHOWN_SETTINGS_H_
