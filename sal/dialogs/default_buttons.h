// The buttons of a dialog page whose handler has none of its own: an
// execute button and a dismiss button, captions and the preselected one
// chosen by the operation name.

#ifndef QMVLK_SAL_DIALOGS_DEFAULT_BUTTONS_H_
#define QMVLK_SAL_DIALOGS_DEFAULT_BUTTONS_H_

#include <string>

#include "common/vector.h"
#include "sal/dialogs/operation_records.h"

namespace VLKSAL_PRIVATE {

Common::vector<VLKSAL::OperationButton> DefaultButtons(const std::string& operationName);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_DIALOGS_DEFAULT_BUTTONS_H_
