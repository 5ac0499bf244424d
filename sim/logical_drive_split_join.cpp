#include "sim/logical_drive_write_steps.h"

#include <algorithm>
#include <optional>

#include "sim/drive_maps.h"
#include "sim/identify_controller.h"
#include "sim/json_values.h"
#include "sim/le_bytes.h"
#include "sim/logical_drive_structures.h"
#include "sim/raid_geometry.h"

namespace Sim {
namespace LogicalDriveWrite {

namespace {

// The join/split record (0x5E): byte 56 says what to do (1 splits), bytes
// 232-233 name the new logical drive, bytes 58-61 carry its signature.
constexpr std::size_t kBreakUpFlags = 56;
constexpr std::uint8_t kBreakUpSplit = 1;
constexpr std::uint8_t kBreakUpRemirror = 2;   // join, the addressed drive's blocks win
constexpr std::uint8_t kBreakUpRollback = 14;  // the same, sent to the backup half
constexpr std::size_t kOtherVolumeDriveNumber = 232;
constexpr std::uint8_t kJoinSplitBit = 0x10;
// The keys a logical drive split from its array keeps until it is split
// too: the drives that leave and the array they go to.
constexpr const char* kSplitPendingKey = "splitPending";
constexpr const char* kSplitIntoKey = "splitInto";

bool JoinSplitSupported(const Controller& controller) { return HasMoreControllerFlag(controller, kJoinSplitBit); }


// True when leaving (drive locations) holds, of the array's data drives in
// their order, one drive of each mirror pair (drive k pairs with k + n/2)
// or two of each group of three (drive k is in group k mod n/3).
bool IsMirrorHalf(const std::vector<std::string>& drives, const std::vector<std::string>& leaving, bool triple) {
  const std::size_t n = drives.size();
  const std::size_t width = triple ? 3 : 2;
  if (n == 0 || n % width != 0) return false;
  const std::size_t groups = n / width;
  std::vector<std::size_t> taken(groups, 0);
  for (std::size_t k = 0; k < n; ++k)
    if (std::find(leaving.begin(), leaving.end(), drives[k]) != leaving.end()) ++taken[k % groups];
  const std::size_t wanted = triple ? 2 : 1;
  return std::all_of(taken.begin(), taken.end(), [wanted](std::size_t t) { return t == wanted; }) &&
         leaving.size() == groups * wanted;
}

// Pins every logical drive of array to the place it has now, so that a
// drive leaving the array moves none of the others.
void KeepPlaces(const Controller& controller, Array& array) {
  const std::vector<LogicalDriveExtent> extents = ExtentsOf(controller, array);
  for (std::size_t i = 0; i < extents.size(); ++i) array.logicalDrives[i].dataOffset = extents[i].dataOffset;
}

// Splits mirrored logical drive number as the join/split record asks.
bool ApplyLogicalDriveSplit(Controller& controller, std::uint16_t number, const std::uint8_t* record,
                            std::size_t length, std::string& reason) {
  using namespace LogicalDriveConfig;
  const std::string name = "logical drive " + std::to_string(number);
  if (!JoinSplitSupported(controller)) return Refuse(reason, "the controller cannot split or join mirrors");
  Located target = Locate(controller, number);
  if (target.drive == nullptr) return Refuse(reason, name + " is not configured");
  const std::optional<std::vector<std::uint8_t>> sensed = BuildLogicalDriveConfig(controller, number);
  if (record == nullptr || !sensed || length < sensed->size())
    return Refuse(reason, "the record is shorter than the controller's " + std::to_string(sensed ? sensed->size() : 0) +
                              " bytes");
  if (record[kBreakUpFlags] != kBreakUpSplit) return Refuse(reason, "the record asks for no split");
  const std::string level = target.drive->raidLevel;
  const bool triple = level == "1voz" || level == "1+0voz";
  if (!triple && level != "1" && level != "1+0" && level != "10") return Refuse(reason, name + " is not mirrored");
  if (target.drive->status != 0) return Refuse(reason, name + " is not OK");

  const std::uint16_t other = Bytes::Get16(record, kOtherVolumeDriveNumber);
  if (other >= controller.limits.maxLogicalDrives)
    return Refuse(reason, "logical drive " + std::to_string(other) + " is beyond the controller's limit");
  if (Locate(controller, other).drive != nullptr)
    return Refuse(reason, "logical drive " + std::to_string(other) + " is in use");

  const auto map = MapInUse(controller, record, length, kBigDriveAssignmentMap, kOffsetToExtendedDriveAssignmentMap);
  if (!map) return Refuse(reason, "the drive map offset lies outside the record");
  std::vector<std::string> leaving;
  for (std::size_t bit = 0; bit < map->size() * 8; ++bit) {
    if (((*map)[bit / 8] & (1u << (bit % 8))) == 0) continue;
    const PhysicalDrive* drive = DriveMaps::FindDrive(controller, static_cast<std::uint16_t>(bit));
    if (drive == nullptr) return Refuse(reason, "drive " + std::to_string(bit) + " is missing");
    leaving.push_back(drive->location.Text());
  }
  if (leaving.empty()) return Refuse(reason, "the drive map is empty");
  if (Bytes::Get16(record, kAssignedDrives) != leaving.size())
    return Refuse(reason, "the assigned drive count is not the map's " + std::to_string(leaving.size()));
  const auto spares = MapInUse(controller, record, length, kBigSpareAssignmentMap, kOffsetToExtendedSpareAssignmentMap);
  if (!spares || std::any_of(spares->begin(), spares->end(), [](std::uint8_t b) { return b != 0; }))
    return Refuse(reason, "the split record names spares");
  const std::string newLevel = LevelOf(static_cast<std::uint8_t>(Bytes::Get16(record, kFaultToleranceMode) & 0xFF), 0,
                                       0, leaving.size());
  if (newLevel.empty()) return Refuse(reason, "the RAID code does not fit " + std::to_string(leaving.size()) + " drives");

  // A drive whose array an earlier split already halved goes after the
  // drives that left then; any other takes one half of its own array.
  const nlohmann::json& known = Json::ObjectOr(target.drive->extra, "details");
  std::string into = Json::TextOr(known, kSplitIntoKey, "");
  if (!into.empty()) {
    std::vector<std::string> pending;
    const auto found = known.find(kSplitPendingKey);
    if (found != known.end() && found->is_array())
      for (const auto& location : *found)
        if (location.is_string()) pending.push_back(location.get<std::string>());
    std::vector<std::string> sortedLeaving = leaving;
    std::sort(pending.begin(), pending.end());
    std::sort(sortedLeaving.begin(), sortedLeaving.end());
    if (pending != sortedLeaving) return Refuse(reason, "the drives are not the half that left with array " + into);
  } else if (!IsMirrorHalf(target.array->dataDrives, leaving, triple)) {
    return Refuse(reason, triple ? "the drives are not two of each mirror group of " + name
                                 : "the drives are not one of each mirror pair of " + name);
  }

  // Accepted. The array's logical drives keep the places they have now.
  KeepPlaces(controller, *target.array);
  nlohmann::json& details = DetailsOf(*target.drive);
  LogicalDrive split;
  split.number = other;
  split.raidLevel = newLevel;
  split.sizeBlocks = target.drive->sizeBlocks;
  split.stripeSize = target.drive->stripeSize;
  split.dataOffset = target.drive->dataOffset;
  DetailsOf(split)["otherVolume"] = number;
  if ((record[kBiosDisableFlag] & kHiddenBit) != 0) DetailsOf(split)["hidden"] = true;
  details["otherVolume"] = other;
  details.erase(kSplitIntoKey);
  details.erase(kSplitPendingKey);
  target.drive->raidLevel.assign(1, '0');

  if (into.empty()) {
    Array half;
    half.id = FreeArrayId(controller);
    half.dataDrives = leaving;
    half.extra["splitFrom"] = target.array->id;
    std::vector<std::string> kept;
    for (const std::string& location : target.array->dataDrives)
      if (std::find(leaving.begin(), leaving.end(), location) == leaving.end()) kept.push_back(location);
    target.array->dataDrives = kept;
    for (LogicalDrive& sibling : target.array->logicalDrives) {
      if (&sibling == target.drive) continue;
      DetailsOf(sibling)[kSplitIntoKey] = half.id;
      DetailsOf(sibling)[kSplitPendingKey] = leaving;
    }
    into = half.id;
    controller.arrays.push_back(std::move(half));
  }
  for (Array& array : controller.arrays)
    if (array.id == into) array.logicalDrives.push_back(std::move(split));
  return true;
}

// The backup marks of a split half: byte 73 bit 1 (hidden), byte 87 bit 1
// (a split-mirror backup), bytes 89-92 (the backup date stamp) and byte 82
// (the format version the host recomputes); bytes 58-61 written as 0 end
// the half's tie to its partner, and it becomes an ordinary drive.
constexpr std::size_t kOtherVolumeSignature = 58;
constexpr std::size_t kLogicalDriveProperty = 87;
constexpr std::uint8_t kSplitMirrorBackupBit = 0x02;
constexpr std::size_t kBackupTimestamp = 89;

// The offset a logical drive of array starts at now, and its blocks on each drive.
std::optional<LogicalDriveExtent> ExtentOf(const Controller& controller, const Array& array, const LogicalDrive& drive) {
  for (const LogicalDriveExtent& extent : ExtentsOf(controller, array))
    if (extent.drive == &drive) return extent;
  return std::nullopt;
}

// A temporary half: a hidden RAID 0 logical drive alone in its array that
// names no partner, written to be joined into a drive of another array.
bool IsTemporaryHalf(const Array& array, const LogicalDrive& drive) {
  const nlohmann::json& details = Json::ObjectOr(drive.extra, "details");
  return array.logicalDrives.size() == 1 && drive.raidLevel == "0" && Json::FlagOr(details, "hidden", false) &&
         !details.contains("otherVolume");
}

constexpr const char* kJoinPendingKey = "joinPending";

// Once every logical drive of the keeper's array has been joined with one
// of the partner array's (each join takes the partner's logical drive out
// of its array), the set becomes one array: the keeper's, on its drives
// and then the partner's (drive k mirrors drive k + n/2), each logical
// drive at the level its join named, no longer a split half, with the
// marks its join record carried. The emptied
// partner array is gone. Before that the keeper array waits.
void SettleJoin(Controller& controller, Array& keeper, const std::string& partnerId) {
  auto found = std::find_if(controller.arrays.begin(), controller.arrays.end(),
                            [&](const Array& a) { return a.id == partnerId; });
  if (found == controller.arrays.end() || !found->logicalDrives.empty()) return;
  for (const LogicalDrive& drive : keeper.logicalDrives) {
    const nlohmann::json& pending = Json::ObjectOr(Json::ObjectOr(drive.extra, "details"), kJoinPendingKey);
    if (Json::TextOr(pending, "array", "") != partnerId) return;
  }
  for (LogicalDrive& drive : keeper.logicalDrives) {
    nlohmann::json& details = DetailsOf(drive);
    drive.raidLevel = Json::TextOr(details[kJoinPendingKey], "level", drive.raidLevel);
    for (const char* key : {kJoinPendingKey, "otherVolume"}) details.erase(key);
    if (details.empty()) drive.extra.erase("details");
  }
  for (const std::string& location : found->dataDrives) keeper.dataDrives.push_back(location);
  keeper.extra.erase("splitFrom");
  controller.arrays.erase(found);
}

// Joins logical drive number (the keeper, whose blocks the joined drive
// keeps) with the one bytes 232-233 name, as the join record asks.
bool ApplyLogicalDriveJoin(Controller& controller, std::uint16_t number, const std::uint8_t* record,
                           std::size_t length, std::string& reason) {
  using namespace LogicalDriveConfig;
  const std::string name = "logical drive " + std::to_string(number);
  if (!JoinSplitSupported(controller)) return Refuse(reason, "the controller cannot split or join mirrors");
  const Located keeper = Locate(controller, number);
  if (keeper.drive == nullptr) return Refuse(reason, name + " is not configured");
  const std::optional<std::vector<std::uint8_t>> sensed = BuildLogicalDriveConfig(controller, number);
  if (record == nullptr || !sensed || length < sensed->size())
    return Refuse(reason, "the record is shorter than the controller's " + std::to_string(sensed ? sensed->size() : 0) +
                              " bytes");
  const std::uint16_t other = Bytes::Get16(record, kOtherVolumeDriveNumber);
  const std::string otherName = "logical drive " + std::to_string(other);
  const Located partner = Locate(controller, other);
  if (partner.drive == nullptr || other == number) return Refuse(reason, otherName + " is no other configured drive");
  if (partner.array == keeper.array) return Refuse(reason, otherName + " is in the array of " + name);
  if (keeper.drive->status != 0 || partner.drive->status != 0) return Refuse(reason, "a half of the join is not OK");

  const nlohmann::json& mine = Json::ObjectOr(keeper.drive->extra, "details");
  const nlohmann::json& theirs = Json::ObjectOr(partner.drive->extra, "details");
  const bool halves = mine.contains("otherVolume") && theirs.contains("otherVolume") &&
                      Json::ValueOr<std::uint16_t>(mine, "otherVolume", 0) == other &&
                      Json::ValueOr<std::uint16_t>(theirs, "otherVolume", 0) == number;
  if (!halves && !(IsTemporaryHalf(*partner.array, *partner.drive) && !mine.contains("otherVolume")))
    return Refuse(reason, name + " and " + otherName + " are not the two halves of a split mirror");
  const std::optional<LogicalDriveExtent> a = ExtentOf(controller, *keeper.array, *keeper.drive);
  const std::optional<LogicalDriveExtent> b = ExtentOf(controller, *partner.array, *partner.drive);
  // A twin written from the keeper's record has the size that record
  // names.
  std::uint64_t named = 0;
  std::string unused;
  const bool twinSize = !halves && SizeOf(sensed->data(), named, unused) && named == partner.drive->sizeBlocks;
  if (!a || !b || (keeper.drive->sizeBlocks != partner.drive->sizeBlocks && !twinSize) || a->dataOffset != b->dataOffset ||
      keeper.drive->stripeSize != partner.drive->stripeSize)
    return Refuse(reason, otherName + " differs from " + name + " in size, offset or strip (" +
                              std::to_string(partner.drive->sizeBlocks) + "@" + std::to_string(b ? b->dataOffset : 0) +
                              "/" + std::to_string(partner.drive->stripeSize) + " against " +
                              std::to_string(keeper.drive->sizeBlocks) + "@" + std::to_string(a ? a->dataOffset : 0) +
                              "/" + std::to_string(keeper.drive->stripeSize) + ")");

  std::vector<std::string> mapped;
  if (!MappedLocations(controller, record, length, mapped, reason)) return false;
  std::vector<std::string> both = keeper.array->dataDrives;
  both.insert(both.end(), partner.array->dataDrives.begin(), partner.array->dataDrives.end());
  std::vector<std::string> sortedMapped = mapped;
  std::sort(sortedMapped.begin(), sortedMapped.end());
  std::sort(both.begin(), both.end());
  if (sortedMapped != both) return Refuse(reason, "the drive map is not the drives of both halves");
  const std::size_t n = mapped.size();
  if (Bytes::Get16(record, kAssignedDrives) != n)
    return Refuse(reason, "the assigned drive count is not the map's " + std::to_string(n));
  const std::uint8_t code = static_cast<std::uint8_t>(Bytes::Get16(record, kFaultToleranceMode) & 0xFF);
  const bool triple = keeper.drive->raidLevel != "0" || partner.drive->raidLevel != "0";
  if (code != (triple ? FaultTolerance::kTripleMirror : FaultTolerance::kMirror))
    return Refuse(reason, "the RAID code " + std::to_string(code) + " is not the mirror of the two halves");
  if (triple && Bytes::Get16(record, kDrivesForFaultTolerance) != 2 * n / 3)
    return Refuse(reason, "the drives for fault tolerance are not " + std::to_string(2 * n / 3));
  const std::string level = LevelOf(code, 0, 0, n);
  if (level.empty()) return Refuse(reason, "the RAID code does not fit " + std::to_string(n) + " drives");

  // Accepted: the partner's number is free at once; the set settles once
  // its last pair is joined.
  // The logical drives of both halves keep the places they have now: the
  // partner's others stay where they are once its joined one leaves.
  KeepPlaces(controller, *keeper.array);
  KeepPlaces(controller, *partner.array);
  // The joined drive takes the record's marks: hidden or shown, a backup
  // or not.
  KeepBackupMarks(*keeper.drive, record);
  DetailsOf(*keeper.drive)[kJoinPendingKey] = {{"partner", other}, {"array", partner.array->id}, {"level", level}};
  const std::string partnerId = partner.array->id;
  auto& left = partner.array->logicalDrives;
  left.erase(std::remove_if(left.begin(), left.end(), [other](const LogicalDrive& d) { return d.number == other; }),
             left.end());
  Array& keeperArray = *keeper.array;
  SettleJoin(controller, keeperArray, partnerId);
  return true;
}

}  // namespace

// True when record differs from the sensed one of a split half only in its
// backup marks and in the form its data-drive map takes (the same drives,
// no spares).
bool IsBackupMarkWrite(const Controller& controller, const LogicalDrive& drive, const std::vector<std::uint8_t>& sensed,
                       const std::uint8_t* record, std::size_t length) {
  using namespace LogicalDriveConfig;
  if (!Json::ObjectOr(drive.extra, "details").contains("otherVolume")) return false;
  const auto before = MapInUse(controller, sensed.data(), sensed.size(), kBigDriveAssignmentMap,
                               kOffsetToExtendedDriveAssignmentMap);
  const auto after = MapInUse(controller, record, length, kBigDriveAssignmentMap, kOffsetToExtendedDriveAssignmentMap);
  const auto spares = MapInUse(controller, record, length, kBigSpareAssignmentMap, kOffsetToExtendedSpareAssignmentMap);
  if (!before || !after || !spares || *before != *after) return false;
  if (std::any_of(spares->begin(), spares->end(), [](std::uint8_t b) { return b != 0; })) return false;
  std::size_t extended = sensed.size();
  if (DriveMaps::UsesExtendedMaps(controller)) extended = Bytes::Get16(sensed.data(), kOffsetToExtendedDriveAssignmentMap);
  const std::size_t extendedEnd = extended + DriveMaps::ExtendedMapBytes(controller);
  for (std::size_t i = 0; i < sensed.size(); ++i) {
    const bool map = (i >= kDriveAssignmentMap && i < kDriveAssignmentMap + 4) ||
                     (i >= kBigDriveAssignmentMap && i < kBigDriveAssignmentMap + DriveMaps::kBigMapBytes) ||
                     (i >= extended && i < extendedEnd);
    if (map || i == kConfigModMajorVer || (i >= kBackupTimestamp && i < kBackupTimestamp + 4)) continue;
    // The partner's signature may go: the half is then a split half no more.
    if (i >= kOtherVolumeSignature && i < kOtherVolumeSignature + 4 && Bytes::Get32(record, kOtherVolumeSignature) == 0)
      continue;
    std::uint8_t mask = 0xFF;
    if (i == kBiosDisableFlag) mask = static_cast<std::uint8_t>(~kHiddenBit);
    if (i == kLogicalDriveProperty) mask = static_cast<std::uint8_t>(~kSplitMirrorBackupBit);
    if ((sensed[i] & mask) != (record[i] & mask)) return false;
  }
  return true;
}

void KeepBackupMarks(LogicalDrive& drive, const std::uint8_t* record) {
  KeepVisibility(drive, record);
  nlohmann::json& details = DetailsOf(drive);
  if ((record[kLogicalDriveProperty] & kSplitMirrorBackupBit) != 0) details["splitMirrorBackup"] = true;
  else details.erase("splitMirrorBackup");
  const std::uint32_t stamp = Bytes::Get32(record, kBackupTimestamp);
  if (stamp != 0) details["backupTimestamp"] = stamp;
  else details.erase("backupTimestamp");
  if (Bytes::Get32(record, kOtherVolumeSignature) == 0) details.erase("otherVolume");
  if (details.empty()) drive.extra.erase("details");
}

bool ApplyJoinSplitWrite(Controller& controller, std::uint16_t number, const std::uint8_t* record,
                         std::size_t length, std::string& reason) {
  const bool join = record != nullptr && length > kBreakUpFlags &&
                    (record[kBreakUpFlags] == kBreakUpRemirror || record[kBreakUpFlags] == kBreakUpRollback);
  return join ? ApplyLogicalDriveJoin(controller, number, record, length, reason)
              : ApplyLogicalDriveSplit(controller, number, record, length, reason);
}

}  // namespace LogicalDriveWrite
}  // namespace Sim
