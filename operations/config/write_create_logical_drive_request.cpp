// The request decoding of WriteCreateLogicalDrive: RAID level, parity
// options, size, volume count and geometry into the configuration record,
// and the largest size the request allows.

#include <cstring>

#include "common/string_utils.h"
#include "core/attributes/configmod_create_logical_drive.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_details.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/global_capability_mask.h"
#include "operations/config/logical_drive_layout_codes.h"
#include "operations/config/write_create_logical_drive.h"
#include "schema/logical_drive.h"

namespace Operations {

namespace {

namespace A = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace Config = Interface::ConfigMod::LogicalDrive;

constexpr std::size_t kOperatingSystem = 62;  // wOS
constexpr std::uint8_t kHeads = 255;
constexpr std::uint8_t kBigLogicalDrive = 0x01;

}  // namespace

unsigned short WriteCreateLogicalDrive::DataDriveCount(Schema::Array& array, const std::string& raid) {
  const unsigned short n = static_cast<unsigned short>(array.GetDataDriveMap().CountDrives());
  const std::uint8_t g =
      HasArgument(LD::ATTR_NAME_PARITY_GROUP_COUNT)
          ? Common::StringToNumber<std::uint8_t>(GetArgument(LD::ATTR_NAME_PARITY_GROUP_COUNT))
          : 1;
  unsigned short d = n;
  Schema::LogicalDrive::ComputeParityGroups(raid, n, g, d);
  return d;
}

void WriteCreateLogicalDrive::SetFaultToleranceFields(Schema::Array& array, _LOGICAL_DRIVE_CONFIG& config,
                                                      const std::string& raid) {
  const unsigned short n = static_cast<unsigned short>(array.GetDataDriveMap().CountDrives());
  const std::uint8_t g =
      HasArgument(LD::ATTR_NAME_PARITY_GROUP_COUNT)
          ? Common::StringToNumber<std::uint8_t>(GetArgument(LD::ATTR_NAME_PARITY_GROUP_COUNT))
          : 1;
  const unsigned short d = DataDriveCount(array, raid);
  const std::uint16_t consumed = static_cast<std::uint16_t>(n > d ? n - d : 0);
  if (raid == LD::ATTR_VALUE_RAID_0) {
    config.wFaultToleranceMode = 0;
  } else if (raid == LD::ATTR_VALUE_RAID_4) {
    config.wFaultToleranceMode = 1;
  } else if (raid == LD::ATTR_VALUE_RAID_1 || raid == LD::ATTR_VALUE_RAID_10) {
    config.wFaultToleranceMode = 2;
  } else if (raid == LD::ATTR_VALUE_RAID_5) {
    config.wFaultToleranceMode = 3;
  } else if (raid == LD::ATTR_VALUE_RAID_50 || raid == LD::ATTR_VALUE_RAID_60) {
    config.wFaultToleranceMode = raid == LD::ATTR_VALUE_RAID_50 ? 3 : 5;
    config.bDataDistributionMode = 7;
    config.bNumberOfParityGroups = g;
    config.wDrivesConsumedForFaultTolerance = consumed;
  } else if (raid == LD::ATTR_VALUE_RAID_51 || raid == LD::ATTR_VALUE_RAID_61) {
    config.wFaultToleranceMode = 4;
  } else if (raid == LD::ATTR_VALUE_RAID_6) {
    config.wFaultToleranceMode = 5;
    config.wDrivesConsumedForFaultTolerance = 2;
  } else if (raid == LD::ATTR_VALUE_RAID_1VOZ || raid == LD::ATTR_VALUE_RAID_10VOZ) {
    config.wFaultToleranceMode = 6;
    config.bDataDistributionMode = 2;
    config.wDrivesConsumedForFaultTolerance = consumed;
  }
}

void WriteCreateLogicalDrive::SetParityInitialization(_LOGICAL_DRIVE_CONFIG& config) {
  if (HasArgumentAndIs(LD::ATTR_NAME_PARITY_INITIALIZATION_METHOD, LD::ATTR_VALUE_PARITY_INITIALIZATION_METHOD_RAPID))
    config.bFastParityInitialization |= 0x01;
}

void WriteCreateLogicalDrive::SetParityLayout(_LOGICAL_DRIVE_CONFIG& config, const std::string& raid) {
  if (!Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableExperimental) return;
  for (const char* mirrored : {LD::ATTR_VALUE_RAID_0, LD::ATTR_VALUE_RAID_1, LD::ATTR_VALUE_RAID_10,
                               LD::ATTR_VALUE_RAID_1E, LD::ATTR_VALUE_RAID_1VOZ, LD::ATTR_VALUE_RAID_10VOZ})
    if (raid == mirrored) return;
  if (HasArgument(LD::ATTR_NAME_PARITY_DISTRIBUTION))
    config.bParityDistributionMode = ParityDistributionCode(GetArgument(LD::ATTR_NAME_PARITY_DISTRIBUTION));
  if (HasArgument(LD::ATTR_NAME_PARITY_SHIFT)) config.bParityShiftFactor = ParityShiftCode(GetArgument(LD::ATTR_NAME_PARITY_SHIFT));
}

bool WriteCreateLogicalDrive::DecodeSizeAndGeometry(_LOGICAL_DRIVE_CONFIG& config, Core::Device& controller,
                                                    std::uint16_t& volumes, std::uint16_t existing,
                                                    std::uint64_t largest, std::string& reason,
                                                    std::uint64_t& volumeBlocks) {
  const std::uint8_t sectors =
      HasArgument(LD::ATTR_NAME_SECTORS) ? Common::StringToNumber<std::uint8_t>(GetArgument(LD::ATTR_NAME_SECTORS)) : 32;
  const std::uint64_t minimum = sectors == 63 ? 32130 : 32640;
  std::uint64_t size = HasArgument(LD::ATTR_NAME_USEABLE_BLOCKS)
                           ? Common::StringToNumber<std::uint64_t>(GetArgument(LD::ATTR_NAME_USEABLE_BLOCKS))
                           : 0;
  const bool perVolume =
      HasArgumentAndIs(Config::ATTR_NAME_USEABLE_BLOCKS_MODIFIER, Config::ATTR_VALUE_USEABLE_BLOCKS_MODIFIER_PER_VOLUME);
  if (HasArgument(Config::ATTR_NAME_VOLUMES_TO_CREATE))
    volumes = Common::StringToNumber<std::uint16_t>(GetArgument(Config::ATTR_NAME_VOLUMES_TO_CREATE));
  const std::uint32_t limit = controller.HasAttribute(AC::ATTR_NAME_MAX_LOGICAL_VOLUMES)
                                  ? Common::StringToNumber<std::uint32_t>(controller.GetValueFor(AC::ATTR_NAME_MAX_LOGICAL_VOLUMES))
                                  : 32;
  if (volumes == 0) {
    reason = Config::ATTR_VALUE_OPERATION_FAILURE_REASON_VOLUME_COUNT_TOO_SMALL;
    return false;
  }
  if (!perVolume) size /= volumes;
  if (static_cast<std::int32_t>(volumes) > static_cast<std::int32_t>(limit & 0xFFFF) - static_cast<std::int32_t>(existing)) {
    reason = Config::ATTR_VALUE_OPERATION_FAILURE_REASON_VOLUME_COUNT_TOO_BIG;
    return false;
  }
  // The total is checked without wrapping: a count times a size beyond 64
  // bits exceeds every largest size.
  if (size > largest / volumes) {
    reason = Config::ATTR_VALUE_OPERATION_FAILURE_REASON_SIZE_TOO_BIG;
    return false;
  }
  if (size < minimum) {
    reason = Config::ATTR_VALUE_OPERATION_FAILURE_REASON_SIZE_TOO_SMALL;
    return false;
  }
  const std::uint16_t os = sectors == 32 ? 0xFD00 : 0xFE00;
  std::memcpy(reinterpret_cast<std::uint8_t*>(&config) + kOperatingSystem, &os, sizeof os);
  const std::uint64_t cylinderBlocks = std::uint64_t{sectors} * kHeads;
  const std::uint64_t cylinders = cylinderBlocks == 0 ? ~std::uint64_t{0} : size / cylinderBlocks;
  Schema::DRIVE_PARAM_TABLE table = Schema::LogicalDrive::GetParamTable(config);
  if (cylinders <= Schema::LogicalDrive::MAX_CYLINDERS) {
    Schema::LogicalDrive::InitializeHeader(table, kHeads, sectors, static_cast<unsigned short>(cylinders));
    // The drive holds the table's whole cylinders. A drive made again as
    // it was keeps its blocks past them, and so does a caching drive, whose
    // least size (0x2000000 blocks) is no whole number of cylinders: its
    // size is given whole as well.
    if (!m_exactSize && !m_isCaching) size = cylinders * cylinderBlocks;
    // Written, never left as sensed: a deletion sends the drive's record
    // back with only its drive count cleared, so a number sensed again can
    // carry its earlier drive's 64-bit size (3000000 blocks deleted, 50000
    // asked under its number): left, the new drive would be made at the old
    // size, its type code 5.
    const std::uint64_t beside = size % cylinderBlocks == 0 ? 0 : size;
    std::memcpy(&config.qwBigBlocksInLogicalDrive, &beside, sizeof beside);
  } else {
    config.bLogicalDriveProperty |= kBigLogicalDrive;
    std::memcpy(&config.qwBigBlocksInLogicalDrive, &size, sizeof size);
    Schema::LogicalDrive::InitializeHeader(table, kHeads, sectors, Schema::LogicalDrive::MAX_CYLINDERS);
  }
  Schema::LogicalDrive::SetParamTable(config, table);
  volumeBlocks = size;
  return true;
}

std::uint64_t WriteCreateLogicalDrive::ComputeLargestSize(Schema::Array& array, Core::Device& controller,
                                                          const std::string& raid) {
  const unsigned short n = static_cast<unsigned short>(array.GetDataDriveMap().CountDrives());
  const unsigned short d = DataDriveCount(array, raid);
  // A caching drive is laid out with 32 sectors and a 128-block strip.
  // Otherwise the request's own sectors and strip, each 0 when not given:
  // without sectors no cylinder rounding applies, and without a strip no
  // partial strip is kept apart.
  const unsigned char sectors = m_isCaching ? 32 : Common::StringToNumber<std::uint8_t>(GetArgument(LD::ATTR_NAME_SECTORS));
  const unsigned short granularity =
      m_isCaching ? 128 : Common::StringToNumber<std::uint16_t>(GetArgument(LD::ATTR_NAME_STRIPE_SIZE));
  Schema::ArrayController* typed = dynamic_cast<Schema::ArrayController*>(&controller);
  const bool large = typed != nullptr && typed->IsLargeLogicalDriveSupported();
  const std::uint64_t freeBlocks = Common::StringToNumber<std::uint64_t>(array.GetValueFor(A::ATTR_NAME_FREE_BLOCKS));
  std::uint64_t largest = 0;
  Schema::LogicalDrive::ComputeMaxSize(large, true, m_isCaching, freeBlocks, sectors, granularity, n, d, largest, false);
  return largest;
}

bool WriteCreateLogicalDrive::CanAssignSpares(Core::Device& controller, const _LOGICAL_DRIVE_CONFIG& config) {
  if (config.wFaultToleranceMode != 0) return true;
  return controller.HasAttributeAndIs(AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD,
                                      AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED);
}

}  // namespace Operations
