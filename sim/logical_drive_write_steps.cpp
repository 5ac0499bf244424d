/*
 * Decodes and checks the fields of a logical drive configuration record against a controller's
 * topology, so that its bytes become drive locations, a RAID level name and a size in blocks. The
 * checks that can turn a record down return false through Refuse and leave the cause in the
 * caller's reason. Both map readers choose between the fixed 128-drive map and the extended map by
 * the controller. The remaining helpers find a logical drive, pick an unused array id and open a
 * drive's details for writing.
 */
#include "sim/logical_drive_write_steps.h"

#include <algorithm>

#include "sim/drive_maps.h"
#include "sim/identify_controller.h"
#include "sim/le_bytes.h"
#include "sim/logical_drive_structures.h"
#include "sim/raid_geometry.h"

namespace Sim {
namespace LogicalDriveWrite {

namespace {

constexpr std::uint64_t kFull16 = 0xFFFF;

}  // namespace

// The pointers reach into the controller's own arrays, so adding or removing arrays or logical
// drives can leave them dangling. The first match wins; an unknown number gives an empty Located.
Located Locate(Controller& controller, std::uint16_t number) {
  for (Array& array : controller.arrays)
    for (LogicalDrive& drive : array.logicalDrives)
      if (drive.number == number) return {&array, &drive};
  return {};
}

bool HasLocation(const std::vector<std::string>& locations, const PhysicalDrive& drive) {
  const std::string text = drive.location.Text();
  return std::find(locations.begin(), locations.end(), text) != locations.end();
}

// Names a level only where the drive count n suits it. With the parity code, six drives in two
// groups give "50" (6 / 2 = 3 a group), while seven drives in two groups give no level.
std::string LevelOf(std::uint8_t code, std::uint8_t mode, std::uint8_t groups, std::size_t n) {
  const bool grouped = mode == kDistributionParityGroups;
  switch (code) {
    case FaultTolerance::kNone:
      return n >= 1 ? "0" : "";
    case FaultTolerance::kParityDrive:
      return n >= 3 ? "4" : "";
    case FaultTolerance::kMirror:
      if (n == 2) return "1";
      return n >= 4 && n % 2 == 0 ? "1+0" : "";
    case FaultTolerance::kParity:
      if (!grouped) return n >= 3 ? "5" : "";
      // The test for two or more groups must stay first: it keeps a group count of 0 from reaching
      // the remainder and the division.
      return groups >= 2 && n % groups == 0 && n / groups >= 3 ? "50" : "";
    case FaultTolerance::kMirroredParity:
      return n >= 6 && n % 2 == 0 ? "51" : "";
    case FaultTolerance::kDoubleParity:
      if (!grouped) return n >= 4 ? "6" : "";
      return groups >= 2 && n % groups == 0 && n / groups >= 4 ? "60" : "";
    case FaultTolerance::kTripleMirror:
      if (n == 3) return "1voz";
      return n >= 6 && n % 3 == 0 ? "1+0voz" : "";
    default:
      return "";
  }
}

bool Refuse(std::string& reason, const std::string& why) {
  reason = why;
  return false;
}

bool SizeOf(const std::uint8_t* record, std::uint64_t& size, std::string& reason) {
  using namespace LogicalDriveConfig;
  const std::uint64_t cylinder = std::uint64_t{Bytes::Get8(record, kMaxHeads)} * Bytes::Get8(record, kSectorsPerTrack);
  const std::uint64_t cylinders = Bytes::Get16(record, kMaxCylinders);
  const std::uint64_t big = Bytes::Get64(record, kBigBlocksInLogicalDrive);
  // A table of no sectors or no heads names no cylinder, also beside a
  // 64-bit size: the drive could not be laid out or sensed again.
  if (cylinder == 0) return Refuse(reason, "the geometry table names no cylinder size");
  if (big != 0) {
    // With 32 sectors and 255 heads a cylinder is 8160 blocks, so this case starts at 65536 * 8160
    // = 534773760 blocks.
    const bool pastTheTable = cylinders == kFull16 && big / cylinder > kFull16;
    // For example, 816005 blocks are 100 cylinders of 8160 and 5 blocks more, which a table of 100
    // cylinders cannot express.
    const bool insideTheLastCylinder = cylinders != kFull16 && big / cylinder == cylinders && big % cylinder != 0;
    if (!pastTheTable && !insideTheLastCylinder)
      return Refuse(reason, "the 64-bit size " + std::to_string(big) + " fits the geometry table");
    size = big;
    return true;
  }
  if (cylinders == 0) return Refuse(reason, "the geometry table names no cylinders");
  std::uint8_t sum = 0;
  // The sum takes in the checksum byte itself, so an intact table adds up to 0 modulo 256.
  for (std::size_t i = 0; i < kParameterTableSize; ++i) sum = static_cast<std::uint8_t>(sum + record[kParameterTable + i]);
  if (sum != 0) return Refuse(reason, "the geometry table's checksum is wrong");
  size = cylinders * cylinder;
  return true;
}

namespace {

constexpr std::size_t kMoreControllerFlags = 145;      // identify controller, u8
constexpr std::uint8_t kLargeLogicalDrivesBit = 0x80;  // drives beyond 2^32 - 1 blocks

}  // namespace

bool HasMoreControllerFlag(const Controller& controller, std::uint8_t bit) {
  // Reads the flag from the identify data the controller would report, so both agree; data too
  // short to hold the byte counts as the flag being clear.
  const std::vector<std::uint8_t> identify = BuildIdentifyController(controller);
  return identify.size() > kMoreControllerFlags && (identify[kMoreControllerFlags] & bit) != 0;
}

bool LargeLogicalDrivesSupported(const Controller& controller) {
  return HasMoreControllerFlag(controller, kLargeLogicalDrivesBit);
}

// Appends to locations in ascending drive number and does not clear it first; after a refusal it
// still holds the drives found before the failure.
bool MappedLocations(const Controller& controller, const std::uint8_t* record, std::size_t length,
                     std::vector<std::string>& locations, std::string& reason) {
  using namespace LogicalDriveConfig;
  std::size_t mapOffset = kBigDriveAssignmentMap;
  std::size_t mapBytes = DriveMaps::kBigMapBytes;
  if (DriveMaps::UsesExtendedMaps(controller)) {
    mapOffset = Bytes::Get16(record, kOffsetToExtendedDriveAssignmentMap);
    mapBytes = DriveMaps::ExtendedMapBytes(controller);
  }
  // Comparing the offset with the length first keeps the unsigned subtraction from wrapping.
  if (mapOffset > length || length - mapOffset < mapBytes)
    return Refuse(reason, "the drive map offset " + std::to_string(mapOffset) + " lies outside the record");
  for (std::size_t bit = 0; bit < mapBytes * 8; ++bit) {
    // The lowest bit of each byte comes first: drive 10 is bit 2 of byte 1.
    if ((record[mapOffset + bit / 8] & (1u << (bit % 8))) == 0) continue;
    const PhysicalDrive* drive = DriveMaps::FindDrive(controller, static_cast<std::uint16_t>(bit));
    if (drive == nullptr) return Refuse(reason, "drive " + std::to_string(bit) + " is missing");
    locations.push_back(drive->location.Text());
  }
  return true;
}

std::string FreeArrayId(const Controller& controller) {
  for (std::size_t n = 0;; ++n) {
    std::string id;
    // Counts in letters without a zero digit, hence the k - 1: n = 0 gives "A", n = 25 "Z" and n =
    // 26 "AA".
    for (std::size_t k = n + 1; k > 0; k = (k - 1) / 26) id.insert(id.begin(), static_cast<char>('A' + (k - 1) % 26));
    const bool used = std::any_of(controller.arrays.begin(), controller.arrays.end(),
                                  [&](const Array& array) { return array.id == id; });
    if (!used) return id;
  }
}

std::optional<std::vector<std::uint8_t>> MapInUse(const Controller& controller, const std::uint8_t* record,
                                                  std::size_t length, std::size_t bigOffset, std::size_t offsetField) {
  std::size_t at = bigOffset;
  std::size_t bytes = DriveMaps::kBigMapBytes;
  if (DriveMaps::UsesExtendedMaps(controller)) {
    at = Bytes::Get16(record, offsetField);
    bytes = DriveMaps::ExtendedMapBytes(controller);
    // An extended map may not overlap the fixed part of the record nor run past its end.
    if (at < LogicalDriveConfig::kFixedSize || at > length || length - at < bytes) return std::nullopt;
  }
  return std::vector<std::uint8_t>(record + at, record + at + bytes);
}

nlohmann::json& DetailsOf(LogicalDrive& drive) {
  nlohmann::json& details = drive.extra["details"];
  // A missing key was just created as null, so it too becomes an object here; a value of another
  // type is discarded. The reference returned points into drive.extra, so writes through it change
  // the drive.
  if (!details.is_object()) details = nlohmann::json::object();
  return details;
}

}  // namespace LogicalDriveWrite
}  // namespace Sim
