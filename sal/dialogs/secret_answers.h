// The answers of a dialog that hold a secret: passwords, the recovery
// answer and the master key's name. Their texts never stay on a page the
// client is sent back (a page asking for confirmation or correction keeps
// the other answers only) nor in a handler after its run: they are
// overwritten before their storage is given up.

#ifndef QMVLK_SAL_DIALOGS_SECRET_ANSWERS_H_
#define QMVLK_SAL_DIALOGS_SECRET_ANSWERS_H_

#include <string>

#include "sal/dialogs/operation_handler.h"

namespace VLKSAL_PRIVATE {

// True for the answer names whose values are secrets.
bool IsSecretAnswerName(const std::string& name);

// Overwrites and empties the value of every secret answer; the names and
// the other answers stay, in order.
void BlankSecretAnswers(VLKSAL::AnswerList& answers);

// Overwrites every name and value of answers, then empties the list.
void WipeAnswers(VLKSAL::AnswerList& answers);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_DIALOGS_SECRET_ANSWERS_H_
