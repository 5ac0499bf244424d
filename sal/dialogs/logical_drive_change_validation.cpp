// The checks of the dialogs that change an existing logical drive:
// extending it always asks once; moving it to a new array of chosen drives
// warns about mixed sizes and drives the operating system or the boot
// uses; migrating it warns when it would leave an array with spares
// without a fault-tolerant logical drive, and when the new full stripe is
// larger than the controller can transform. The migration's strip size
// goes to the operation doubled, in the unit it takes.

#include <cstdint>
#include <string>

#include "common/string_utils.h"
#include "sal/dialogs/selection_predicates.h"
#include "sal/dialogs/strip_size_text.h"
#include "sal/dialogs/validation_families.h"
#include "sal/sal_globals.h"

namespace VLKSAL_PRIVATE {

namespace {

const char kStripeSize[] = "ATTR_NAME_STRIPE_SIZE";
const char kRaid[] = "ATTR_NAME_RAID";

void MoveLogicalDrive(ValidationContext& c) {
  const bool newArray = AnswerAt(c.answers, 0).second == "ATTR_VALUE_MOVE_TYPE_NEW_ARRAY";
  if (!newArray) {
    c.arguments.push_back(AnswerAt(c.answers, 0));
    c.arguments.push_back(VLKSAL::Answer("ATTR_NAME_UNIQUE_ID", AnswerAt(c.answers, 1).second));
    return;
  }
  const IdList drives = SplitAtBar(AnswerAt(c.answers, 1).second);
  if (SelectedDriveSizesDiffer(drives)) c.check.Warn("STR_WARNING_MOVE_LOGICAL_DRIVE_WASTING_CAPACITY");
  if (AnyDriveExposedToOS(drives)) c.check.Warn("STR_NOTE_DRIVE_EXPOSED_TO_OS");
  if (AnyDriveIsBootTarget(drives)) c.check.Warn("STR_WARNING_BOOT_DRIVE_IN_ARRAY");
  if (drives.empty()) return;
  c.arguments.push_back(AnswerAt(c.answers, 0));
  AppendDriveArguments(drives, true, c.arguments);
}

std::uint64_t LimitOf(const Core::Device& controller, const char* name) {
  return static_cast<std::uint64_t>(Common::StringToNumber<std::int64_t>(controller.GetValueFor(name)));
}

void MigrateLogicalDrive(ValidationContext& c) {
  const Common::shared_ptr<Core::Device> array = c.target ? c.target->GetParent() : Common::shared_ptr<Core::Device>();
  const Common::shared_ptr<Core::Device>& master = SALGlobals.m_deviceManager.GetMasterDevice();
  std::string newLevel;
  bool levelAnswered = false;
  for (auto it = c.answers.begin(); it != c.answers.end() && !levelAnswered; ++it) {
    if (it->first != kRaid) continue;
    newLevel = it->second;
    levelAnswered = true;
  }
  // The last fault-tolerant logical drive of an array with spares turned
  // into RAID 0 leaves the spares nothing to rebuild, when the controller
  // does not rebuild onto them ahead of a failure.
  if (array && master && array->HasAssociation("ASSOCIATION_SPARE_DRIVE") &&
      master->GetValueFor("ATTR_NAME_PREDICTIVE_SPARE_REBUILD") == "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_DISABLED" &&
      c.target->GetValueFor(kRaid) != "ATTR_VALUE_RAID_0" && newLevel == "ATTR_VALUE_RAID_0" &&
      CountNonRaid0LogicalDrives(array) == 1)
    c.check.Warn("STR_WARNING_MIGRATE_LOGICAL_DRIVE_SPARE");

  // The full stripe with the level and group count answered before the
  // strip size.
  std::string level;
  std::int32_t groups = 0;
  std::uint64_t fullStripe = 0;
  for (auto it = c.answers.begin(); it != c.answers.end(); ++it) {
    if (it->first == kRaid) {
      level = it->second;
    } else if (it->first == "ATTR_NAME_PARITY_GROUP_COUNT") {
      groups = Common::StringToNumber(it->second);
    } else if (it->first == kStripeSize) {
      const std::uint64_t strip = static_cast<std::uint64_t>(static_cast<std::int64_t>(StripSizeOfAnswer(it->second)));
      fullStripe = 2 * ComputeUsableCapacity(array, level, static_cast<std::uint32_t>(groups), static_cast<std::uint32_t>(2 * strip));
    }
  }
  // The controller's room for transformations: its transformation cache,
  // then the largest full stripe it transforms safely.
  if (master && master->GetValueFor("ATTR_NAME_TYPE") == "ATTR_VALUE_TYPE_ARRAY_CONTROLLER") {
    const char* const kCache = "ATTR_NAME_TRANSFORMATION_CACHE_SIZE";
    const char* const kSafe = "ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE";
    if ((master->HasAttribute(kCache) && LimitOf(*master, kCache) < fullStripe) ||
        (master->HasAttribute(kSafe) && LimitOf(*master, kSafe) < fullStripe))
      c.check.Warn("STR_WARNING_TRANSFORMATIONS_NOT_AVAILABLE");
  }

  AppendWithOperationStripSize(c.answers, c.arguments);
}

}  // namespace

void LogicalDriveChangeValidation(ValidationContext& c) {
  if (c.operation == "OPERATION_WRITE_MOVE_LOGICAL_DRIVE") {
    MoveLogicalDrive(c);
  } else if (c.operation == "OPERATION_WRITE_MIGRATE_LOGICAL_DRIVE") {
    MigrateLogicalDrive(c);
  } else {
    // Extending always asks once.
    c.check.Warn("STR_WARNING_EXTENT");
    c.arguments = c.answers;
  }
}

}  // namespace VLKSAL_PRIVATE
