// The checks of the create-array, create-array-and-RAID-0 and spare
// dialogs: warnings about risky drive choices (mixed sizes, failing drives,
// drives the operating system or the boot uses, drives carrying another
// controller's configuration), the refusal of failed spares, and the drive
// arguments of the device operation.

#include <string>

#include "sal/dialogs/selection_predicates.h"
#include "sal/dialogs/validation_families.h"

namespace VLKSAL_PRIVATE {

namespace {

const char kRebuildMode[] = "ATTR_NAME_SPARE_REBUILD_MODE";

// The drives of the answer at position first: its "|"-joined ids. Other
// answers are not read, nor acted on.
IdList DrivesFrom(const VLKSAL::AnswerList& answers, unsigned int first) {
  return SplitAtBar(AnswerAt(answers, first).second);
}

void CreateArray(ValidationContext& c) {
  const IdList drives = DrivesFrom(c.answers, 0);
  if (SelectedDriveSizesDiffer(drives)) c.check.Warn("STR_WARNING_MIXED_CAP_CREATE");
  if (AnySelectedDevicePredictiveFailure(drives)) c.check.Warn("STR_WARNING_QUIX_DRIVE_EXPAND_MOVE");
  if (AnyDriveExposedToOS(drives)) c.check.Warn("STR_NOTE_DRIVE_EXPOSED_TO_OS");
  if (AnyDriveIsBootTarget(drives)) c.check.Warn("STR_WARNING_BOOT_DRIVE_IN_ARRAY");
  if (AnySelectedDriveMaskedWithRIS(drives)) c.check.Warn("STR_WARNING_DRIVE_HAS_CORVEX_CONFIG");
  AppendDriveArguments(drives, true, c.arguments);
}

// Always asks: the array and its RAID 0 logical drive are made at once.
void CreateArrayAndRaid0(ValidationContext& c) {
  const IdList drives = DrivesFrom(c.answers, 0);
  c.check.Warn("STR_CONFIRM_CREATE_ARRAY_AND_RAID0|" + UInt64ToText(drives.size()));
  if (AnyDriveExposedToOS(drives)) c.check.Warn("STR_NOTE_DRIVE_EXPOSED_TO_OS");
  if (AnyDriveIsBootTarget(drives)) c.check.Warn("STR_WARNING_BOOT_DRIVE_CREATE_ARRAY_RAID_0");
  AppendDriveArguments(drives, false, c.arguments);
}

void ManageSpares(ValidationContext& c) {
  const bool withMode = !c.answers.empty() && c.answers[0].first == kRebuildMode;
  const IdList drives = DrivesFrom(c.answers, withMode ? 1u : 0u);
  // A failed drive cannot stand in for another: refused, unless the
  // submission is confirmed, which skips every check (the device operation
  // then refuses the drive itself, with nothing changed).
  if (!c.check.Confirmed() && AnySelectedDeviceFailed(drives)) {
    c.check.Refuse("STR_WARNING_FAILED_SPARE");
    return;
  }
  if (withMode && c.answers[0].second == "ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING" &&
      SelectedDriveSizesDifferFromArray(drives, c.target)) {
    c.check.Warn("STR_WARNING_ROAMING_SPARE_LARGER_SIZE");
  }
  if (AnySelectedDevicePredictiveFailure(drives)) c.check.Warn("STR_WARNING_QUIX_DRIVE_SPARE");
  if (AnyDriveExposedToOS(drives)) c.check.Warn("STR_NOTE_DRIVE_EXPOSED_TO_OS");
  if (AnyDriveIsBootTarget(drives)) c.check.Warn("STR_WARNING_BOOT_DRIVE_IN_ARRAY");
  if (withMode) c.arguments.push_back(c.answers[0]);
  AppendDriveArguments(drives, false, c.arguments);
}

}  // namespace

void ArrayCreationValidation(ValidationContext& context) {
  if (context.operation == "OPERATION_WRITE_CREATE_ARRAY_AND_RAID0") {
    CreateArrayAndRaid0(context);
  } else if (context.operation == "OPERATION_WRITE_MANAGE_SPARE_DRIVE") {
    ManageSpares(context);
  } else {
    CreateArray(context);
  }
}

}  // namespace VLKSAL_PRIVATE
