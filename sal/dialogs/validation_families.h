// The operation families whose submissions have checks of their own, one
// function each, each in a file of its own; a family tells its operation
// names apart through the context.

#ifndef QMVLK_SAL_DIALOGS_VALIDATION_FAMILIES_H_
#define QMVLK_SAL_DIALOGS_VALIDATION_FAMILIES_H_

#include "sal/dialogs/submission_validation.h"

namespace VLKSAL_PRIVATE {

// Creating arrays (also with a RAID 0 logical drive) and managing spares.
void ArrayCreationValidation(ValidationContext& context);
void LogicalDriveCreationValidation(ValidationContext& context);
// Moving and replacing an array's drives.
void MoveAndReplaceValidation(ValidationContext& context);
// Shrinking an array by a list of drives to take out.
void ShrinkByDriveListValidation(ValidationContext& context);
// Expanding, mirroring, shrinking (the data-drive dialog) and healing.
void ExpandMirrorShrinkAndHealValidation(ValidationContext& context);
void DriveEraseValidation(ValidationContext& context);
// Extending, moving and migrating logical drives.
void LogicalDriveChangeValidation(ValidationContext& context);
// The array accelerator, split mirrors and caching arrays.
void AcceleratorSplitAndCachingValidation(ValidationContext& context);
// Encryption set-up and the key-mode operations.
void EncryptionSetupValidation(ValidationContext& context);
// The encryption settings switches.
void EncryptionSettingsValidation(ValidationContext& context);
// Controller-wide operations, SSD caching and port modes.
void ControllerValidation(ValidationContext& context);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_DIALOGS_VALIDATION_FAMILIES_H_
