/*
 * Fills the optional parts of the logical-drive answers from the JSON object "details" that each
 * drive carries, writing little-endian values at fixed byte offsets. The Put functions add to a
 * record the caller has already allocated and partly filled, while the Build functions return a
 * new one or nothing. Faults in the JSON do not stop a builder: they are noted with
 * Json::FaultRecorder and the building goes on. CheckLogicalDriveDetails relies on this by running
 * the builders on scratch buffers under a recorder of its own and reporting the first fault.
 */
#include "sim/logical_drive_details.h"

#include <algorithm>

#include "sim/controller_devices.h"
#include "sim/drive_identification.h"
#include "sim/drive_maps.h"
#include "sim/json_values.h"
#include "sim/le_bytes.h"
#include "sim/logical_drive_structures.h"

namespace Sim {

namespace {

constexpr std::uint32_t kFull32 = 0xFFFFFFFFu;

// Configuration record.
constexpr std::size_t kOtherVolumeSignature = 58;
constexpr std::size_t kSurfaceAnalysisControl = 7;
constexpr std::size_t kConfigurationFlags = 57;
constexpr std::size_t kBiosDisableFlag = 73;
constexpr std::size_t kDriveTypeMixFlag = 131;
constexpr std::size_t kLogicalDriveProperty = 87;
constexpr std::size_t kBackupTimestamp = 89;
constexpr std::size_t kConfigFixedStructureLength = 264;
constexpr std::size_t kLuCacheBits = 268;
constexpr std::size_t kLuCacheState = 269;
constexpr std::size_t kLuCacheOtherUnitNumber = 271;
constexpr std::size_t kLuCacheCachingAlgorithm = 273;
constexpr std::size_t kLuCacheWritePolicy = 274;
// Four bytes, 275 to 278. It is the last field covered by the size test in
// PutLogicalDriveConfigDetails, so a field added behind it needs a test of its own, as the warm
// depth has.
constexpr std::size_t kCacheLineSizeBlocks = 275;
constexpr std::size_t kLuCacheWarmDepth = 299;  // last byte of the algorithm details
constexpr std::uint8_t kHidden = 0x02;
// The identify data of a hidden drive also says that the BIOS does not
// boot it (bit 0).
constexpr std::uint8_t kIdentifyHidden = 0x03;
constexpr std::uint8_t kSplitMirrorBackup = 0x02;
constexpr std::uint8_t kCachingDrive = 0x04;

// Status record.
constexpr std::size_t kBlocksLeftToRecover = 421;
// The drive being rebuilt has three places: this byte, the byte at 987 and the 16-bit word at
// 1002. They are written together in PutLogicalDriveStatusDetails.
constexpr std::size_t kDriveRebuilding = 425;
constexpr std::size_t kReplacementDriveMap = 490;
constexpr std::size_t kSpareStatus = 498;
constexpr std::size_t kMediaExchanged = 535;
constexpr std::size_t kCacheFailure = 536;
constexpr std::size_t kExpandFailure = 537;
constexpr std::size_t kUnitFlags = 538;
constexpr std::size_t kBigReplacementDriveMap = 811;
constexpr std::size_t kBigReplacedMarkedOKMap = 971;
constexpr std::size_t kBigDriveRebuilding = 987;
constexpr std::size_t kBigBlocksLeftToRecover = 988;
constexpr std::size_t kExtendedDriveRebuilding = 1002;
constexpr std::size_t kOffsetToExtendedReplacementDriveMap = 1006;
constexpr std::size_t kOffsetToExtendedReplacedMarkedOKMap = 1010;
constexpr std::size_t kEncryptionFlags = 1026;
constexpr std::size_t kRedundantCablingFlags = 1027;
// Bit 0 volatile data keys, bit 1 backed up to the remote key manager,
// bits 2 to 4 the key action under way.
constexpr std::size_t kVolatileKeyFlags = 1051;
constexpr std::uint8_t kEraseInProgress = 0x80;

// Identify logical drive.
constexpr std::size_t kIdentifySize = 512;
constexpr std::size_t kVolumeLabel = 30;
constexpr std::size_t kVolumeLabelWidth = kLogicalDriveNameWidth;
constexpr std::size_t kPage83Identifier = 102;
constexpr std::size_t kIdentifyBiosDisableFlag = 24;
// u32, "volumeIdentifier" under "details"; never 0 unless the topology
// says so, by default from the drive's number.
constexpr std::size_t kVolumeIdentifier = 26;
constexpr std::uint32_t kVolumeIdentifierBase = 0x1E5C0000u;

// Surface status.
constexpr std::size_t kPassTime = 270;
// The short tables lie back to back with 32 entries each: pass times from 270 to 397, pass counts
// from 398 to 525, controller resets from 526 to 589, reassigned blocks from 590 to 717. A 33rd
// entry would run into the next table, hence the separate arrays for larger limits.
constexpr std::size_t kPassCount = 398;
constexpr std::size_t kBlocksReassigned = 590;
constexpr std::size_t kOffsetToStatusWords = 1394;
constexpr std::size_t kOffsetToPassTime = 1398;
constexpr std::size_t kOffsetToPassCount = 1402;
constexpr std::size_t kOffsetToBlocksReassigned = 1410;
constexpr std::size_t kInconsistentBlock = 238;  // logical drives 0 to 7
constexpr std::size_t kControllerResets = 526;
constexpr std::size_t kBigInconsistentBlock = 1262;
constexpr std::size_t kOffsetToControllerResets = 1406;
constexpr std::size_t kOffsetToInconsistentBlock = 1414;
constexpr std::size_t kOffsetToInitializationPercent = 1442;
// Lies beyond the last offset field, which ends at byte 1445, and beyond the short tables, so the
// per-drive arrays overwrite neither.
constexpr std::size_t kSurfaceArrays = 2048;  // where the per-drive arrays start
constexpr std::uint8_t kInitializationCompleted = 0x05;

// Cache configuration status.
constexpr std::size_t kOffsetToExtendedCacheDisabledMap = 9;
constexpr std::size_t kExtendedCacheDisabledMap = 256;

// Logical-unit cache reports.
constexpr std::size_t kCacheState = 3;
constexpr std::size_t kDirtyCacheLines = 4;
constexpr std::size_t kStartingDirtyCacheLines = 108;
constexpr std::size_t kRequestedWritePolicy = 13;
constexpr std::size_t kWritePolicyReason = 14;

// Maintenance.
constexpr std::size_t kSmallStructure = 512;

const nlohmann::json& Details(const LogicalDrive& drive) { return Json::ObjectOr(drive.extra, "details"); }

// A limit of 0 stands for 32, so the arrays and maps sized by it are never empty.
std::uint16_t LogicalLimit(const Controller& controller) {
  return controller.limits.maxLogicalDrives == 0 ? 32 : controller.limits.maxLogicalDrives;
}

// A malformed list reaches the recorder but not the caller, who gets no sign of it in the result.
std::vector<std::string> Texts(const nlohmann::json& object, const char* key) {
  std::vector<std::string> texts;
  std::string error;
  if (!Json::ReadTexts(object, key, texts, error)) Json::FaultRecorder::Note(error);
  return texts;
}

// The pointers lead into controller.arrays, in array order, and hold only as long as no array or
// drive is added or removed.
std::vector<const LogicalDrive*> AllLogicalDrives(const Controller& controller) {
  std::vector<const LogicalDrive*> drives;
  for (const Array& array : controller.arrays)
    for (const LogicalDrive& drive : array.logicalDrives) drives.push_back(&drive);
  return drives;
}

// When two drives share a number, the first in array order is returned; nullptr when none has it.
const LogicalDrive* Find(const Controller& controller, std::uint16_t number) {
  for (const LogicalDrive* drive : AllLogicalDrives(controller))
    if (drive->number == number) return drive;
  return nullptr;
}

// The hit and miss counters of the statistics ("statistics": the valid
// length and twelve counters, each 0 when absent).
void PutLuCacheCounters(const nlohmann::json& statistics, std::uint8_t* p) {
  // Each counter takes 8 bytes. The table is not contiguous: "writeMissSkip" ends at byte 71 and
  // "readMissTotal" starts at 76. The last counter ends at 107, just before the starting dirty
  // lines at 108.
  static const struct {
    const char* key;
    std::size_t offset;
  } kCounters[] = {{"readHits", 8},           {"readMissDoLoad", 16},  {"readMissLoading", 24},
                   {"readMissSkip", 32},      {"writeHits", 40},       {"writeMissDoLoad", 48},
                   {"writeMissLoading", 56},  {"writeMissSkip", 64},   {"readMissTotal", 76},
                   {"writeMissTotal", 84},    {"readMissLocked", 92},  {"writeMissLocked", 100}};
  Bytes::Put16(p, 0, Json::ValueOr<std::uint16_t>(statistics, "validLength", 0));
  for (const auto& counter : kCounters) {
    const std::uint64_t value = Json::ValueOr<std::uint64_t>(statistics, counter.key, 0);
    Bytes::Put64(p, counter.offset, value);
  }
}

// The array's "driveTypeMixing" code (0: not allowed, 1 no restriction,
// 2 SAS only, 3 SATA only), the same for each of its logical drives.
std::uint8_t ArrayDriveTypeMixing(const Controller& controller, const LogicalDrive& drive) {
  // The drive is found by its address, not its number, so the caller must pass a reference into
  // this controller's arrays. A copy of the drive matches nothing and gets 0.
  for (const Array& array : controller.arrays)
    for (const LogicalDrive& member : array.logicalDrives)
      if (&member == &drive) return Json::ValueOr<std::uint8_t>(array.extra, "driveTypeMixing", 0);
  return 0;
}

// An unknown role gives the same 0 as no role at all, but is noted as a fault; an absent or empty
// one is not.
std::uint8_t RoleBits(const nlohmann::json& caching) {
  const std::string role = Json::TextOr(caching, "role", "");
  if (role == "cache") return 0x01;
  if (role == "primary") return 0x02;
  if (!role.empty()) Json::FaultRecorder::Note("\"role\" is neither \"cache\" nor \"primary\": \"" + role + "\"");
  return 0;
}

}  // namespace

// Called on a record whose basic fields may be set already: flags that share a byte are ORed in
// and never cleared, while whole-byte fields are overwritten, with 0 or a default when the key is
// absent. A record too short for the fields up to the cache line size is left untouched.
void PutLogicalDriveConfigDetails(const Controller& controller, const LogicalDrive& drive,
                                  std::vector<std::uint8_t>& record) {
  const nlohmann::json& d = Details(drive);
  if (record.size() < kCacheLineSizeBlocks + 4) return;
  std::uint8_t* p = record.data();
  if (d.contains("otherVolume"))
    Bytes::Put32(p, kOtherVolumeSignature,
                 LogicalDriveSignature(controller, Json::ValueOr<std::uint16_t>(d, "otherVolume", 0)));
  if (Json::FlagOr(d, "hidden", false)) p[kBiosDisableFlag] |= kHidden;
  if (Json::FlagOr(d, "ioBypass", false)) p[LogicalDriveConfig::kMoreUnitFlags] |= kIoBypassBit;
  Bytes::Put8(p, kSurfaceAnalysisControl, Json::ValueOr<std::uint8_t>(d, "surfaceAnalysisControl", 0));
  // An explicit "driveMix" decides even when false: with "driveTypeMixing" 2 on the array and
  // "driveMix" false on the drive, the byte is 0.
  Bytes::Put8(p, kConfigurationFlags, Json::ValueOr<std::uint8_t>(d, "configurationFlags", 0));
  // A drive-mix flag written to the drive itself wins over its array's.
  Bytes::Put8(p, kDriveTypeMixFlag,
              d.contains("driveMix") ? (Json::FlagOr(d, "driveMix", false) ? 1 : 0)
                                     : ArrayDriveTypeMixing(controller, drive));
  if (Json::FlagOr(d, "splitMirrorBackup", false)) p[kLogicalDriveProperty] |= kSplitMirrorBackup;
  // A cache LUN is one from its creation on, paired or not.
  if (Json::FlagOr(d, "cacheLun", false)) p[kLogicalDriveProperty] |= kCachingDrive;
  Bytes::Put32(p, kBackupTimestamp, Json::ValueOr<std::uint32_t>(d, "backupTimestamp", 0));
  // RoleBits runs even when "bits" is given, since it is evaluated as the fallback argument; a
  // misspelt role is thus noted in either case.
  const nlohmann::json& caching = Json::ObjectOr(d, "ssdCaching");
  // The record's caching bits, as the role gives them unless written out.
  const std::uint8_t bits = Json::ValueOr<std::uint8_t>(caching, "bits", RoleBits(caching));
  // Without caching bits the whole cache part of the record stays as the caller left it, including
  // the structure length. Role "cache" gives 0x01 and also marks the drive as a caching one; role
  // "primary" gives 0x02 and does not.
  if (bits != 0) {
    Bytes::Put32(p, kConfigFixedStructureLength, static_cast<std::uint32_t>(LogicalDriveConfig::kFixedSize));
    if (bits == 0x01) p[kLogicalDriveProperty] |= kCachingDrive;
    Bytes::Put8(p, kLuCacheBits, bits);
    // The pair's cache-state bits, one per state; by default the state the
    // statistics report, whose codes are those bits.
    Bytes::Put8(p, kLuCacheState,
                Json::ValueOr<std::uint8_t>(caching, "stateBits", Json::ValueOr<std::uint8_t>(caching, "state", 1)));
    Bytes::Put16(p, kLuCacheOtherUnitNumber, Json::ValueOr<std::uint16_t>(caching, "other", 0));
    Bytes::Put8(p, kLuCacheCachingAlgorithm, Json::ValueOr<std::uint8_t>(caching, "algorithm", 1));
    Bytes::Put8(p, kLuCacheWritePolicy, Json::ValueOr<std::uint8_t>(caching, "writePolicy", 2));
    Bytes::Put32(p, kCacheLineSizeBlocks, Json::ValueOr<std::uint32_t>(caching, "lineSize", 64));
    // This byte lies 21 bytes behind the end of the cache line size, so the size test at the top
    // does not cover it.
    if (record.size() > kLuCacheWarmDepth)
      Bytes::Put8(p, kLuCacheWarmDepth, Json::ValueOr<std::uint8_t>(caching, "warmDepth", 0));
  }
}

// The record must come with its map offsets already filled in, since they are read back from it
// below. One shorter than the fixed size is left untouched.
void PutLogicalDriveStatusDetails(const Controller& controller, const LogicalDrive& drive,
                                  std::vector<std::uint8_t>& record) {
  const nlohmann::json& d = Details(drive);
  if (record.size() < LogicalDriveStatus::kFixedSize) return;
  std::uint8_t* p = record.data();
  const std::uint64_t left = Json::ValueOr<std::uint64_t>(d, "blocksLeft", 0);
  // The 32-bit field saturates and the 64-bit one then carries the true count: 5,000,000,000
  // blocks give 0xFFFFFFFF here and the full number at 988. A count that fits leaves the 64-bit
  // field as it was.
  Bytes::Put32(p, kBlocksLeftToRecover, left >= kFull32 ? kFull32 : static_cast<std::uint32_t>(left));
  if (left >= kFull32) Bytes::Put64(p, kBigBlocksLeftToRecover, left);
  const std::string rebuilding = Json::TextOr(d, "rebuildingDrive", "");
  const PhysicalDrive* rebuilt = rebuilding.empty() ? nullptr : DriveMaps::FindDriveAt(controller, rebuilding);
  // A mistyped location would load, and the record name no drive being rebuilt.
  if (!rebuilding.empty() && rebuilt == nullptr)
    Json::FaultRecorder::Note("\"rebuildingDrive\" names no drive of the controller: \"" + rebuilding + "\"");
  if (const PhysicalDrive* target = rebuilt) {
    // The byte forms name drives below 255; the word names every drive.
    if (target->number < 0xFF) {
      Bytes::Put8(p, kDriveRebuilding, static_cast<std::uint8_t>(target->number));
      Bytes::Put8(p, kBigDriveRebuilding, static_cast<std::uint8_t>(target->number));
    }
    // Written for any drive found: drive 300 appears in this word alone, drive 12 in all three
    // places.
    Bytes::Put16(p, kExtendedDriveRebuilding, target->number);
  }
  DriveMaps::Placement replacement{kReplacementDriveMap, kBigReplacementDriveMap, kOffsetToExtendedReplacementDriveMap};
  // With extended maps the map has no fixed place; the record itself says where it starts, so the
  // offset is taken from there.
  if (DriveMaps::UsesExtendedMaps(controller)) replacement.extended = Bytes::Get16(p, kOffsetToExtendedReplacementDriveMap);
  for (const std::string& location : Texts(d, "replacementDrives")) {
    const PhysicalDrive* target = DriveMaps::FindDriveAt(controller, location);
    if (target == nullptr) {
      Json::FaultRecorder::Note("\"replacementDrives\" names no drive of the controller: \"" + location + "\"");
      continue;
    }
    // Each drive takes one bit, so drive 300 needs byte 37 of the map. A drive whose byte would
    // lie past the record's end is left out without a fault.
    if (replacement.extended == 0 || replacement.extended + target->number / 8 < record.size())
      DriveMaps::Mark(record, replacement, target->number);
  }
  p = record.data();
  // Written only when the key is present, so a spare status the caller has worked out survives;
  // the fields after it are reset to 0 when their key is absent.
  if (d.contains("spareStatus")) Bytes::Put8(p, kSpareStatus, Json::ValueOr<std::uint8_t>(d, "spareStatus", 0));
  Bytes::Put8(p, kMediaExchanged, Json::FlagOr(d, "mediaExchanged", false) ? 1 : 0);
  Bytes::Put8(p, kCacheFailure, Json::FlagOr(d, "cacheFailure", false) ? 1 : 0);
  // The expansion-failure reason code; true reads as 1 (any reason).
  const nlohmann::json& expand = d.contains("expandFailure") ? d["expandFailure"] : nlohmann::json(false);
  Bytes::Put8(p, kExpandFailure,
              expand.is_boolean() ? (expand.get<bool>() ? 1 : 0) : Json::ValueOr<std::uint8_t>(d, "expandFailure", 0));
  p[kUnitFlags] |= Json::ValueOr<std::uint8_t>(d, "unitFlags", 0);
  // The presence of "eraseWord" sets the bit, whatever its value.
  if (d.contains("eraseWord")) p[kUnitFlags] |= kEraseInProgress;
  Bytes::Put8(p, kEncryptionFlags, Json::ValueOr<std::uint8_t>(d, "encryptionFlags", 0));
  Bytes::Put8(p, kRedundantCablingFlags, Json::ValueOr<std::uint8_t>(d, "redundantCabling", 0));
  // This map has no short form, hence kNone for the first place; the rest goes as for the
  // replacement drives.
  DriveMaps::Placement markedOk{DriveMaps::kNone, kBigReplacedMarkedOKMap, kOffsetToExtendedReplacedMarkedOKMap};
  if (DriveMaps::UsesExtendedMaps(controller)) markedOk.extended = Bytes::Get16(p, kOffsetToExtendedReplacedMarkedOKMap);
  for (const std::string& location : Texts(d, "replacedMarkedOk")) {
    const PhysicalDrive* target = DriveMaps::FindDriveAt(controller, location);
    if (target == nullptr) {
      Json::FaultRecorder::Note("\"replacedMarkedOk\" names no drive of the controller: \"" + location + "\"");
      continue;
    }
    if (markedOk.extended == 0 || markedOk.extended + target->number / 8 < record.size())
      DriveMaps::Mark(record, markedOk, target->number);
  }
  Bytes::Put8(p, kVolatileKeyFlags, Json::ValueOr<std::uint8_t>(d, "volatileKeyFlags", 0));
}

// Lays out the per-drive arrays behind the fixed part and returns the end of the last one. The
// buffer needs at least 1,446 bytes even when the arrays do not fit, since the offset fields are
// written then too.
std::size_t PutLogicalDriveSurfaceStatus(const Controller& controller, std::vector<std::uint8_t>& surface) {
  const std::size_t n = LogicalLimit(controller);
  std::uint8_t* p = surface.data();
  const std::size_t words = kSurfaceArrays;
  // Two bytes per drive for the status words, then one byte each for the percentages. For a limit
  // of 64 the words start at 2048, the percentages at 2176, and the next free byte is 2240.
  const std::size_t percents = words + 2 * n;
  std::size_t next = percents + n;
  if (next > surface.size()) {
    // No room: the offsets point past the answer, so no drive is reported.
    Bytes::Put32(p, kOffsetToStatusWords, kFull32);
    Bytes::Put32(p, kOffsetToInitializationPercent, kFull32);
    return surface.size();
  }
  Bytes::Put32(p, kOffsetToStatusWords, static_cast<std::uint32_t>(words));
  Bytes::Put32(p, kOffsetToInitializationPercent, static_cast<std::uint32_t>(percents));
  // Up to 32 drives the counts lie at their short places; beyond, behind
  // the other arrays, or nowhere (an offset past the answer) when they do
  // not fit.
  struct Counts {
    const char* key;
    std::size_t shortPlace;
    std::size_t shortWidth;
    std::size_t offsetField;
    std::size_t width;  // of an entry behind the other arrays
    // Stays 0 when the count found no room; no real place is 0, so the loop over the drives can
    // test for it.
    std::size_t at;
  } counts[] = {{"passTime", kPassTime, 4, kOffsetToPassTime, 4, 0},
                {"passCount", kPassCount, 4, kOffsetToPassCount, 4, 0},
                {"blocksReassigned", kBlocksReassigned, 4, kOffsetToBlocksReassigned, 4, 0},
                {"controllerResets", kControllerResets, 2, kOffsetToControllerResets, 2, 0},
                {"inconsistentBlock", kBigInconsistentBlock, 4, kOffsetToInconsistentBlock, 8, 0}};
  for (Counts& c : counts) {
    if (n <= 32) {
      // The offset field stays as it was, as the short tables have fixed places.
      c.at = c.shortPlace;
    } else if (next + c.width * n <= surface.size()) {
      // Placed in table order. For a limit of 64 and enough room: pass times at 2240, pass counts
      // at 2496, reassigned blocks at 2752, controller resets at 3008, inconsistent blocks at
      // 3136, and the end at 3648.
      c.at = next;
      next += c.width * n;
      Bytes::Put32(p, c.offsetField, static_cast<std::uint32_t>(c.at));
    } else {
      Bytes::Put32(p, c.offsetField, kFull32);
    }
  }
  for (const LogicalDrive* drive : AllLogicalDrives(controller)) {
    // The number is the index into every array here, so one at or above the limit would write into
    // the neighbouring array or past the end.
    if (drive->number >= n) continue;
    const nlohmann::json& d = Details(*drive);
    Bytes::Put16(p, words + 2u * drive->number, Json::ValueOr<std::uint8_t>(d, "surfaceStatus", kInitializationCompleted));
    Bytes::Put8(p, percents + drive->number, Json::ValueOr<std::uint8_t>(d, "initializationPercent", 0));
    for (const Counts& c : counts) {
      if (c.at == 0) continue;
      const std::size_t width = n <= 32 ? c.shortWidth : c.width;
      // A count as wide as its entry behind the other arrays.
      const std::uint64_t max = c.width >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * c.width)) - 1;
      const std::uint64_t value = Json::ValueIn<std::uint64_t>(d, c.key, 0, max);
      // Lowest byte first: 0x1234 in 2 bytes is stored as 34 12. In the short form an inconsistent
      // block keeps just its low 4 bytes, though its limit is that of 8.
      for (std::size_t i = 0; i < width; ++i)
        p[c.at + width * drive->number + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    // Drives 0 to 7 have their inconsistent block (its low half) at the
    // oldest place too.
    const auto inconsistent = static_cast<std::uint32_t>(Json::ValueOr<std::uint64_t>(d, "inconsistentBlock", 0));
    // Eight entries of 4 bytes fill 238 to 269 and end right before the pass times at 270.
    if (drive->number < 8) Bytes::Put32(p, kInconsistentBlock + 4u * drive->number, inconsistent);
  }
  return next;
}

// Bits are only added, so the caller passes a zeroed map. The buffer must hold at least the 4
// bytes of the base map, which are not tested for.
void PutCacheDisabledMap(const Controller& controller, std::vector<std::uint8_t>& status) {
  // A logical drive is cached unless its details say "cacheDisabled";
  // beyond 32 drives the whole map lies in the reserved tail of the
  // structure, and the 4 bytes at 0 still hold drives 0 to 31.
  constexpr std::uint16_t kBaseMapDrives = 32;
  const bool extended = LogicalLimit(controller) > kBaseMapDrives;
  if (extended) {
    // The limit is rounded up to whole bytes: 64 drives need 256 + 8 = 264 bytes. In a shorter
    // buffer nothing is marked, not even in the base map.
    if (status.size() < kExtendedCacheDisabledMap + (LogicalLimit(controller) + 7u) / 8u) return;
    Bytes::Put16(status.data(), kOffsetToExtendedCacheDisabledMap, static_cast<std::uint16_t>(kExtendedCacheDisabledMap));
  }
  for (const LogicalDrive* drive : AllLogicalDrives(controller)) {
    if (!Json::FlagOr(Details(*drive), "cacheDisabled", false) || drive->number >= LogicalLimit(controller)) continue;
    const auto bit = static_cast<std::uint8_t>(1u << (drive->number % 8));
    // Drive 10 sets bit 2 of byte 1, and with an extended map also of byte 257; drive 35 sets bit
    // 3 of byte 260 alone.
    if (drive->number < kBaseMapDrives) status[drive->number / 8] |= bit;
    if (extended) status[kExtendedCacheDisabledMap + drive->number / 8] |= bit;
  }
}

// Returns nothing for a number no drive holds, which the caller must tell apart from an answer of
// zeros.
std::optional<std::vector<std::uint8_t>> BuildIdentifyLogicalDrive(const Controller& controller, std::uint16_t number) {
  const LogicalDrive* drive = Find(controller, number);
  if (drive == nullptr) return std::nullopt;
  std::vector<std::uint8_t> data(kIdentifySize, 0);
  // The added 1 gives drive 0 the identifier 0x1E5C0001, and each further number the next one.
  Bytes::Put32(data.data(), kVolumeIdentifier,
               Json::ValueOr<std::uint32_t>(Details(*drive), "volumeIdentifier", kVolumeIdentifierBase + number + 1u));
  Bytes::PutText(data.data(), kVolumeLabel, kVolumeLabelWidth, drive->name, '\0');
  const std::array<std::uint8_t, 16> id = ReportedUniqueId(controller, number);
  std::copy(id.begin(), id.end(), data.begin() + static_cast<std::ptrdiff_t>(kPage83Identifier));
  if (Json::FlagOr(Details(*drive), "hidden", false)) data[kIdentifyBiosDisableFlag] |= kIdentifyHidden;
  return data;
}

std::optional<std::vector<std::uint8_t>> BuildLuCacheReport(const Controller& controller, std::uint32_t function,
                                                            std::uint16_t number) {
  const LogicalDrive* drive = Find(controller, number);
  // Functions above the statistics one are refused like an unknown drive; any other below it gets
  // the settings answer.
  if (drive == nullptr || function > kLuCacheStatisticsFunction) return std::nullopt;
  const nlohmann::json& caching = Json::ObjectOr(Details(*drive), "ssdCaching");
  std::vector<std::uint8_t> data(kSmallStructure, 0);
  std::uint8_t* p = data.data();
  if (function == kLuCacheStatisticsFunction) {
    // The default depends on whether the drive has caching settings at all: 0 without them, 1 when
    // they are there but name no state.
    Bytes::Put8(p, kCacheState, Json::ValueOr<std::uint8_t>(caching, "state", caching.empty() ? 0 : 1));
    Bytes::Put32(p, kDirtyCacheLines, Json::ValueOr<std::uint32_t>(caching, "dirtyLines", 0));
    Bytes::Put32(p, kStartingDirtyCacheLines, Json::ValueOr<std::uint32_t>(caching, "startingDirtyLines", 0));
    PutLuCacheCounters(Json::ObjectOr(caching, "statistics"), p);
  } else {
    Bytes::Put8(p, kRequestedWritePolicy, Json::ValueOr<std::uint8_t>(caching, "requestedWritePolicy", 0));
    Bytes::Put8(p, kWritePolicyReason, Json::ValueOr<std::uint8_t>(caching, "writePolicyReason", 0));
  }
  return data;
}

// Gives 0 when the key is absent, so an absent word and one of 0 look the same here, unlike in the
// status record's erase bit.
std::uint16_t LogicalDriveEraseWord(const LogicalDrive& drive) {
  return Json::ValueOr<std::uint16_t>(Details(drive), "eraseWord", 0);
}

bool CheckLogicalDriveDetails(const Controller& controller, std::string& error) {
  // Must exist before the first builder runs, as it is what the faults noted below are read from.
  Json::FaultRecorder recorder;
  // The result is dropped, as are those of the builders below: they are called for the faults they
  // note.
  BuildMaintenance(controller);
  if (!recorder.First().empty()) {
    error = "controller " + controller.name + ": \"maintenance\": " + recorder.First();
    return false;
  }
  // Only drives with details can hold a mistyped one; their records are
  // filled into scratch buffers of the records' fixed sizes.
  std::vector<std::uint8_t> config(LogicalDriveConfig::kFixedSize, 0);
  // Exactly the size the status builder asks for; a smaller buffer would make it return before
  // reading any detail, and its faults would go unseen. The contents carry over from drive to
  // drive, which does not matter as nobody reads them.
  std::vector<std::uint8_t> status(LogicalDriveStatus::kFixedSize, 0);
  for (const LogicalDrive* drive : AllLogicalDrives(controller)) {
    if (!drive->extra.contains("details")) continue;
    LogicalDriveEraseWord(*drive);
    PutLogicalDriveConfigDetails(controller, *drive, config);
    PutLogicalDriveStatusDetails(controller, *drive, status);
    BuildLuCacheReport(controller, kLuCacheStatisticsFunction, drive->number);
    BuildLuCacheReport(controller, kLuCacheSettingsFunction, drive->number);
    // Tested after each drive rather than once at the end, so that the message can name the drive
    // at fault.
    if (!recorder.First().empty()) {
      error = "controller " + controller.name + ": logical drive " + std::to_string(drive->number) +
              ": \"details\": " + recorder.First();
      return false;
    }
  }
  std::vector<std::uint8_t> surface(8192, 0);
  // Goes over all drives in one call, so a fault found here is reported for the controller without
  // a drive number.
  PutLogicalDriveSurfaceStatus(controller, surface);
  if (recorder.First().empty()) return true;
  error = "controller " + controller.name + ": \"details\": " + recorder.First();
  return false;
}

}  // namespace Sim
