/*
 * Turns the raw codes, maps and block counts of a logical drive's configuration record into RAID
 * levels, sizes and a format version, and writes some of them back. The methods keep no state:
 * they work on their arguments, the record's bytes and attributes of the owning array controller.
 * SetConfigurationTypeCode sits at the top and calls RequiresExtendedFields, which chains
 * CountAssignedDrives, GetRAIDText and ComputeParityGroups to work out the blocks each drive must
 * hold. The size, level, drive maps and parameter table must therefore be in the record before its
 * version is set.
 */
#include "schema/logical_drive_geometry.h"

#include <algorithm>
#include <cstring>

#include "common/any.h"
#include "core/attributes/storagemod_array_controller_features.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "schema/drive_map.h"
#include "schema/owning_controller.h"

namespace Schema {

namespace {

namespace LD = Interface::StorageMod::LogicalDrive;
namespace AC = Interface::StorageMod::ArrayController;

// The 16-byte drive bitmaps cover this many drives; a controller with more
// uses the extended maps.
constexpr std::uint16_t kShortMapDrives = 128;
// One bit per drive, so 16 bytes hold the 128 drives of kShortMapDrives; the two constants must
// change together.
constexpr std::size_t kShortMapBytes = 16;

// high is widened before the shift, since shifting a 32-bit value by 32 is undefined. high 1 and
// low 0 give 4294967296.
std::uint64_t QWord(const ControllerQWord& q) {
  return (static_cast<std::uint64_t>(q.high) << 32) | q.low;
}

void SetQWord(ControllerQWord& q, std::uint64_t value) {
  q.low = static_cast<std::uint32_t>(value & 0xFFFFFFFFu);
  q.high = static_cast<std::uint32_t>(value >> 32);
}

// A product the controller firmware forms in a signed 32-bit register,
// widened with its sign: a product past 2^31 reads as a very large value.
std::uint64_t SignedProduct32(std::uint32_t a, std::uint32_t b,
                              std::uint32_t c) {
  // The unsigned product wraps modulo 2^32 before its sign is taken. 63 * 255 * 65535 = 1052819775
  // stays positive, while 255 * 255 * 65535 = 4261413375 turns negative and widens to nearly 2^64,
  // so a std::min against it changes nothing for ordinary sizes.
  const std::int32_t product = static_cast<std::int32_t>(a * b * c);
  return static_cast<std::uint64_t>(static_cast<std::int64_t>(product));
}

bool IsSixtyFourBitCapable(const Common::shared_ptr<Core::Device>& device) {
  Common::shared_ptr<Core::Device> controller =
      FindOwningArrayController(device);
  // A device with no array controller above it counts as not capable, so its 32-bit fields are
  // then taken literally.
  return controller &&
         controller->HasAttributeAndIs(
             AC::ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED,
             AC::ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_TRUE);
}

// The bits set in one of the record's drive bitmaps: the 16-byte map at
// shortOffset, or on a controller above 128 drives the extended map at the
// record offset held in the word at offsetField.
unsigned int CountMapBits(BMICDevice& device,
                          const Common::copy_ptr<_LOGICAL_DRIVE_CONFIG>& record,
                          std::size_t shortOffset, std::size_t offsetField) {
  const unsigned char* bytes = record.bytes();
  const std::size_t size = record.size();
  // A buffer shorter than the fixed structure counts as no drives. Past this test the 16-byte map
  // and the word at offsetField are known to lie inside the buffer.
  if (bytes == nullptr || size < sizeof(_LOGICAL_DRIVE_CONFIG)) return 0;
  std::size_t offset = shortOffset;
  std::size_t length = kShortMapBytes;
  const std::uint16_t maxDrives = device.GetMaxPhysicalDrivesSupported();
  if (maxDrives > kShortMapDrives) {
    std::uint16_t extended = 0;
    std::memcpy(&extended, bytes + offsetField, sizeof extended);
    offset = extended;
    // Rounded up to whole bytes: 129 drives need (129 + 7) / 8 = 17.
    length = (static_cast<std::size_t>(maxDrives) + 7) / 8;
  }
  // The extended offset comes from the record itself, so it is checked against the buffer before
  // the subtraction, which would wrap for an offset past the end. With 10 bytes left and a length
  // of 32, 10 are read.
  const std::size_t available =
      offset < size ? std::min(length, size - offset) : 0;
  return PhysicalDriveMap(available != 0 ? bytes + offset : nullptr, available)
      .CountDrives();
}

// An attribute that holds an unsigned 16-bit number; 0 for any other form.
unsigned short Number16(const Core::Device& device, const char* name) {
  const Core::AttributeValue value = device.GetValue(name);
  // The cast matches exactly unsigned short; a number stored under another integer type also ends
  // as 0.
  const auto* number =
      dynamic_cast<const Common::Any::Value<unsigned short>*>(value.GetHolder());
  return number != nullptr ? number->value() : 0;
}

}  // namespace

// RAID 61 and RAID 1E, which ComputeParityGroups knows, are never returned here. The texts must
// stay the same LD constants that ComputeParityGroups compares with.
std::string LogicalDriveGeometry::GetRAIDText(
    const unsigned char& faultTolerance, const unsigned char& distributionMode,
    const unsigned short& drivesConsumed) {
  // Mode 2 separates the single-group levels 5 and 6 from the grouped 50 and 60; any other mode
  // selects the grouped form.
  const bool multipleBlockInterleave = distributionMode == 2;
  switch (faultTolerance) {
    case 0:
      return LD::ATTR_VALUE_RAID_0;
    case 1:
      return LD::ATTR_VALUE_RAID_4;
    case 2:
      // Exactly one consumed drive means a two-drive mirror. Every other count, 0 included, reads
      // as RAID 10.
      return drivesConsumed == 1 ? LD::ATTR_VALUE_RAID_1 : LD::ATTR_VALUE_RAID_10;
    case 3:
      return multipleBlockInterleave ? LD::ATTR_VALUE_RAID_5
                                     : LD::ATTR_VALUE_RAID_50;
    case 4:
      return LD::ATTR_VALUE_RAID_51;
    case 5:
      return multipleBlockInterleave ? LD::ATTR_VALUE_RAID_6
                                     : LD::ATTR_VALUE_RAID_60;
    case 6:
      if (!multipleBlockInterleave) return std::string();
      // A three-drive set stores one drive of data and consumes two, hence RAID_1VOZ below 3; six
      // drives consume four and give RAID_10VOZ.
      return drivesConsumed < 3 ? LD::ATTR_VALUE_RAID_1VOZ
                                : LD::ATTR_VALUE_RAID_10VOZ;
    default:
      return std::string();
  }
}

// Several branches write dataDrives before judging the count, so a false result can still come
// with a changed value. Callers that need a valid layout must test the result, not dataDrives.
bool LogicalDriveGeometry::ComputeParityGroups(const std::string& raid,
                                               const unsigned short& driveCount,
                                               const unsigned char& parityGroups,
                                               unsigned short& dataDrives) {
  const unsigned int d = driveCount;
  const unsigned int g = parityGroups;
  // Narrowing to 16 bits happens here, after the arithmetic in unsigned int.
  auto write = [&dataDrives](unsigned int value) {
    dataDrives = static_cast<unsigned short>(value);
  };
  if (raid == LD::ATTR_VALUE_RAID_61) {
    // Half of the drives mirror the other half, and each half gives up two for parity: 8 drives
    // store 8 / 2 - 2 = 2.
    write(d / 2 - 2);
    return d >= 8 && d % 2 == 0;
  }
  if (raid == LD::ATTR_VALUE_RAID_60) {
    // g >= 2 is tested ahead of d % g, so a group count of 0 never divides. 12 drives in 2 groups
    // make groups of 6 and store 12 - 4 = 8; 13 drives in 2 groups are refused.
    const bool valid = d >= 8 && g >= 2 && d % g == 0 && d / g >= 4;
    if (valid) write(d - 2 * g);
    return valid;
  }
  if (raid == LD::ATTR_VALUE_RAID_6) {
    write(d - 2);
    return d >= 4;
  }
  if (raid == LD::ATTR_VALUE_RAID_51) {
    // A mirror of two RAID 5 halves: 6 drives store 6 / 2 - 1 = 2.
    write(d / 2 - 1);
    return d >= 6 && d % 2 == 0;
  }
  if (raid == LD::ATTR_VALUE_RAID_50) {
    // As for RAID 60, but with one parity drive per group and at least three drives in each: 9
    // drives in 3 groups store 6.
    const bool valid = d >= 6 && g >= 2 && d % g == 0 && d / g >= 3;
    if (valid) write(d - g);
    return valid;
  }
  if (raid == LD::ATTR_VALUE_RAID_5 || raid == LD::ATTR_VALUE_RAID_4) {
    write(d - 1);
    return d >= 3;
  }
  if (raid == LD::ATTR_VALUE_RAID_1E) return false;
  if (raid == LD::ATTR_VALUE_RAID_10) {
    write(d / 2);
    return d >= 4 && d % 2 == 0;
  }
  if (raid == LD::ATTR_VALUE_RAID_10VOZ) {
    // Three copies of everything: 6 drives store 2 and 9 store 3.
    write(d / 3);
    return d >= 6 && d % 3 == 0;
  }
  if (raid == LD::ATTR_VALUE_RAID_1) {
    write(d / 2);
    return d == 2;
  }
  if (raid == LD::ATTR_VALUE_RAID_1VOZ) {
    write(d / 3);
    return d == 3;
  }
  if (raid == LD::ATTR_VALUE_RAID_0) {
    write(d);
    return d >= 1;
  }
  return false;
}

std::uint64_t LogicalDriveGeometry::RoundDownToCylinders(
    std::uint64_t blocks, unsigned char heads, unsigned char sectorsPerTrack) {
  const std::uint64_t cylinder =
      static_cast<std::uint64_t>(heads) * sectorsPerTrack;
  // A size equal to a boundary needs no rounding, being 65535 whole cylinders already.
  const bool belowBoundary =
      (sectorsPerTrack == 32 && blocks < MAX_BOOT_BOUNDARY_32) ||
      (sectorsPerTrack == 63 && blocks < MAX_BOOT_BOUNDARY_63);
  // The zero test guards the modulo. With 255 heads and 32 sectors a cylinder is 8160 blocks, so
  // 1000000 blocks become 995520, and anything under 8160 becomes 0.
  return belowBoundary && cylinder != 0 ? blocks - blocks % cylinder : blocks;
}

// For example, 4000400 free blocks over 4 drives with 3 data drives and a stripe of 256 give
// 1000100 per drive, of which 164 are a partial stripe. That makes 999936 * 3 + 164 = 2999972
// blocks, or 2994720 after rounding to cylinders of 8160.
void LogicalDriveGeometry::ComputeMaxSize(
    const bool& largeLogicalDriveSupported, const bool& cylinderLimitLifted,
    const bool& cachingVolume, const std::uint64_t& freeBlocks,
    const unsigned char& sectorsPerTrack, const unsigned short& stripeSize,
    const unsigned short& driveCount, const unsigned short& dataDriveCount,
    std::uint64_t& maxBlocks, const bool& capAtBootBoundary) {
  if (driveCount == 0) {
    maxBlocks = 0;
    return;
  }
  // Integer division drops the blocks that do not fill an equal share on every drive.
  const std::uint64_t perDrive = freeBlocks / driveCount;
  const std::uint64_t partial = stripeSize == 0 ? 0 : perDrive % stripeSize;
  // The partial stripe is added once, not once per data drive.
  std::uint64_t m = (perDrive - partial) * dataDriveCount + partial;

  m = RoundDownToCylinders(m, 255, sectorsPerTrack);

  if (!largeLogicalDriveSupported) {
    m = std::min(m, MAX_LOGICAL_DRIVE_BOUNDARY);
    if (!cylinderLimitLifted) {
      // Limits the size to what 255 heads and MAX_CYLINDERS can address: 534765600 blocks at 32
      // sectors. capAtBootBoundary plays no part on this path.
      m = std::min(m, SignedProduct32(sectorsPerTrack, MAX_CYLINDERS, 255));
    } else if (capAtBootBoundary) {
      // With the cylinder limit lifted the same two boundaries apply on request, and other sector
      // counts keep the size they have.
      if (sectorsPerTrack == 32 && m > MAX_BOOT_BOUNDARY_32) {
        m = MAX_BOOT_BOUNDARY_32;
      } else if (sectorsPerTrack == 63 && m > MAX_BOOT_BOUNDARY_63) {
        m = MAX_BOOT_BOUNDARY_63;
      }
    }
  }
  // Applied last and outside the branch above, so it holds with large logical drive support too.
  if (cachingVolume) m = std::min(m, MAX_CACHING_VOLUME_BLOCKS);
  maxBlocks = m;
}

void LogicalDriveGeometry::InitializeHeader(DRIVE_PARAM_TABLE& table,
                                            const unsigned char& heads,
                                            const unsigned char& sectorsPerTrack,
                                            const unsigned short& cylinders) {
  table.wMaxCylinders = cylinders;
  table.bMaxHeads = heads;
  table.bSectorsPerTrack = sectorsPerTrack;
  table.wLandingZone = cylinders;
  table.wPreCompCylinder = 0xFFFF;
  // Bit 3 is the fixed-disk table's mark for more than eight heads: 8 heads give 0 and 255 give 8.
  table.bDriveControl = heads >= 9 ? 8 : 0;

  // The sum also covers members not set here, so table must be fully initialized before the call,
  // and a later change to any member makes the checksum stale.
  unsigned char bytes[sizeof(DRIVE_PARAM_TABLE)];
  std::memcpy(bytes, &table, sizeof bytes);
  unsigned int sum = 0;
  for (std::size_t i = 0; i + 1 < sizeof bytes; ++i) sum += bytes[i];
  // Makes all 16 bytes add up to 0 modulo 256. A sum of 0x234 gives 0x100 - 0x34 = 0xCC; a low
  // byte of 0 gives 0x100, which narrows to 0.
  table.bChecksum = static_cast<std::uint8_t>(0x100 - (sum & 0xFF));
}

DRIVE_PARAM_TABLE LogicalDriveGeometry::GetParamTable(
    const _LOGICAL_DRIVE_CONFIG& record) {
  DRIVE_PARAM_TABLE table;
  // The caller gets a copy, so edits reach the record through SetParamTable.
  std::memcpy(&table, record.logicalDriveParamTable, sizeof table);
  return table;
}

void LogicalDriveGeometry::SetParamTable(_LOGICAL_DRIVE_CONFIG& record,
                                         const DRIVE_PARAM_TABLE& table) {
  std::memcpy(record.logicalDriveParamTable, &table, sizeof table);
}

void LogicalDriveGeometry::GetBlockCounts(
    const Common::shared_ptr<Core::Device>& device,
    const _LOGICAL_DRIVE_CONFIG& record, std::uint64_t& dataOffset,
    std::uint64_t& blocksPerDrive) {
  dataOffset = record.dwDataOffset;
  blocksPerDrive = record.dwBlocksPerDrive;
  // Without 64-bit support 0xFFFFFFFF is an ordinary count and stays as read.
  if (!IsSixtyFourBitCapable(device)) return;
  // The two fields are judged separately; one may be extended while the other is not.
  if (record.dwDataOffset == 0xFFFFFFFFu) {
    dataOffset = QWord(record.qwExtendedOffsetToData);
  }
  if (record.dwBlocksPerDrive == 0xFFFFFFFFu) {
    blocksPerDrive = QWord(record.qwExtendedBlocksPerDrive);
  }
}

std::uint64_t LogicalDriveGeometry::GetUseableBlocks(const _LOGICAL_DRIVE_CONFIG& record) {
  // Unlike GetBlockCounts, this follows the marker without asking what the controller supports.
  return record.dwBlocksOnVolume == 0xFFFFFFFFu ? QWord(record.qwBigBlocksInLogicalDrive) : record.dwBlocksOnVolume;
}

// Also serves as `Schema::LogicalDrive::SetDataOffset`, the name the
// configuration writer's description gives this store.
void LogicalDriveGeometry::SetBlockCount(
    const Common::shared_ptr<Core::Device>& device,
    _LOGICAL_DRIVE_CONFIG& record, const std::uint64_t& dataOffset) {
  // Stops one short of 0xFFFFFFFF because that value is the marker for the 64-bit field, which
  // this path leaves untouched.
  if (dataOffset <= 0xFFFFFFFEull) {
    record.dwDataOffset = static_cast<std::uint32_t>(dataOffset);
    return;
  }
  if (IsSixtyFourBitCapable(device)) {
    // The marker and the 64-bit value must be written together. An offset of exactly 0xFFFFFFFF
    // also goes this way and reads back unchanged.
    record.dwDataOffset = 0xFFFFFFFFu;
    SetQWord(record.qwExtendedOffsetToData, dataOffset);
  } else if (dataOffset == 0xFFFFFFFFull) {
    record.dwDataOffset = 0xFFFFFFFFu;
  }
}

bool LogicalDriveGeometry::RequiresExtendedFields(
    BMICDevice& device, const Common::copy_ptr<_LOGICAL_DRIVE_CONFIG>& record) {
  if (record.get() == nullptr || record.size() < sizeof(_LOGICAL_DRIVE_CONFIG))
    return false;
  const _LOGICAL_DRIVE_CONFIG& config = *record;
  if ((QWord(config.qwExtendedOffsetToData) >> 32) != 0) return true;

  const unsigned short drives =
      static_cast<unsigned short>(CountAssignedDrives(device, record));
  const std::string level = GetRAIDText(
      static_cast<unsigned char>(config.wFaultToleranceMode & 0xFF),
      config.bDataDistributionMode, config.wDrivesConsumedForFaultTolerance);
  // Starts at 0 because ComputeParityGroups may leave it unwritten; the n == 0 test below then
  // ends the calculation.
  unsigned short dataDrives = 0;
  ComputeParityGroups(level, drives, config.bNumberOfParityGroups, dataDrives);

  const DRIVE_PARAM_TABLE table = GetParamTable(config);
  // A cylinder count at its maximum may be a capped one, so the size comes from the 64-bit field;
  // below that the geometry product gives it.
  const std::uint64_t total =
      table.wMaxCylinders == MAX_CYLINDERS
          ? QWord(config.qwBigBlocksInLogicalDrive)
          : SignedProduct32(table.bMaxHeads, table.bSectorsPerTrack,
                            table.wMaxCylinders);
  const std::uint64_t stripe = config.wDistribution;
  const std::uint64_t n = dataDrives;
  if (stripe == 0 || n == 0) return false;
  std::uint64_t perDrive = 0;
  // When whole stripes do not spread evenly, the last row counts as full: 2560 blocks, stripe 256
  // and 3 data drives make 10 stripes, so (3 + 1) * 256 = 1024 per drive. An even spread adds just
  // the partial stripe: 2400 blocks give 3 * 256 + 96 = 864.
  if ((total / stripe) % n != 0) {
    perDrive = (total / (n * stripe) + 1) * stripe;
  } else {
    perDrive = (total / (n * stripe)) * stripe + total % stripe;
  }
  return perDrive >= (1ull << 32);
}

void LogicalDriveGeometry::SetConfigurationTypeCode(
    const Common::shared_ptr<Core::Device>& controller, BMICDevice& device,
    Common::copy_ptr<_LOGICAL_DRIVE_CONFIG>& record) {
  if (record.get() == nullptr || record.size() < sizeof(_LOGICAL_DRIVE_CONFIG))
    return;
  _LOGICAL_DRIVE_CONFIG& config = *record;
  config.bGUIMajorVer = 0;
  config.bGUIMinorVer = 0;
  config.bGUIOptions = 8;
  config.bConfigModMajorVer = 4;

  const std::uint64_t blocks = QWord(config.qwBigBlocksInLogicalDrive);
  const DRIVE_PARAM_TABLE table = GetParamTable(config);
  const bool encryption =
      controller && controller->HasAttributeAndIs(
                        AC::ATTR_NAME_ENCRYPTION_SUPPORTED,
                        AC::ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE);

  // The tests run from the highest version to the lowest and the first match wins, so a new
  // feature belongs at the place its code number gives it. 4 remains for a record with a block
  // count of 0 and none of the tested features.
  std::uint8_t code = 4;
  if (config.bLUCacheWritePolicy == 3) {
    code = 16;
  } else if (config.bLogicalDriveAlignment != 0 || encryption) {
    code = 15;
  } else if ((config.bMoreUnitFlags & 0x08) != 0) {
    code = 14;
  } else if ((config.bLogicalDriveProperty & 0x04) != 0 ||
             (config.bMoreUnitFlags & 0x01) != 0) {
    code = 13;
  } else if ((config.bLogicalDriveProperty & 0x02) != 0 ||
             (config.bFastParityInitialization & 0x01) != 0) {
    // Asked ahead of the plain size test because it is the stronger demand: with the cylinder
    // count at its maximum, 6000000000 blocks on one data drive give 10, but over four data drives
    // each holds 1500000000 and the code is 9.
    code = 11;
  } else if (RequiresExtendedFields(device, record)) {
    code = 10;
  } else if (blocks > MAX_LOGICAL_DRIVE_BOUNDARY) {
    code = 9;
  } else if (table.bSectorsPerTrack == 32 &&
             table.wMaxCylinders == MAX_CYLINDERS && blocks != 0) {
    // A single spare does not raise the version; two or more do.
    code = 8;
  } else if (CountSpareDrives(device, record) > 1) {
    code = 7;
  } else if (blocks != 0) {
    code = 5;
  }
  config.bConfigModMajorVer = code;
}

unsigned short LogicalDriveGeometry::GetMaxParityStripeSize(
    const Common::shared_ptr<Core::Device>& device) {
  Common::shared_ptr<Core::Device> controller =
      FindOwningArrayController(device);
  unsigned short largest = 0;
  if (controller) {
    // Number16 gives 0 for an attribute in another form, so one known limit is enough to decide
    // the result.
    largest = std::max(Number16(*controller, AC::ATTR_NAME_RAID_45_STRIPE_SIZE),
                       Number16(*controller, AC::ATTR_NAME_RAID_6_STRIPE_SIZE));
  }
  return largest == 0 ? 512 : largest;
}

// Differs from CountSpareDrives in the pair of offsets alone; each pair must name the short map
// and the offset word of the same bitmap.
unsigned int LogicalDriveGeometry::CountAssignedDrives(
    BMICDevice& device, const Common::copy_ptr<_LOGICAL_DRIVE_CONFIG>& record) {
  return CountMapBits(device, record,
                      offsetof(_LOGICAL_DRIVE_CONFIG, pbBigDriveAssignmentMap),
                      offsetof(_LOGICAL_DRIVE_CONFIG,
                               wOffsetToExtendedDriveAssignmentMap));
}

unsigned int LogicalDriveGeometry::CountSpareDrives(
    BMICDevice& device, const Common::copy_ptr<_LOGICAL_DRIVE_CONFIG>& record) {
  return CountMapBits(device, record,
                      offsetof(_LOGICAL_DRIVE_CONFIG, pbBigSpareAssignmentMap),
                      offsetof(_LOGICAL_DRIVE_CONFIG,
                               wOffsetToExtendedSpareAssignmentMap));
}

}  // namespace Schema
