// The families whose checks are still to be written: until then each runs
// with its answers as the arguments. Each moves to a file of its own when
// its checks arrive.

#include "sal/dialogs/handlers/validation_families.h"

namespace VLKSAL_PRIVATE {

void MoveAndReplaceValidation(ValidationContext& context) { DefaultValidation(context); }
void ShrinkByDriveListValidation(ValidationContext& context) { DefaultValidation(context); }
void ExpandMirrorShrinkAndHealValidation(ValidationContext& context) { DefaultValidation(context); }
void LogicalDriveChangeValidation(ValidationContext& context) { DefaultValidation(context); }
void AcceleratorSplitAndCachingValidation(ValidationContext& context) { DefaultValidation(context); }
void EncryptionSetupValidation(ValidationContext& context) { DefaultValidation(context); }
void EncryptionSettingsValidation(ValidationContext& context) { DefaultValidation(context); }
void ControllerValidation(ValidationContext& context) { DefaultValidation(context); }

}  // namespace VLKSAL_PRIVATE
