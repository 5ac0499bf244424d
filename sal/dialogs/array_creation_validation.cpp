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

const char kUniqueId[] = "ATTR_NAME_UNIQUE_ID";
const char kRebuildMode[] = "ATTR_NAME_SPARE_REBUILD_MODE";

// The drives of the answers from position first on: the "|"-joined ids of
// that answer, then those of any later ("ATTR_NAME_UNIQUE_ID", id) answer.
// Read from the first answer alone, drives a client names each in an
// answer of its own (as the page's answer check lets it) would be dropped
// unsaid: two drives chosen, an array of the first one made.
IdList DrivesFrom(const VLKSAL::AnswerList& answers, unsigned int first) {
  IdList ids;
  for (unsigned int i = first; i < answers.size(); ++i) {
    if (i != first && answers[i].first != kUniqueId) continue;
    const IdList fields = SplitAtBar(answers[i].second);
    for (auto it = fields.begin(); it != fields.end(); ++it) ids.push_back(*it);
  }
  return ids;
}

// Whether a drive is named twice. The device operation takes each drive
// once: an array asked of 1I:1:1 twice would be made of that one drive, a
// layout nobody chose, and reported as made.
bool NamesADriveTwice(const IdList& drives) {
  for (auto it = drives.begin(); it != drives.end(); ++it) {
    for (auto later = it + 1; later != drives.end(); ++later) {
      if (!it->empty() && *it == *later) return true;
    }
  }
  return false;
}

const char kArgumentInvalid[] = "ATTR_VALUE_STATUS_ARGUMENT_INVALID";

void CreateArray(ValidationContext& c) {
  const IdList drives = DrivesFrom(c.answers, 0);
  if (NamesADriveTwice(drives)) {
    c.check.Refuse(kArgumentInvalid);
    return;
  }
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
  if (NamesADriveTwice(drives)) {
    c.check.Refuse(kArgumentInvalid);
    return;
  }
  c.check.Warn("STR_CONFIRM_CREATE_ARRAY_AND_RAID0|" + std::to_string(drives.size()));
  if (AnyDriveExposedToOS(drives)) c.check.Warn("STR_NOTE_DRIVE_EXPOSED_TO_OS");
  if (AnyDriveIsBootTarget(drives)) c.check.Warn("STR_WARNING_BOOT_DRIVE_CREATE_ARRAY_RAID_0");
  AppendDriveArguments(drives, false, c.arguments);
}

void ManageSpares(ValidationContext& c) {
  const bool withMode = !c.answers.empty() && c.answers[0].first == kRebuildMode;
  const IdList drives = DrivesFrom(c.answers, withMode ? 1u : 0u);
  // No spare named (the device operation then assigns nothing and answers
  // success, told as spares managed), or one named twice: refused.
  if (drives.empty() || NamesADriveTwice(drives)) {
    c.check.Refuse(kArgumentInvalid);
    return;
  }
  // A failed drive cannot stand in for another: refused, confirmed or not.
  if (AnySelectedDeviceFailed(drives)) {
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
