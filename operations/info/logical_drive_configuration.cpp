// The configuration, geometry and full-stripe steps of the logical-drive
// information read: what the configuration record (0x50) and the identify
// data (0x10) say about a logical drive's identity, layout and size.
#include <cstdint>
#include <string>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "command/scsi_inquiry_commands.h"
#include "common/bytes.h"
#include "common/string_utils.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller_features.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_array_controller_volumes.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/structure_bytes.h"
#include "operations/info/controller_info_groups.h"
#include "operations/info/logical_drive_decoders.h"
#include "operations/info/logical_drive_fields.h"
#include "operations/info/read_logical_drive_info.h"
#include "schema/array.h"

namespace Operations {
namespace {

namespace A = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace Dev = Interface::NIMBMod::Device;
namespace F = LogicalDriveFields;
namespace D = LogicalDriveDecoders;
using ControllerInfo::AttributeWriter;
typedef Common::shared_ptr<Core::Device> Handle;

// Attributes are held as text, so figures published by another step are parsed back here before
// they are calculated with.
std::uint64_t Number(const Core::Device& device, const char* name) {
  return Common::StringToNumber<unsigned long long>(device.GetValueFor(name));
}

// The array at or above drive; empty when there is none (the one device
// `FindArraysAbove` finds for a logical drive).
Handle ArrayAbove(const Handle& drive) {
  // Begins with the drive itself and climbs one parent at a time; a device without a parent yields
  // an empty handle, which ends the loop.
  for (Handle device = drive; device; device = device->HasParent() ? device->GetParent() : Handle()) {
    if (device->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, A::ATTR_VALUE_TYPE_ARRAY)) return device;
  }
  return Handle();
}

// True for the four RAID levels that have no parity to place, for which the parity shift and
// distribution are left out.
bool IsUnmirroredParityLess(const std::string& raid) {
  return raid == LD::ATTR_VALUE_RAID_0 || raid == LD::ATTR_VALUE_RAID_1 || raid == LD::ATTR_VALUE_RAID_10 ||
         raid == LD::ATTR_VALUE_RAID_1E;
}

// Takes the label and the unique identifier from the identify data, and asks for the identifier by
// a SCSI inquiry when that gave none. A failed identify publishes no label but still reaches the
// inquiry.
void PublishIdentity(Schema::LogicalDrive& drive, AttributeWriter& out) {
  // Has to go first: further down, the presence of this attribute decides whether the inquiry is
  // sent, and an identifier from an earlier read would suppress it.
  out.Remove(LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER);
  SenseLogicalDriveCommand<IdentifyLogicalDriveTrait> identify(Schema::LogicalDrive::GetDriveNumber(drive));
  BMICDevice& transport = drive;
  if (identify.Execute(&transport)) {
    const StructureBytes bytes(identify.GetBuffer());
    std::size_t available = 0;
    // The length that Span reports is passed on instead of the nominal width, so a short reply
    // gives a shorter label.
    const unsigned char* label = bytes.Span(F::kVolumeLabel, F::kVolumeLabelWidth, available);
    out.Publish(LD::ATTR_NAME_LOGICAL_DRIVE_NAME, D::VolumeLabel(label, available));
    const unsigned char* id = bytes.Span(F::kPage83Identifier, F::kPage83IdentifierWidth, available);
    bool set = false;
    // An identifier of nothing but zero bytes counts as not set.
    for (std::size_t i = 0; i < available; ++i) set = set || id[i] != 0;
    // A cut-off identifier is refused as well, since part of one could be the same for two
    // volumes.
    if (set && available == F::kPage83IdentifierWidth)
      out.Publish(LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, Common::JoinBytes(id, available, ""));
  }
  if (drive.HasAttribute(LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER)) return;
  // Cleared beforehand, so bytes the inquiry does not fill read as zero. Of the 32 bytes the first
  // 16 are published as the identifier.
  std::uint8_t result[32] = {};
  VolumeIdentification identification(result);
  SCSIDevice& scsi = drive;
  if (identification.Send(scsi)) out.Publish(LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, Common::JoinBytes(result, 16, ""));
}

}  // namespace

// Must run before PublishFullStripeAttributes, which reads the RAID level, stripe size and parity
// group count published here back from the drive instead of decoding the record again.
void ReadLogicalDriveInfo::PublishConfigurationAttributes(Schema::LogicalDrive& drive,
                                                          const Common::copy_ptr<_LOGICAL_DRIVE_CONFIG>& config) {
  const StructureBytes bytes(config);
  AttributeWriter out(drive);
  const Handle self = drive.GetSelf();
  out.Publish(LD::ATTR_NAME_SIGNATURE, std::to_string(bytes.U32(F::kSignature)));
  out.Publish(LD::ATTR_NAME_SIGNATURE_OTHER, std::to_string(bytes.U32(F::kOtherVolumeSignature)));
  // One byte with two separate flags: the hidden bit is used here, the boot-disabled bit further
  // down for the boot support.
  const std::uint8_t bios = bytes.U8(F::kBiosDisableFlag);
  out.Publish(LD::ATTR_NAME_IS_VOLUME_HIDDEN,
              (bios & F::kBiosHidden) != 0 ? LD::ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE : LD::ATTR_VALUE_IS_VOLUME_HIDDEN_FALSE);
  // Just the value 1 counts as a mix; 2 or any other value is published as false.
  out.Publish("ATTR_NAME_DRIVE_MIX",
              bytes.U8(F::kDriveTypeMixFlag) == 1 ? "ATTR_VALUE_DRIVE_MIX_TRUE" : "ATTR_VALUE_DRIVE_MIX_FALSE");
  const std::uint8_t distribution = bytes.U8(F::kDataDistributionMode);
  // Only the low byte of the 16-bit mode is used: 0x0105 is passed on as 5. The distribution mode
  // and the number of fault tolerance drives go in too, as the level's text is chosen from all
  // three.
  const std::string raid = Schema::LogicalDrive::GetRAIDText(
      static_cast<unsigned char>(bytes.U16(F::kFaultToleranceMode) & 0xFF), distribution,
      bytes.U16(F::kDrivesForFaultTolerance));
  out.Publish(LD::ATTR_NAME_RAID, raid);
  // Cleared for every drive and published again just for parity group mapping. The full-stripe
  // step tests for its presence, so an old count would enter that calculation.
  out.Remove(LD::ATTR_NAME_PARITY_GROUP_COUNT);
  if (distribution == F::kParityGroupMapping)
    out.Publish(LD::ATTR_NAME_PARITY_GROUP_COUNT,
                Core::AttributeValue::Of<unsigned char>(bytes.U8(F::kNumberOfParityGroups)));
  out.Publish(LD::ATTR_NAME_STRIPE_SIZE, std::to_string(bytes.U16(F::kDistribution)));
  std::uint64_t dataOffset = 0;
  std::uint64_t blocksPerDrive = 0;
  // Fills both counts through references. This step uses the data offset; the geometry step makes
  // the same call for the blocks per drive.
  Schema::LogicalDrive::GetBlockCounts(self, *config.get(), dataOffset, blocksPerDrive);
  out.Publish(LD::ATTR_NAME_DATA_OFFSET, std::to_string(dataOffset));
  out.Publish(LD::ATTR_NAME_DRIVES_FOR_FAULT_TOLERANCE, std::to_string(bytes.U16(F::kDrivesForFaultTolerance)));
  // Cleared before the level is tested, so a drive changed from RAID 5 to RAID 10 does not keep
  // parity attributes.
  out.Remove(LD::ATTR_NAME_PARITY_SHIFT);
  out.Remove(LD::ATTR_NAME_PARITY_DISTRIBUTION);
  if (!IsUnmirroredParityLess(raid)) {
    out.Publish(LD::ATTR_NAME_PARITY_SHIFT, D::ParityShiftText(bytes.U8(F::kParityShiftFactor)));
    out.Publish(LD::ATTR_NAME_PARITY_DISTRIBUTION, D::ParityDistributionText(bytes.U8(F::kParityDistributionMode)));
  }
  out.Publish(LD::ATTR_NAME_BOOT_SUPPORT, (bios & F::kBiosBootDisabled) != 0 ? LD::ATTR_VALUE_BOOT_SUPPORT_DISABLED
                                                                             : LD::ATTR_VALUE_BOOT_SUPPORT_ENABLED);
  if (bytes.Bit(F::kConfigurationFlags, 0))
    Schema::LogicalDrive::AddStateValue(drive, LD::ATTR_VALUE_STATE_POTENTIAL_STRIPE_SIZE_LOCK_UP);

  PublishIdentity(drive, out);

  const std::uint32_t stamp = bytes.U32(F::kBackupTimestamp);
  // Zero means there is no timestamp; decoded, it would read "0-00-00 00:00".
  if (stamp != 0) out.Publish(LD::ATTR_NAME_BACKUP_TIMESTAMP, D::BackupTimestamp(stamp));
  out.Publish(A::ATTR_NAME_SPARE_REBUILD_MODE, (bytes.U8(F::kMoreUnitFlags) & F::kMoreUnitRoamingSpare) != 0
                                                  ? A::ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING
                                                  : A::ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED);

  // The encryption state is the one an earlier run of the status step
  // published: this step comes before the status is read.
  out.Remove(AC::ATTR_NAME_ENCRYPTION_GRAVLO_MIXING_WARNING);
  const Handle array = ArrayAbove(self);
  const Handle controller = FindParentArrayController(self);
  // The warning needs all of these at once: an array on the accelerated I/O path, encryption
  // switched on for this drive, and a controller that reports mixing as unsupported. The handles
  // are tested first because the later conditions read through them.
  if (array && controller &&
      array->HasAttributeAndIs(A::ATTR_NAME_ACCELERATION_MODE, A::ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH) &&
      drive.HasAttributeAndIs(LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON) &&
      controller->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_GRAVLO_MIXING_SUPPORTED,
                                    AC::ATTR_VALUE_ENCRYPTION_GRAVLO_MIXING_SUPPORTED_FALSE))
    out.Publish(AC::ATTR_NAME_ENCRYPTION_GRAVLO_MIXING_WARNING, AC::ATTR_VALUE_ENCRYPTION_GRAVLO_MIXING_WARNING_TRUE);
}

// Publishes sizes in blocks, except for the block size and the alignment size, which are in bytes.
void ReadLogicalDriveInfo::PublishGeometryAttributes(Schema::LogicalDrive& drive,
                                                     const Common::copy_ptr<_LOGICAL_DRIVE_CONFIG>& config) {
  const StructureBytes bytes(config);
  AttributeWriter out(drive);
  out.Publish(LD::ATTR_NAME_HEADS, std::to_string(bytes.U8(F::kMaxHeads)));
  out.Publish(LD::ATTR_NAME_SECTORS, std::to_string(bytes.U8(F::kSectorsPerTrack)));
  out.Publish(LD::ATTR_NAME_CYLINDERS, std::to_string(bytes.U16(F::kMaxCylinders)));
  std::uint64_t dataOffset = 0;
  std::uint64_t blocksPerDrive = 0;
  Schema::LogicalDrive::GetBlockCounts(drive.GetSelf(), *config.get(), dataOffset, blocksPerDrive);
  // The per-drive count is 64 bits wide, so the product is formed in 64 bits: 1,000,000 blocks on
  // each of 4 assigned drives give 4,000,000. This total takes in the space used for redundancy,
  // unlike the useable blocks below.
  out.Publish(LD::ATTR_NAME_TOTAL_BLOCKS, std::to_string(blocksPerDrive * bytes.U16(F::kAssignedDrives)));
  out.Publish(LD::ATTR_NAME_BLOCKS_PER_DRIVE, std::to_string(blocksPerDrive));
  const std::uint32_t blocksOnVolume = bytes.U32(F::kBlocksOnVolume);
  // The 32-bit field holds kFull32 when the volume is too large for it, and the 64-bit field is
  // read in its place. Any smaller figure is used as it stands.
  out.Publish(LD::ATTR_NAME_USEABLE_BLOCKS,
              std::to_string(blocksOnVolume == F::kFull32 ? bytes.U64(F::kBigBlocksInLogicalDrive) : blocksOnVolume));
  // A record without a block size is taken as 512 bytes, so the value published and the one given
  // to AlignmentSize are never zero.
  const std::uint16_t blockSize = bytes.U16(F::kBlockSize) == 0 ? 512 : bytes.U16(F::kBlockSize);
  out.Publish(LD::ATTR_NAME_BLOCK_SIZE, std::to_string(blockSize));
  if ((bytes.U8(F::kLogicalDriveProperty) & F::kPropertyBigDrive) != 0)
    out.Publish(LD::ATTR_NAME_IS_BIG_LOGICAL_DRIVE, LD::ATTR_VALUE_IS_BIG_LOGICAL_DRIVE_TRUE);
  out.Publish(LD::ATTR_NAME_ALIGNMENT_SIZE,
              std::to_string(D::AlignmentSize(bytes.U8(F::kLogicalDriveAlignment), blockSize, dataOffset)));
}

// Derives the full stripe from attributes and the parent array's data drives, then compares it
// with what the controller can transform. The result is published even when it is 0.
void ReadLogicalDriveInfo::PublishFullStripeAttributes(Schema::LogicalDrive& drive,
                                                       const Common::copy_ptr<_LOGICAL_DRIVE_CONFIG>& config) {
  const StructureBytes bytes(config);
  AttributeWriter out(drive);
  out.Remove(AC::ATTR_NAME_STRIPE_SIZE_FULL_VOLUME);
  // A drive that serves as a cache gets no full-stripe size; the one from an earlier read is
  // already removed.
  if ((bytes.U8(F::kLogicalDriveProperty) & F::kPropertyCachingDrive) != 0) return;
  const std::string raid = drive.GetValueFor(LD::ATTR_NAME_RAID);
  const bool grouped = raid == LD::ATTR_VALUE_RAID_50 || raid == LD::ATTR_VALUE_RAID_60;
  // The group count matters for RAID 50 and 60 alone. If it is absent there, 0 is passed, which
  // FullStripeSize answers with 0 instead of dividing.
  const std::uint64_t groups =
      grouped && drive.HasAttribute(LD::ATTR_NAME_PARITY_GROUP_COUNT) ? Number(drive, LD::ATTR_NAME_PARITY_GROUP_COUNT) : 0;
  const std::uint64_t stripe = Number(drive, LD::ATTR_NAME_STRIPE_SIZE);
  std::uint64_t full = 0;
  const Handle parent = drive.HasParent() ? drive.GetParent() : Handle();
  // The cast gives null for a missing parent as well as for one that is not an array; the size
  // then stays 0.
  if (auto* array = dynamic_cast<Schema::Array*>(parent.get()))
    full = D::FullStripeSize(raid, stripe, array->GetDataDriveMap().CountDrives(), groups);
  out.Publish(AC::ATTR_NAME_STRIPE_SIZE_FULL_VOLUME, std::to_string(full));
  out.Remove(LD::ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM);
  const Handle controller = FindParentArrayController(drive.GetSelf());
  // Without this limit no verdict is given, and the old one has just been removed.
  if (!controller || !controller->HasAttribute(AC::ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE)) return;
  const std::uint64_t maxSafe = Number(*controller, AC::ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE);
  const std::uint64_t cache = Number(*controller, AC::ATTR_NAME_TRANSFORMATION_CACHE_SIZE);
  // The smaller of the two limits holds. With a cache of 2048 and a safe maximum of 1024, a full
  // stripe of 1280 is too large, while one of exactly 1024 still fits.
  const std::uint64_t limit = cache < maxSafe ? cache : maxSafe;
  // A limit of 0 is taken as not reported; compared as a number, it would mark every drive with a
  // stripe above 0 as too large.
  if (limit == 0) return;
  out.Publish(LD::ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM, limit < full
                                                                    ? LD::ATTR_VALUE_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM_TRUE
                                                                    : LD::ATTR_VALUE_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM_FALSE);
}

}  // namespace Operations
