// The status and spare steps of the logical-drive information read: the
// status record (0x12) as the drive's status, encryption state, path
// state, rebuild and expansion progress, media and expansion flags and
// spare flags, and the marks on the physical drives being rebuilt.
#include <cstdint>
#include <string>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "common/string_utils.h"
#include "core/attributes/storagemod_array_controller_features.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_array_controller_volumes.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "core/attributes/storagemod_logical_drive_values.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_rebuild.h"
#include "core/attributes/storagemod_physical_drive_status.h"
#include "core/global_capability_mask.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/execute_and_record.h"
#include "operations/framework/structure_bytes.h"
#include "operations/info/controller_info_groups.h"
#include "operations/info/logical_drive_decoders.h"
#include "operations/info/logical_drive_fields.h"
#include "operations/info/read_logical_drive_info.h"
#include "schema/drive_map_reader.h"

namespace Operations {
namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace F = LogicalDriveFields;
namespace D = LogicalDriveDecoders;
using ControllerInfo::AttributeWriter;
typedef Common::shared_ptr<Core::Device> Handle;

constexpr std::uint8_t kNoBigDriveRebuilding = 0xFF;
constexpr std::uint16_t kNoExtendedDriveRebuilding = 0xFFFF;

const char* const kProgressAttributes[] = {
    LD::ATTR_NAME_BLOCKS_LEFT_TO_REBUILD,   LD::ATTR_NAME_BLOCKS_LEFT_TO_EXPAND,
    LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE, LD::ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE,
    LD::ATTR_NAME_EXPAND_PERCENT_COMPLETE,  LD::ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED,
};

struct Flag {
  const char* name;
  unsigned bit;
};

const Flag kEncryptionFlags[] = {
    {LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT, 1},
    {LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_WAIT, 2},
    {LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_REKEY_RUNNING, 3},
    {LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_WAITING, 4},
    {LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_ENCODE_RUNNING, 5},
};

// Bit 5 carries the availability for activation: the one bit the other
// spare flags leave.
const Flag kSpareFlags[] = {
    {LD::ATTR_NAME_VOLUME_SPARE_STATUS_DESIGNATED, 0},
    {LD::ATTR_NAME_VOLUME_SPARE_STATUS_REBUILDING, 1},
    {LD::ATTR_NAME_VOLUME_SPARE_STATUS_SPARE_REBUILT, 2},
    {LD::ATTR_NAME_VOLUME_SPARE_STATUS_ONLINE_SPARE_FAILED, 3},
    {LD::ATTR_NAME_VOLUME_SPARE_STATUS_ACTIVATED, 4},
    {LD::ATTR_NAME_VOLUME_SPARE_STATUS_AVAILABLE_FOR_ACTIVATION, 5},
};

const Flag kPredictiveFlags[] = {
    {LD::ATTR_NAME_VOLUME_SPARE_STATUS_PREDICTIVE_REBUILD_ACTIVE, 6},
    {LD::ATTR_NAME_VOLUME_SPARE_STATUS_PREDICTIVE_REBUILD_COMPLETE, 7},
};

// The replacement-drive map: 16 bytes at 811 up to 128 drives, else at the
// offset held at 1006.
const Schema::DriveMapLayout kReplacementMap = {490, 4, F::kBigReplacementDriveMap, 16,
                                                F::kOffsetToExtendedReplacementDriveMap, 2};

std::uint64_t Number(const Core::Device& device, const char* name) {
  return Common::StringToNumber<unsigned long long>(device.GetValueFor(name));
}

void MarkRebuilding(Schema::LogicalDrive& drive, const StructureBytes& status, const DriveMap& replacements) {
  const Handle controller = FindParentController(drive.GetSelf());
  const std::uint8_t big = status.U8(F::kBigDriveRebuilding);
  const std::uint16_t extended = status.U16(F::kExtendedDriveRebuilding);
  if (big != kNoBigDriveRebuilding) {
    ReadLogicalDriveInfo::MarkRebuildingDrives(controller, big, replacements);
  } else if (extended != kNoExtendedDriveRebuilding) {
    ReadLogicalDriveInfo::MarkRebuildingDrives(controller, extended, replacements);
  } else {
    // Per-drive percentages exist only on controllers with more than 128
    // drives; their offset comes from the controller and must keep every
    // byte inside the answer.
    const std::uint16_t limit = MaxPhysicalDrivesOf(drive);
    const std::size_t at = status.U16(F::kOffsetToDriveRebuildPercentage);
    if (limit <= 128 || at + limit > status.Size()) return;
    for (std::uint16_t i = 0; i < limit; ++i) {
      const std::uint8_t percent = status.U8(at + i);
      if (percent >= 1 && percent <= 99) ReadLogicalDriveInfo::MarkRebuildingDrives(controller, i, replacements);
    }
  }
}

}  // namespace

std::uint64_t BlocksLeftToRecover(const unsigned char* data, std::size_t size) {
  const StructureBytes status(data, size);
  const std::uint32_t left = status.U32(F::kBlocksLeftToRecover);
  const std::uint64_t big = static_cast<std::uint64_t>(status.U32(F::kBigBlocksLeftToRecover)) |
                            (static_cast<std::uint64_t>(status.U32(F::kBigBlocksLeftToRecover + 4)) << 32);
  return left == F::kFull32 && big != 0 ? big : left;
}

void ReadLogicalDriveInfo::MarkRebuildingDrives(const Handle& controller, std::uint16_t rebuilding,
                                                const DriveMap& replacements) {
  if (const Handle drive = FindPhysicalDriveByNumber(controller, rebuilding))
    AttributeWriter(*drive).Publish(PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_REBUILDING);
  for (std::uint32_t i = 0; i < replacements.GetCapacity(); ++i) {
    if (!replacements.IsSet(i) || i == rebuilding) continue;
    const Handle drive = FindPhysicalDriveByNumber(controller, i);
    if (drive && drive->HasAttributeAndIs(PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_OK))
      AttributeWriter(*drive).Publish(PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_REBUILD_WAIT);
  }
}

void ReadLogicalDriveInfo::PublishStatusAttributes(Schema::LogicalDrive& drive,
                                                   const Common::copy_ptr<_LOGICAL_DRIVE_STATUS>& buffer) {
  const StructureBytes status(buffer);
  AttributeWriter out(drive);
  const Handle self = drive.GetSelf();
  const Handle controller = FindParentArrayController(drive.HasParent() ? drive.GetParent() : self);
  const std::string statusText = Schema::LogicalDrive::GetStatusText(*buffer.get());
  out.Publish(LD::ATTR_NAME_STATUS, statusText);

  if (controller && controller->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_ENABLED, AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE)) {
    const std::uint8_t flags = status.U8(F::kEncryptionFlags);
    const bool on = (flags & 0x01) != 0;
    out.Set(LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION,
            on ? LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON : LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_OFF);
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> config(Schema::LogicalDrive::GetDriveNumber(drive));
    Core::OperationReturn own;
    ExecuteAndRecordCommand(config, drive, own);  // a failure reads as not caching
    const bool caching =
        (StructureBytes(config.GetBuffer()).U8(F::kLogicalDriveProperty) & F::kPropertyCachingDrive) != 0;
    if (on && !caching) {
      for (const Flag& flag : kEncryptionFlags) out.SetFlag(flag.name, ((flags >> flag.bit) & 1u) != 0);
    }
    if (status.U32(F::kStatusFixedStructureLength) > F::kAdditionalEncryptionFlags) {
      const std::uint8_t more = status.U8(F::kAdditionalEncryptionFlags);
      out.SetFlag(LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE, (more & 0x01) != 0);
      out.SetFlag(LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP, (more & 0x02) != 0);
      out.Set(LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS, D::VolatileKeysStatusText(more));
    }
  }

  if (controller && controller->HasAttributeAndIs(AC::ATTR_NAME_MULTI_PATH_SUPPORTED, AC::ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE)) {
    out.Set(LD::ATTR_NAME_MULTI_DOMAIN_STATUS, status.Bit(F::kRedundantCablingFlags, 1)
                                                   ? LD::ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE
                                                   : LD::ATTR_VALUE_MULTI_DOMAIN_STATUS_OK);
  }

  const std::uint64_t left = BlocksLeftToRecover(buffer.bytes(), status.Size());
  for (const char* name : kProgressAttributes) out.Remove(name);
  const std::uint64_t perDrive = Number(drive, LD::ATTR_NAME_BLOCKS_PER_DRIVE);
  const std::uint64_t usable = Number(drive, LD::ATTR_NAME_USEABLE_BLOCKS);
  const std::string leftText = std::to_string(left);
  // By status: `RECOVERING` and `READY_FOR_RECOVERY` give the rebuild
  // progress, `EXPANDING` (and the rekeying and migration states) and
  // `QUEUED_FOR_EXPANSION` the expansion progress. Blocks per drive or
  // useable blocks of 0 give the percentage "nan".
  if (statusText == LD::ATTR_VALUE_STATUS_RECOVERING) {
    DriveMap replacements(0);
    Schema::ReadDriveMapFromStructure(kReplacementMap, buffer.bytes(), status.Size(), MaxPhysicalDrivesOf(drive),
                                      replacements);
    MarkRebuilding(drive, status, replacements);
    out.Publish(LD::ATTR_NAME_BLOCKS_LEFT_TO_REBUILD, leftText);
    const double percent = D::ProgressPercent(perDrive, left);
    out.Publish(LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE, D::PercentText(percent));
    const auto tolerance = static_cast<std::uint16_t>(Number(drive, LD::ATTR_NAME_DRIVES_FOR_FAULT_TOLERANCE));
    if (const auto restored = D::FaultTolerancePercent(tolerance, replacements.CountDrives(), percent))
      out.Publish(LD::ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE, D::PercentText(*restored));
  } else if (statusText == LD::ATTR_VALUE_STATUS_READY_FOR_RECOVERY) {
    out.Publish(LD::ATTR_NAME_BLOCKS_LEFT_TO_REBUILD, leftText);
    out.Publish(LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE, D::PercentText(0.0));
  } else if (statusText == LD::ATTR_VALUE_STATUS_EXPANDING || statusText == LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEYING ||
             statusText == LD::ATTR_VALUE_STATUS_ENCRYPTION_MIGRATION) {
    out.Publish(LD::ATTR_NAME_BLOCKS_LEFT_TO_EXPAND, leftText);
    out.Publish(LD::ATTR_NAME_EXPAND_PERCENT_COMPLETE, D::PercentText(D::ProgressPercent(usable, left)));
  } else if (statusText == LD::ATTR_VALUE_STATUS_QUEUED_FOR_EXPANSION) {
    out.Publish(LD::ATTR_NAME_BLOCKS_LEFT_TO_EXPAND, leftText);
    out.Publish(LD::ATTR_NAME_EXPAND_PERCENT_COMPLETE, D::PercentText(0.0));
  } else if (statusText == LD::ATTR_VALUE_STATUS_RPI_IN_PROGRESS) {
    out.Publish(LD::ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED,
                D::PercentText(D::ProgressPercent(perDrive, left)));
  }

  out.Remove(LD::ATTR_NAME_MEDIA_EXCHANGE_READY);
  if (status.U8(F::kMediaExchanged) != 0)
    out.Publish(LD::ATTR_NAME_MEDIA_EXCHANGE_READY, LD::ATTR_VALUE_MEDIA_EXCHANGE_READY_TRUE);
  out.Remove(LD::ATTR_NAME_EXPAND_FAILURE);
  if (status.U8(F::kExpandFailure) != 0) out.Publish(LD::ATTR_NAME_EXPAND_FAILURE, LD::ATTR_VALUE_EXPAND_FAILURE_TRUE);

  // A drive with any SSD caching role on a controller without SSD caching
  // cannot be served. The caching step of this run names the drive's role;
  // a record whose caching bits name no pair it knows leaves the drive
  // without an association, and such a drive is not served either.
  const bool ssdCaching =
      controller && controller->HasAttributeAndIs(AC::ATTR_NAME_SSD_CACHING_SUPPORTED, AC::ATTR_VALUE_SSD_CACHING_SUPPORTED_TRUE);
  if (!ssdCaching &&
      !drive.HasAttributeAndIs(LD::ATTR_NAME_CACHING_ASSOCIATION, LD::ATTR_VALUE_CACHING_ASSOCIATION_NONE))
    out.Publish(LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_UNSUPPORTED_ON_THIS_CONTROLLER);
}

void ReadLogicalDriveInfo::PublishSpareStatusAttributes(Schema::LogicalDrive& drive,
                                                        const Common::copy_ptr<_LOGICAL_DRIVE_STATUS>& buffer) {
  const std::uint8_t spare = StructureBytes(buffer).U8(F::kSpareStatus);
  AttributeWriter out(drive);
  if (Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableExperimental) {
    for (const Flag& flag : kSpareFlags) out.SetFlag(flag.name, ((spare >> flag.bit) & 1u) != 0);
  }
  const Handle controller = FindParentArrayController(drive.GetSelf());
  if (controller &&
      controller->HasAttributeAndIs(AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD, AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED)) {
    for (const Flag& flag : kPredictiveFlags) out.SetFlag(flag.name, ((spare >> flag.bit) & 1u) != 0);
  }
}

}  // namespace Operations
