// LogicalDriveGeometry: the size and RAID geometry rules of logical drives.
//
// Every change that creates, extends, migrates or moves a logical drive,
// and every availability test and information read about one, applies the
// same rules: which drive counts a RAID level accepts and how many drives'
// worth of data it stores, how large a logical drive can be on a given
// amount of free space, how size, data offset and geometry are written
// into the controller's configuration record (_LOGICAL_DRIVE_CONFIG), and
// which configuration format version that record must announce.
// Schema::LogicalDrive offers them as its own static operations
// (Schema::LogicalDrive::ComputeMaxSize and so on).
//
// The rules read only their arguments, the record and the attributes of
// the controller above a given device; none sends a command or fails.

#ifndef QMVLK_SCHEMA_LOGICAL_DRIVE_GEOMETRY_H_
#define QMVLK_SCHEMA_LOGICAL_DRIVE_GEOMETRY_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "command/protocol_devices.h"
#include "command/structures/logical_drive_config.h"
#include "common/copy_ptr.h"
#include "common/shared_ptr.h"
#include "core/device.h"

namespace Schema {

// The translated fixed-disk parameter table of a logical drive, as it lies
// at logicalDriveParamTable (offset 30) of the configuration record.
#pragma pack(push, 1)
struct DRIVE_PARAM_TABLE {
  std::uint16_t wMaxCylinders;
  std::uint8_t bMaxHeads;
  std::uint8_t bTranslationSignature;
  std::uint8_t bPhysSectorsPerTrack;
  std::uint16_t wPreCompCylinder;
  std::uint8_t bMaxECCBurst;
  std::uint8_t bDriveControl;
  std::uint16_t wMaxPhysicalCylinders;
  std::uint8_t bMaxPhysicalHeads;
  std::uint16_t wLandingZone;
  std::uint8_t bSectorsPerTrack;
  std::uint8_t bChecksum;
};
#pragma pack(pop)

static_assert(sizeof(DRIVE_PARAM_TABLE) == 16);
static_assert(offsetof(DRIVE_PARAM_TABLE, bMaxHeads) == 2);
static_assert(offsetof(DRIVE_PARAM_TABLE, bPhysSectorsPerTrack) == 4);
static_assert(offsetof(DRIVE_PARAM_TABLE, wPreCompCylinder) == 5);
static_assert(offsetof(DRIVE_PARAM_TABLE, bDriveControl) == 8);
static_assert(offsetof(DRIVE_PARAM_TABLE, wMaxPhysicalCylinders) == 9);
static_assert(offsetof(DRIVE_PARAM_TABLE, wLandingZone) == 12);
static_assert(offsetof(DRIVE_PARAM_TABLE, bSectorsPerTrack) == 14);
static_assert(offsetof(DRIVE_PARAM_TABLE, bChecksum) == 15);
static_assert(sizeof(DRIVE_PARAM_TABLE) ==
              sizeof(_LOGICAL_DRIVE_CONFIG::logicalDriveParamTable));

class LogicalDriveGeometry {
 public:
  // Largest block count of a logical drive on a controller without large
  // logical drive support.
  static constexpr std::uint64_t MAX_LOGICAL_DRIVE_BOUNDARY = 0xFFFFFFFFull;
  // Largest cylinder count of the drive parameter table.
  static constexpr std::uint16_t MAX_CYLINDERS = 0xFFFF;
  // The blocks that 32 (or 63) sectors per track, 255 heads and
  // MAX_CYLINDERS cylinders address.
  static constexpr std::uint64_t MAX_BOOT_BOUNDARY_32 = 534765600ull;
  static constexpr std::uint64_t MAX_BOOT_BOUNDARY_63 = 1052819775ull;
  // Largest block count of a caching logical drive.
  static constexpr std::uint64_t MAX_CACHING_VOLUME_BLOCKS = 0x80000000ull;

  static_assert(MAX_BOOT_BOUNDARY_32 == 32ull * 255 * MAX_CYLINDERS);
  static_assert(MAX_BOOT_BOUNDARY_63 == 63ull * 255 * MAX_CYLINDERS);

  // The ATTR_VALUE_RAID_ text of a record's fault tolerance code (the low
  // byte of wFaultToleranceMode), data distribution mode and drives
  // consumed for fault tolerance; empty for a combination that names no
  // level.
  static std::string GetRAIDText(const unsigned char& faultTolerance,
                                 const unsigned char& distributionMode,
                                 const unsigned short& drivesConsumed);

  // True when driveCount drives in parityGroups parity groups make a valid
  // logical drive of level raid. dataDrives receives the count of drives'
  // worth of data; RAID 50 and 60 write it only when valid, RAID 1E and
  // unknown levels never, every other level always (16-bit arithmetic).
  static bool ComputeParityGroups(const std::string& raid,
                                  const unsigned short& driveCount,
                                  const unsigned char& parityGroups,
                                  unsigned short& dataDrives);

  // blocks rounded down to whole cylinders of heads x sectorsPerTrack, the
  // size the geometry table holds for a drive of 32 or 63 sectors a track
  // below the boot boundary of its sector count; any other size, or a
  // geometry without cylinders, as it is.
  static std::uint64_t RoundDownToCylinders(std::uint64_t blocks,
                                            unsigned char heads,
                                            unsigned char sectorsPerTrack);

  // The largest logical drive, in blocks, that freeBlocks of free space
  // over driveCount drives hold with dataDriveCount data drives and the
  // given stripe size: whole stripes per drive times the data drives plus
  // the partial stripe, aligned down to whole cylinders for 32 and 63
  // sectors per track, then capped by the controller's limits (and, for a
  // caching volume, at MAX_CACHING_VOLUME_BLOCKS). No drives give 0; a
  // stripe size of 0 counts as no partial stripe.
  static void ComputeMaxSize(const bool& largeLogicalDriveSupported,
                             const bool& cylinderLimitLifted,
                             const bool& cachingVolume,
                             const std::uint64_t& freeBlocks,
                             const unsigned char& sectorsPerTrack,
                             const unsigned short& stripeSize,
                             const unsigned short& driveCount,
                             const unsigned short& dataDriveCount,
                             std::uint64_t& maxBlocks,
                             const bool& capAtBootBoundary);

  // Fills the geometry members of table and its checksum; the other
  // members stay as they are.
  static void InitializeHeader(DRIVE_PARAM_TABLE& table,
                               const unsigned char& heads,
                               const unsigned char& sectorsPerTrack,
                               const unsigned short& cylinders);
  // The parameter table of a record, and its replacement.
  static DRIVE_PARAM_TABLE GetParamTable(const _LOGICAL_DRIVE_CONFIG& record);
  static void SetParamTable(_LOGICAL_DRIVE_CONFIG& record,
                            const DRIVE_PARAM_TABLE& table);

  // The data offset and blocks per drive of a record. On a controller with
  // 64-bit offsets (the array controller above device publishes
  // ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_TRUE) a 32-bit
  // field holding 0xFFFFFFFF stands for its 64-bit field.
  static void GetBlockCounts(const Common::shared_ptr<Core::Device>& device,
                             const _LOGICAL_DRIVE_CONFIG& record,
                             std::uint64_t& dataOffset,
                             std::uint64_t& blocksPerDrive);
  // The usable blocks of a record: its 32-bit count, or the 64-bit one where
  // the 32-bit field holds 0xFFFFFFFF.
  static std::uint64_t GetUseableBlocks(const _LOGICAL_DRIVE_CONFIG& record);
  // Writes dataOffset into the record in the form GetBlockCounts reads. An
  // offset beyond 32 bits on a controller without 64-bit offsets cannot be
  // stored and leaves the record as it was.
  static void SetBlockCount(const Common::shared_ptr<Core::Device>& device,
                            _LOGICAL_DRIVE_CONFIG& record,
                            const std::uint64_t& dataOffset);

  // True when the record needs the 64-bit offset and size fields: its
  // extended data offset has upper bits, or the blocks per drive that its
  // size, level and drives work out to reach 2^32. device is a BMIC
  // interface that reaches the controller (its limits choose the drive
  // bitmap). A record with no stripe size or no data drives is judged by
  // its extended offset alone.
  static bool RequiresExtendedFields(
      BMICDevice& device, const Common::copy_ptr<_LOGICAL_DRIVE_CONFIG>& record);

  // Sets the configuration format version of the record (bConfigModMajorVer,
  // and bGUIMajorVer 0, bGUIMinorVer 0, bGUIOptions 8) from the features it
  // uses and whether controller supports encryption.
  static void SetConfigurationTypeCode(
      const Common::shared_ptr<Core::Device>& controller, BMICDevice& device,
      Common::copy_ptr<_LOGICAL_DRIVE_CONFIG>& record);

  // The larger of the array controller's RAID 4/5 and RAID 6 maximum
  // stripe sizes above device, in blocks; 512 when neither is known.
  static unsigned short GetMaxParityStripeSize(
      const Common::shared_ptr<Core::Device>& device);

  // The drives set in the record's drive and spare bitmaps: the 16-byte
  // maps on a controller with at most 128 physical drives, else the
  // extended maps at the record offsets the record names. Bytes beyond the
  // record's buffer are not read.
  static unsigned int CountAssignedDrives(
      BMICDevice& device, const Common::copy_ptr<_LOGICAL_DRIVE_CONFIG>& record);
  static unsigned int CountSpareDrives(
      BMICDevice& device, const Common::copy_ptr<_LOGICAL_DRIVE_CONFIG>& record);
};

}  // namespace Schema

#endif  // QMVLK_SCHEMA_LOGICAL_DRIVE_GEOMETRY_H_
