// The families whose checks are still to be written: until then each runs
// with its answers as the arguments. Each moves to a file of its own when
// its checks arrive.

#include "sal/dialogs/handlers/validation_families.h"

namespace VLKSAL_PRIVATE {

void DriveEraseValidation(ValidationContext& context) { DefaultValidation(context); }

}  // namespace VLKSAL_PRIVATE
