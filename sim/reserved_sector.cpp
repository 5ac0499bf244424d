#include "sim/reserved_sector.h"

#include <zlib.h>

#include <algorithm>
#include <functional>
#include <string>

#include "sim/json_values.h"
#include "sim/le_bytes.h"
#include "sim/simulated_drive.h"

namespace Sim {

namespace {

// Identify data offsets of the RIS place.
constexpr std::size_t kRisStartingLba = 130;  // u64
constexpr std::size_t kRisSize = 138;         // u32, blocks

// Image offsets.
constexpr std::size_t kDriveIndex = 0;
constexpr std::size_t kChecksum = 4;
constexpr std::size_t kSignature = 8;
constexpr std::size_t kRevision = 16;
constexpr std::size_t kCoveredLength = 24;
constexpr std::size_t kControllerSerial = 4192;
constexpr std::size_t kControllerSerialWidth = 16;
constexpr std::size_t kEventCount = 8224;
constexpr std::size_t kEventStart = 8226;
constexpr std::size_t kEventRing = 8228;
constexpr std::size_t kEventRecord = 44;
constexpr std::size_t kEventRecords = 128;
constexpr std::size_t kDriveTable = 16416;
constexpr std::size_t kEntrySize = 28;
constexpr std::size_t kEntryText = 0;
constexpr std::size_t kEntryTextWidth = 20;
constexpr std::size_t kEntryBox = 21;
constexpr std::size_t kEntryBay = 22;

constexpr std::uint32_t kBlockSize = 512;
constexpr std::uint32_t kBlockGroup = 8;
constexpr std::size_t kTableEntries = 256;  // an index is one byte
constexpr std::uint16_t kRevisionValue = 16;
constexpr std::uint8_t kUnknownPlace = 0xFF;

const nlohmann::json& RisSection(const PhysicalDrive& drive) {
  return Json::ObjectOr(Json::ObjectOr(drive.extra, "details"), "ris");
}

// Drive numbers are unique in a controller: a drive of the controller's
// own list stands at its own place, found without a search.
std::size_t PositionOf(const Controller& controller, const PhysicalDrive& drive) {
  const std::vector<PhysicalDrive>& drives = controller.physicalDrives;
  const std::less<const PhysicalDrive*> before;
  if (!drives.empty() && !before(&drive, drives.data()) && before(&drive, drives.data() + drives.size()))
    return static_cast<std::size_t>(&drive - drives.data());
  for (std::size_t i = 0; i < controller.physicalDrives.size(); ++i)
    if (controller.physicalDrives[i].number == drive.number) return i;
  return 0;
}

std::uint8_t PlaceByte(std::uint32_t value) {
  return value < kUnknownPlace ? static_cast<std::uint8_t>(value) : kUnknownPlace;
}

// What the topology says of the drive's sector, with its defaults.
struct Settings {
  ReservedSectorPlace place;
  std::string creator;
  std::uint8_t index = 0;
  std::uint8_t box = 0, bay = 0;
  bool valid = true;
  std::string corrupt;
  // The drive table's end: an entry for each of the controller's first
  // 256 drives and for the drive's own index.
  std::size_t covered = 0;
};

Settings ReadSettings(const Controller& controller, const PhysicalDrive& drive) {
  const nlohmann::json& ris = RisSection(drive);
  Settings s;
  s.creator = Json::TextOr(ris, "creatingControllerSerial", controller.serialNumber);
  s.index = Json::ValueOr<std::uint8_t>(ris, "index",
                                        static_cast<std::uint8_t>(PositionOf(controller, drive) % kTableEntries));
  s.box = Json::ValueOr<std::uint8_t>(ris, "box", PlaceByte(drive.location.box));
  s.bay = Json::ValueOr<std::uint8_t>(ris, "bay", PlaceByte(drive.location.bay));
  s.valid = Json::FlagOr(ris, "valid", true);
  s.corrupt = Json::TextOr(ris, "corrupt", "");
  if (!s.corrupt.empty() && s.corrupt != "crc" && s.corrupt != "signature")
    Json::FaultRecorder::Note("\"corrupt\" is neither \"crc\" nor \"signature\": \"" + s.corrupt.substr(0, 40) + "\"");
  const std::size_t entries =
      std::max(std::min(controller.physicalDrives.size(), kTableEntries), static_cast<std::size_t>(s.index) + 1);
  s.covered = kDriveTable + kEntrySize * entries;
  const std::size_t blocks = (s.covered + kBlockSize - 1) / kBlockSize;
  const std::uint32_t fitting = static_cast<std::uint32_t>((blocks + kBlockGroup - 1) / kBlockGroup * kBlockGroup);
  s.place.startLba = Json::ValueOr<std::uint64_t>(ris, "startLba", 0);
  s.place.sizeBlocks = Json::ValueOr<std::uint32_t>(ris, "sizeBlocks", fitting);
  return s;
}

void PutEntry(std::vector<std::uint8_t>& image, std::size_t index, const std::string& serial, std::uint8_t box,
              std::uint8_t bay) {
  const std::size_t at = kDriveTable + kEntrySize * index;
  if (at + kEntrySize > image.size()) return;
  Bytes::PutText(image.data(), at + kEntryText, kEntryTextWidth, serial, ' ');
  Bytes::Put8(image.data(), at + kEntryBox, box);
  Bytes::Put8(image.data(), at + kEntryBay, bay);
}

// The controller's `risEvents`, oldest first, into the event ring: the
// last 128 of them at records 0 up, the count and the next index.
void PutEvents(const Controller& controller, std::uint8_t* p) {
  const nlohmann::json& events = Json::ListOr(controller.extra, "risEvents");
  const std::size_t total = events.size();
  const std::size_t first = total > kEventRecords ? total - kEventRecords : 0;
  std::size_t record = 0;
  for (std::size_t i = first; i < total; ++i, ++record) {
    const nlohmann::json& event = events[i];
    std::uint8_t* at = p + kEventRing + kEventRecord * record;
    Bytes::PutBig(at, 0, Json::ValueOr<std::uint16_t>(event, "class", 0), 2);
    Bytes::PutBig(at, 2, Json::ValueOr<std::uint16_t>(event, "subclass", 0), 2);
    Bytes::PutBig(at, 4, Json::ValueOr<std::uint16_t>(event, "detail", 0), 2);
    const std::vector<std::uint32_t> data = Json::NumbersOr<std::uint32_t>(event, "data", 5);
    for (std::size_t w = 0; w < data.size(); ++w) Bytes::PutBig(at, 8 + 4 * w, data[w], 4);
    const std::vector<std::uint16_t> date = Json::NumbersOr<std::uint16_t>(event, "date", 3);
    if (date.size() == 3)
      Bytes::PutBig(at, 28, (std::uint32_t{date[0]} << 16) | ((date[1] & 0xFFu) << 8) | (date[2] & 0xFFu), 4);
    Bytes::PutBig(at, 32, Json::ValueOr<std::uint32_t>(event, "seconds", 0), 4);
  }
  Bytes::PutBig(p, kEventCount, record, 2);
  Bytes::PutBig(p, kEventStart, record % kEventRecords, 2);
}

}  // namespace

ReservedSectorPlace ReservedSectorPlaceOf(const Controller& controller, const PhysicalDrive& drive) {
  return ReadSettings(controller, drive).place;
}

void ReservedSectorCheck::Check(const PhysicalDrive& drive) {
  // Once the events are read, a drive without a "ris" of its own has
  // nothing left to check.
  if (m_eventsRead && RisSection(drive).empty()) return;
  const Settings s = ReadSettings(m_controller, drive);
  if (s.place.sizeBlocks == 0 || !s.valid || m_eventsRead) return;
  // The ring alone: what BuildReservedSector reads of the controller.
  std::vector<std::uint8_t> ring(kEventRing + kEventRecord * kEventRecords, 0);
  PutEvents(m_controller, ring.data());
  m_eventsRead = true;
}

std::vector<std::uint8_t> BuildReservedSector(const Controller& controller, const PhysicalDrive& drive) {
  const Settings s = ReadSettings(controller, drive);
  if (s.place.sizeBlocks == 0 || !s.valid) return {};

  // Built up to the table's end, then cut to the area's size, so that a
  // short area holds what a longer one would have begun with. Past the
  // table the area reads as zeros, however large the topology makes it.
  std::vector<std::uint8_t> image((s.covered + kBlockSize - 1) / kBlockSize * kBlockSize, 0);
  std::uint8_t* p = image.data();
  Bytes::Put8(p, kDriveIndex, s.index);
  Bytes::PutText(p, kSignature, 8, s.corrupt == "signature" ? "QMRA_RIZ" : "QMRA_RIS", ' ');
  Bytes::PutBig(p, kRevision, kRevisionValue, 2);
  Bytes::PutBig(p, kCoveredLength, s.covered, 4);
  Bytes::PutText(p, kControllerSerial, kControllerSerialWidth, s.creator, '\0');
  PutEvents(controller, p);
  const std::size_t drives = std::min(controller.physicalDrives.size(), kTableEntries);
  for (std::size_t i = 0; i < drives; ++i) {
    const PhysicalDrive& other = controller.physicalDrives[i];
    PutEntry(image, i, other.serialNumber, PlaceByte(other.location.box), PlaceByte(other.location.bay));
  }
  PutEntry(image, s.index, drive.serialNumber, s.box, s.bay);
  std::uint32_t crc = static_cast<std::uint32_t>(crc32(0L, p + kSignature, static_cast<uInt>(s.covered - kSignature)));
  if (s.corrupt == "crc") crc ^= 0xFFFFFFFFu;
  Bytes::PutBig(p, kChecksum, crc, 4);
  const std::size_t area = std::size_t{s.place.sizeBlocks} * kBlockSize;
  if (image.size() > area) image.resize(area);
  return image;
}

void PutReservedSectorPlace(const Controller& controller, const PhysicalDrive& drive, std::vector<std::uint8_t>& data) {
  if (data.size() < kRisSize + 4) return;
  const ReservedSectorPlace place = ReservedSectorPlaceOf(controller, drive);
  Bytes::Put64(data.data(), kRisStartingLba, place.startLba);
  Bytes::Put32(data.data(), kRisSize, place.sizeBlocks);
}

void DeferReservedSector(const Controller& controller, const PhysicalDrive& drive, SimulatedDrive& target) {
  const ReservedSectorPlace place = ReservedSectorPlaceOf(controller, drive);
  if (place.sizeBlocks == 0) return;
  target.DeferBlocks(place.startLba, place.sizeBlocks);
}

std::function<std::vector<std::uint8_t>()> ReservedSectorContent(const Controller& controller,
                                                                   const PhysicalDrive& drive) {
  return [&controller, &drive] { return BuildReservedSector(controller, drive); };
}

}  // namespace Sim
