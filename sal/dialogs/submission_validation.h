// The checks of a submitted dialog page, per operation family: the
// operation name picks the family (for the data-drive dialog, the
// transformation type of the first answer picks it); the family reads the
// answers, runs its checks through the SubmissionCheck and builds the
// device operation's arguments. An operation without a family, and a
// family whose checks are not written yet, runs with its answers as they
// stand.

#ifndef QMVLK_SAL_DIALOGS_SUBMISSION_VALIDATION_H_
#define QMVLK_SAL_DIALOGS_SUBMISSION_VALIDATION_H_

#include <string>

#include "common/shared_ptr.h"
#include "core/device.h"
#include "sal/dialogs/operation_handler.h"
#include "sal/dialogs/submission_check.h"

namespace VLKSAL_PRIVATE {

// What a family reads and fills.
struct ValidationContext {
  const std::string& operation;
  const Common::shared_ptr<Core::Device>& target;
  VLKSAL::AnswerList& answers;
  VLKSAL::OperationPage& page;
  SubmissionCheck& check;
  VLKSAL::AnswerList& arguments;
  VLKSAL::AnswerList& secondaryArguments;
  // The handler that validates, for a family that asks it for a page
  // built afresh; none in a family's own tests.
  VLKSAL::SALOperationHandler* handler = nullptr;
};

typedef void (*ValidationFamily)(ValidationContext& context);

// The answers as the arguments, no check.
void DefaultValidation(ValidationContext& context);

// The family of operation with firstAnswer (the value of the first
// answer); DefaultValidation where none is named.
ValidationFamily ValidationFamilyFor(const std::string& operation, const std::string& firstAnswer);

// ("ATTR_NAME_UNIQUE_ID", id) per drive in list order, then, when
// withInterface and the list is not empty, ("ATTR_NAME_INTERFACE", the
// first drive's interface; empty when the registry does not resolve it).
void AppendDriveArguments(const Common::vector<std::string>& ids, bool withInterface, VLKSAL::AnswerList& arguments);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_DIALOGS_SUBMISSION_VALIDATION_H_
