#include "operations/info/read_logical_drive_info.h"

#include <cstdint>
#include <optional>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_read_failure.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "core/attributes/storagemod_logical_drive_values.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/device_finder.h"
#include "core/read_failures.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/erase_state.h"
#include "operations/framework/execute_and_record.h"
#include "operations/framework/structure_bytes.h"
#include "operations/info/controller_info_groups.h"
#include "operations/info/logical_drive_decoders.h"
#include "operations/info/logical_drive_fields.h"
#include "operations/info/read_array_info.h"

namespace Operations {
namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Dev = Interface::NIMBMod::Device;
using ControllerInfo::AttributeWriter;
typedef Common::shared_ptr<Core::Device> Handle;

// What a top-down run may not publish again.
const char* const kClearedEachRun[] = {
    LD::ATTR_NAME_STATE,           LD::ATTR_NAME_ERASE_STATUS,     LD::ATTR_NAME_ERASE_PATTERN,
    LD::ATTR_NAME_ERASE_PERCENT_COMPLETE, LD::ATTR_NAME_BACKUP_TIMESTAMP, LD::ATTR_NAME_BOOT_TARGET,
};

// The progress of background work: gone when the read that refreshes it
// fails, so that no percentage of an earlier run is shown as current (a
// rebuild listed at 75% whose next SENSE LOGICAL DRIVE STATUS is refused
// would still be listed at 75%: the failed read shown as the drive's
// state).
const char* const kProgressOfFailedRead[] = {
    LD::ATTR_NAME_BLOCKS_LEFT_TO_REBUILD,
    LD::ATTR_NAME_BLOCKS_LEFT_TO_EXPAND,
    LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE,
    LD::ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE,
    LD::ATTR_NAME_EXPAND_PERCENT_COMPLETE,
    LD::ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE,
    LD::ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED,
    LD::ATTR_NAME_CACHE_FLUSH_PROGRESS_PERCENT,
};

constexpr std::uint16_t kShortLogicalDriveLimit = 32;

}  // namespace

std::string ReadLogicalDriveInfo::nameImpl() const { return LD::OPERATION_READ_LOGICAL_DRIVE_INFO; }

Handle FindPhysicalDriveByNumber(const Handle& controller, std::uint32_t number) {
  if (!controller) return Handle();
  Core::DeviceFinder finder(controller);
  finder.AddCriterion(Core::Attribute(Dev::ATTR_NAME_TYPE, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE));
  finder.AddCriterion(Core::Attribute(PD::ATTR_NAME_DEVICE_NUMBER, std::to_string(number)));
  return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
}

std::uint16_t MaxLogicalDrivesOf(Schema::LogicalDrive& drive) {
  BMICDevice& transport = drive;
  const std::uint16_t limit = transport.GetMaxLogicalDrives();
  return limit == 0 ? kShortLogicalDriveLimit : limit;
}

std::uint16_t MaxPhysicalDrivesOf(Schema::LogicalDrive& drive) {
  BMICDevice& transport = drive;
  const std::uint16_t limit = transport.GetMaxPhysicalDrives();
  return limit == 0 ? 128 : limit;
}

void ReadLogicalDriveInfo::PublishEraseAttributes(Schema::LogicalDrive& drive) {
  SenseControllerCommand<SenseDriveEraseProgressTrait> erase;
  BMICDevice& transport = drive;
  if (!erase.Execute(&transport)) return;
  // The offset comes from the controller and must leave every word inside
  // the answer; on a controller of at most 32 logical drives the array is
  // the one the record's header states.
  const Common::copy_ptr<_ERASE_STATE>& record = erase.GetBuffer();
  LogicalDriveEraseWords words(MaxLogicalDrivesOf(drive));
  words.ReachStatedArray(record.bytes(), record.size());
  if (!words.Load(record.bytes(), record.size())) return;
  const std::optional<std::uint16_t> word = words.Get(Schema::LogicalDrive::GetDriveNumber(drive));
  if (!word) return;
  const LogicalDriveDecoders::EraseState state = LogicalDriveDecoders::DecodeEraseWord(*word);
  AttributeWriter out(drive);
  out.Publish(LD::ATTR_NAME_ERASE_STATUS, state.status);
  if (state.pattern != nullptr) out.Publish(LD::ATTR_NAME_ERASE_PATTERN, state.pattern);
  if (state.percent) out.Publish(LD::ATTR_NAME_ERASE_PERCENT_COMPLETE, std::to_string(*state.percent));
}

void ReadLogicalDriveInfo::PublishBootTarget(Schema::LogicalDrive& drive) {
  const Handle controller = FindParentArrayController(drive.GetSelf());
  if (!controller || !controller->HasAttribute(AC::ATTR_NAME_BOOT_VOLUME_PRIMARY)) return;
  const std::string unique = drive.GetValueFor(LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER);
  // A drive without an identifier is no boot volume, even where the
  // controller names none (two empty texts are equal).
  if (unique.empty()) return;
  if (controller->ValueTextIs(AC::ATTR_NAME_BOOT_VOLUME_PRIMARY, unique) ||
      controller->ValueTextIs(AC::ATTR_NAME_BOOT_VOLUME_SECONDARY, unique))
    AttributeWriter(drive).Publish(LD::ATTR_NAME_BOOT_TARGET, LD::ATTR_VALUE_BOOT_TARGET_TRUE);
}

void ReadLogicalDriveInfo::PublishLogicalDriveType(Schema::LogicalDrive& drive) {
  drive.RemoveAttribute(LD::ATTR_NAME_LOGICAL_DRIVE_TYPE);
  const char* type = LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA;
  SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> config(Schema::LogicalDrive::GetDriveNumber(drive));
  // A failure reads as a zero-filled record; no result keeps what it was.
  BMICDevice& transport = drive;
  (void)config.Execute(&transport);
  const std::uint8_t property = StructureBytes(config.GetBuffer()).U8(LogicalDriveFields::kLogicalDriveProperty);
  const bool backupHalf = (property & LogicalDriveFields::kPropertySplitMirrorBackup) != 0;
  const bool caching = (property & LogicalDriveFields::kPropertyCachingDrive) != 0;
  const Handle self = drive.GetSelf();
  if (caching) {
    type = LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE;
  } else if (drive.HasAttribute(LD::ATTR_NAME_SIGNATURE) && drive.HasAttribute(LD::ATTR_NAME_SIGNATURE_OTHER)) {
    const Handle partner = FindPartnerLogicalDrive(self);
    auto* other = dynamic_cast<Schema::LogicalDrive*>(partner.get());
    Handle controller = FindParentArrayController(self);
    const bool confirmed = other != nullptr && Schema::LogicalDrive::IsSplitMirrorPartner(drive, controller, *other);
    if (!confirmed) {
      if (backupHalf) type = LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN;
    } else {
      const bool hidden = other->HasAttributeAndIs(LD::ATTR_NAME_IS_VOLUME_HIDDEN, LD::ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE);
      const bool stamped = other->HasAttribute(LD::ATTR_NAME_BACKUP_TIMESTAMP);
      const bool failed = other->HasAttributeAndIs(LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_FAILED);
      if (backupHalf) {
        type = !hidden && !stamped && !failed ? LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP
                                              : LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN;
      } else if (hidden && stamped) {
        type = LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_PRIMARY;
      }
    }
  }
  drive.SetAttribute(Core::Attribute(LD::ATTR_NAME_LOGICAL_DRIVE_TYPE, Core::AttributeValue(type)));
}

Core::OperationReturn ReadLogicalDriveInfo::visit(Schema::LogicalDrive& drive) {
  Core::OperationReturn result;
  if (pContext() && pContext()->IsBottomUp()) {
    PublishLogicalDriveType(drive);
  } else {
    AttributeWriter out(drive);
    for (const char* name : kClearedEachRun) out.Remove(name);
    const std::uint16_t number = Schema::LogicalDrive::GetDriveNumber(drive);
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> config(number);
    if (ExecuteAndRecordCommand(config, drive, result)) {
      PublishConfigurationAttributes(drive, config.GetBuffer());
      PublishGeometryAttributes(drive, config.GetBuffer());
      PublishCachingAttributes(drive, config.GetBuffer());
      PublishFullStripeAttributes(drive, config.GetBuffer());
    }
    if (result.IsSuccess()) {
      SenseLogicalDriveCommand<SenseLogicalDriveStatusTrait> status(number);
      if (ExecuteAndRecordCommand(status, drive, result)) {
        PublishStatusAttributes(drive, status.GetBuffer());
        PublishSpareStatusAttributes(drive, status.GetBuffer());
      }
    }
    if (!result.IsSuccess()) {
      for (const char* name : kProgressOfFailedRead) out.Remove(name);
      Core::MarkReadFailure(drive, Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_INFORMATION,
                            "The logical drive configuration or status (SENSE LOGICAL DRIVE CONFIGURATION or STATUS)");
    } else {
      Core::ClearReadFailure(drive, Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_INFORMATION);
    }
    if (result.IsSuccess() && drive.HasAttributeAndIs(LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS))
      PublishEraseAttributes(drive);
    if (result.IsSuccess()) {
      SenseControllerCommand<SenseSurfaceStatusTrait> surface;
      BMICDevice& transport = drive;
      if (surface.Execute(&transport)) PublishSurfaceStatusAttributes(drive, surface.GetBuffer());
    }
  }
  if (result.IsSuccess()) PublishBootTarget(drive);
  return result;
}

}  // namespace Operations
