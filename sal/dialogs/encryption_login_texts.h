// The texts of a failed encryption login behind a dialog: the failure
// reason, and for a wrong password or too many attempts what the master
// controller reports of the role's attempts left or lock-out.

#ifndef QMVLK_SAL_DIALOGS_ENCRYPTION_LOGIN_TEXTS_H_
#define QMVLK_SAL_DIALOGS_ENCRYPTION_LOGIN_TEXTS_H_

#include <string>

#include "common/vector.h"
#include "sal/dialogs/operation_handler.h"

namespace VLKSAL_PRIVATE {

// Appends to texts: the reason alone for any other failure; with attempts
// left, the reason and "STR_ENCRYPTION_LOGIN_ATTEMP_REMAIN|<n>"; with none,
// only "STR_ENCRYPTION_LOGIN_LOCKED_OUT|<minutes>". The role is the first
// "ATTR_NAME_ENCRYPTION_MYROLE" argument, or the crypto officer when a
// password argument comes first; the password's value is never read.
void AddEncryptionLoginFailureTexts(Common::vector<std::string>& texts, const std::string& reason,
                                    const VLKSAL::AnswerList& arguments);

// The whole minutes, rounded up, of a lock-out given in seconds ("61"
// gives "2"); a text that is no number counts as 0.
std::string LockoutMinutesText(const std::string& seconds);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_DIALOGS_ENCRYPTION_LOGIN_TEXTS_H_
