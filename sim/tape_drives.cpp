/*
 * Turns the "tapeDrives" list of a controller's JSON into the bytes that commands about those
 * drives bring back. Nothing parsed is kept: each lookup goes through TapeDrivesOf, which reads
 * the whole list again, so a change to controller.extra shows in the next answer. ReadTapeDrive
 * checks one entry and fills a TapeDriveModel; the builders copy that model into zeroed buffers at
 * fixed offsets and rely on the limits checked there.
 */
#include "sim/tape_drives.h"

#include <algorithm>
#include <array>
#include <string>

#include "sim/json_values.h"
#include "sim/le_bytes.h"
#include "sim/lun_reports.h"

namespace Sim {

namespace {

constexpr std::size_t kLunEntrySize = 24;
constexpr std::uint8_t kDeviceTypeDisk = 1;
constexpr std::uint8_t kTapeFlag = 0x01;
constexpr std::uint8_t kUnknownPlace = 0xFF;

// PASS THROUGH SPECIAL INQUIRY: three inquiries with their completion
// fields; the offsets of the data each one brought back.
namespace SpecialInquiry {
constexpr std::size_t kSize = 802;
constexpr std::size_t kCommandCount = 0;  // u32
// The three data areas start 266 bytes apart (14, 280, 546), and the last has 256 bytes left: 546
// + 256 = 802.
constexpr std::size_t kStandard = 14;
constexpr std::size_t kDeviceInformation = 280;
constexpr std::size_t kMakerPage = 546;
}  // namespace SpecialInquiry

namespace TapeStatus {
constexpr std::size_t kSize = 2560;
constexpr std::size_t kLogicalBlockSize = 2;
constexpr std::size_t kPhysicalPort = 112;
constexpr std::size_t kPhysicalBox = 114;
constexpr std::size_t kPhysicalBay = 115;
constexpr std::size_t kPathsPresent = 1736;
constexpr std::size_t kPathsFailed = 1737;
constexpr std::size_t kActivePath = 1738;
// The ports fill 1739 to 1754 and the boxes follow at once at 1755, so a ninth port would
// overwrite the first box; ReadTapeDrive refuses such a list.
constexpr std::size_t kPathPorts = 1739;  // 8 x 2 characters
constexpr std::size_t kPathBoxes = 1755;  // 8 bytes
constexpr std::size_t kLongConnectorName = 1951;
constexpr std::size_t kLongConnectorNameWidth = 64;
}  // namespace TapeStatus

// One parsed entry. The initial values are what an absent key leaves in place, so changing one
// changes the answers for topologies that omit the key.
struct TapeDriveModel {
  std::uint16_t number = 0;
  std::string port;
  std::uint8_t box = kUnknownPlace;
  std::uint8_t bay = kUnknownPlace;
  std::string vendor = "CORVEX";
  std::string product = "CX-LTO-9";
  std::string revision = "T100";
  std::string serialNumber;
  std::string makerVendor;
  std::string makerProduct;
  std::string makerRevision;
  std::uint8_t deviceType = 1;
  std::string vendorSpecific;
  std::uint16_t blockSize = 0;
  std::string longConnectorName;
  std::uint8_t pathsPresent = 0;
  std::uint8_t pathsFailed = 0;
  std::uint8_t activePath = 0;
  std::vector<std::string> pathPorts;
  std::vector<std::uint8_t> pathBoxes;
  bool inquiryFails = false;
  bool identifyFails = false;
};

constexpr std::size_t kPaths = 8;

// The reads are chained with &&, so the first failure stops the rest and error stays as that read
// set it. On false the model may be partly filled and must be dropped, as TapeDrivesOf does.
bool ReadTapeDrive(const nlohmann::json& j, TapeDriveModel& tape, std::string& error) {
  if (!j.is_object()) {
    error = "an entry is not an object: " + Json::Describe(j);
    return false;
  }
  // The number is the one required key: it picks the LUN and is what lookups compare. Left to its
  // default, an entry without it would pass as drive 0.
  if (!j.contains("number")) {
    error = "an entry has no \"number\": " + Json::Describe(j);
    return false;
  }
  bool ok = Json::Read(j, "number", tape.number, error) && Json::ReadText(j, "port", tape.port, error) &&
            Json::Read(j, "box", tape.box, error) && Json::Read(j, "bay", tape.bay, error) &&
            Json::ReadText(j, "vendor", tape.vendor, error) && Json::ReadText(j, "product", tape.product, error) &&
            Json::ReadText(j, "revision", tape.revision, error) &&
            Json::ReadText(j, "serialNumber", tape.serialNumber, error) &&
            Json::ReadText(j, "vendorSpecific", tape.vendorSpecific, error) &&
            Json::Read(j, "deviceType", tape.deviceType, error) && Json::Read(j, "blockSize", tape.blockSize, error) &&
            Json::ReadText(j, "longConnectorName", tape.longConnectorName, error) &&
            Json::ReadFlag(j, "inquiryFails", tape.inquiryFails, error) &&
            Json::ReadFlag(j, "identifyFails", tape.identifyFails, error);
  // This has to stand after the standard texts are read and before the maker's are. With "vendor"
  // "QM" and no "makerVendor", makerVendor ends as "QM"; copied later, it would overwrite a maker
  // text given in the entry.
  tape.makerVendor = tape.vendor;
  tape.makerProduct = tape.product;
  tape.makerRevision = tape.revision;
  ok = ok && Json::ReadText(j, "makerVendor", tape.makerVendor, error) &&
       Json::ReadText(j, "makerProduct", tape.makerProduct, error) &&
       Json::ReadText(j, "makerRevision", tape.makerRevision, error);
  const nlohmann::json* paths = nullptr;
  ok = ok && Json::ReadObject(j, "paths", paths, error);
  if (ok && paths != nullptr) {
    std::uint8_t boxes[kPaths] = {};
    ok = Json::Read(*paths, "present", tape.pathsPresent, error) && Json::Read(*paths, "failed", tape.pathsFailed, error) &&
         Json::Read(*paths, "active", tape.activePath, error) &&
         Json::ReadTexts(*paths, "ports", tape.pathPorts, error) &&
         Json::ReadNumbers(*paths, "boxes", boxes, kPaths, error);
    if (ok && tape.pathPorts.size() > kPaths) {
      error = "\"ports\" holds more than " + std::to_string(kPaths) + " texts: " + Json::Describe((*paths)["ports"]);
      ok = false;
    }
    // The length comes from the JSON list, so "boxes" of two numbers gives two entries, not eight
    // padded with zeros. The list must not be longer than kPaths, or the copy would run past
    // boxes.
    if (ok && paths->contains("boxes")) tape.pathBoxes.assign(boxes, boxes + (*paths)["boxes"].size());
  }
  return ok;
}

// The tape drives as listed. An entry that cannot be read is passed to the
// thread's fault recorder, so that the topology's load refuses it; were it
// read later all the same, it is left out.
std::vector<TapeDriveModel> TapeDrivesOf(const Controller& controller) {
  std::vector<TapeDriveModel> tapes;
  for (const nlohmann::json& entry : Json::ListOr(controller.extra, "tapeDrives")) {
    TapeDriveModel tape;
    std::string error;
    if (ReadTapeDrive(entry, tape, error)) {
      tapes.push_back(tape);
    } else {
      Json::FaultRecorder::Note("\"tapeDrives\": " + error);
    }
  }
  return tapes;
}

// When two entries share a number, the first in the list wins. The result is a copy, as the parsed
// list ends with the call.
std::optional<TapeDriveModel> FindTapeDrive(const Controller& controller, std::uint16_t number) {
  for (const TapeDriveModel& tape : TapeDrivesOf(controller)) {
    if (tape.number == number) return tape;
  }
  return std::nullopt;
}

// Peripheral type, vendor (8), product (16) and revision (4) of an
// inquiry record at base.
void PutInquiryTexts(std::uint8_t* base, std::uint8_t type, const std::string& vendor, const std::string& product,
                     const std::string& revision) {
  // Bytes 1 to 7 are left alone, so base must point at a zeroed area of at least 36 bytes (32 +
  // 4).
  base[0] = type;
  Bytes::PutText(base, 8, 8, vendor, ' ');
  Bytes::PutText(base, 16, 16, product, ' ');
  Bytes::PutText(base, 32, 4, revision, ' ');
}

}  // namespace

std::vector<std::uint16_t> TapeDriveNumbersIn(const Controller& controller, const std::string& port, std::uint32_t box) {
  std::vector<std::uint16_t> numbers;
  for (const TapeDriveModel& tape : TapeDrivesOf(controller)) {
    // The one-byte box is widened for the comparison: 257 does not match box 1, and a drive
    // without "box" matches only 255.
    if (tape.port == port && tape.box == box) numbers.push_back(tape.number);
  }
  return numbers;
}

std::vector<std::vector<std::uint8_t>> TapeDriveLunEntries(const Controller& controller) {
  std::vector<std::vector<std::uint8_t>> entries;
  for (const TapeDriveModel& tape : TapeDrivesOf(controller)) {
    std::vector<std::uint8_t> entry = PhysicalDriveLun(tape.number);
    // The resize has to come first, since the address goes to bytes 8 to 15 and the type and flag
    // to 16 and 17 by position; the rest stays zero.
    entry.resize(kLunEntrySize, 0);
    const std::array<std::uint8_t, 8> sas = PhysicalDriveSasAddress(controller, tape.number);
    std::copy(sas.begin(), sas.end(), entry.begin() + 8);
    entry[16] = kDeviceTypeDisk;
    entry[17] = kTapeFlag;
    entries.push_back(entry);
  }
  return entries;
}

std::optional<std::vector<std::uint8_t>> BuildSpecialInquiry(const Controller& controller, std::uint16_t number) {
  const std::optional<TapeDriveModel> tape = FindTapeDrive(controller, number);
  if (!tape || tape->inquiryFails) return std::nullopt;
  std::vector<std::uint8_t> data(SpecialInquiry::kSize, 0);
  std::uint8_t* p = data.data();
  Bytes::Put32(p, SpecialInquiry::kCommandCount, 3);
  std::uint8_t* standard = p + SpecialInquiry::kStandard;
  // The mask keeps the five bits of the peripheral device type and drops the qualifier above them:
  // 0x25 becomes 0x05.
  PutInquiryTexts(standard, static_cast<std::uint8_t>(tape->deviceType & 0x1F), tape->vendor, tape->product,
                  tape->revision);
  Bytes::PutText(standard, 44, 12, tape->vendorSpecific, '\0');
  std::uint8_t* information = p + SpecialInquiry::kDeviceInformation;
  information[0] = tape->deviceType;
  information[1] = 0x80;
  // The length is capped at the width of the field written next, so a serial number of 70
  // characters is reported as 64.
  information[3] = static_cast<std::uint8_t>(tape->serialNumber.size() < 64 ? tape->serialNumber.size() : 64);
  Bytes::PutText(information, 4, 64, tape->serialNumber, '\0');
  PutInquiryTexts(p + SpecialInquiry::kMakerPage, static_cast<std::uint8_t>(tape->deviceType & 0x1F),
                  tape->makerVendor, tape->makerProduct, tape->makerRevision);
  return data;
}

std::optional<std::vector<std::uint8_t>> BuildTapeDriveStatus(const Controller& controller, std::uint16_t number) {
  const std::optional<TapeDriveModel> tape = FindTapeDrive(controller, number);
  if (!tape || tape->identifyFails) return std::nullopt;
  std::vector<std::uint8_t> data(TapeStatus::kSize, 0);
  std::uint8_t* p = data.data();
  Bytes::Put16(p, TapeStatus::kLogicalBlockSize, tape->blockSize);
  Bytes::PutText(p, TapeStatus::kPhysicalPort, 2, tape->port, '\0');
  Bytes::Put8(p, TapeStatus::kPhysicalBox, tape->box);
  Bytes::Put8(p, TapeStatus::kPhysicalBay, tape->bay);
  Bytes::Put8(p, TapeStatus::kPathsPresent, tape->pathsPresent);
  Bytes::Put8(p, TapeStatus::kPathsFailed, tape->pathsFailed);
  Bytes::Put8(p, TapeStatus::kActivePath, tape->activePath);
  for (std::size_t i = 0; i < tape->pathPorts.size(); ++i)
    Bytes::PutText(p, TapeStatus::kPathPorts + 2 * i, 2, tape->pathPorts[i], '\0');
  for (std::size_t i = 0; i < tape->pathBoxes.size(); ++i) Bytes::Put8(p, TapeStatus::kPathBoxes + i, tape->pathBoxes[i]);
  // Without a long name the short port stands in, so a drive at "1I" shows it at 112 and again at
  // 1951.
  Bytes::PutText(p, TapeStatus::kLongConnectorName, TapeStatus::kLongConnectorNameWidth,
                 tape->longConnectorName.empty() ? tape->port : tape->longConnectorName, '\0');
  return data;
}

bool AnswerTapeDriveInquiry(const Controller& controller, ScsiExchange& exchange) {
  constexpr std::uint8_t kInquiry = 0x12;
  constexpr std::size_t kStandardLength = 36;
  if (exchange.message || exchange.cdb.size() < 6 || exchange.cdb[0] != kInquiry) return false;
  // inquiryFails is not consulted here; it only stops BuildSpecialInquiry.
  for (const TapeDriveModel& tape : TapeDrivesOf(controller)) {
    if (exchange.lun != PhysicalDriveLunBytes(tape.number)) continue;
    const auto type = static_cast<std::uint8_t>(tape.deviceType & 0x1F);
    // The allocation length is big-endian: bytes 0x01 and 0x04 give 260. The reply is built whole
    // and Reply is handed this limit.
    const std::size_t allocation = static_cast<std::size_t>(exchange.cdb[3]) << 8 | exchange.cdb[4];
    std::vector<std::uint8_t> reply;
    if ((exchange.cdb[1] & 0x01) == 0) {
      reply.assign(kStandardLength, 0);
      PutInquiryTexts(reply.data(), type, tape.vendor, tape.product, tape.revision);
      // The additional length counts the bytes after byte 4: 36 - 5 = 31.
      reply[4] = kStandardLength - 5;
    } else if (exchange.cdb[2] == 0x80) {
      // The page's length goes into the single byte reply[3], hence 255 at most.
      const std::size_t length = std::min<std::size_t>(tape.serialNumber.size(), 0xFF);
      reply.assign(4 + length, 0);
      reply[0] = type;
      reply[1] = 0x80;
      reply[3] = static_cast<std::uint8_t>(length);
      std::copy_n(tape.serialNumber.begin(), length, reply.begin() + 4);
    } else if (exchange.cdb[2] == 0x83) {
      const std::array<std::uint8_t, 8> sas = PhysicalDriveSasAddress(controller, tape.number);
      // Page length 12 is a 4-byte designator header and the 8-byte address: binary code set (1),
      // type NAA (3), length 8.
      reply = {type, 0x83, 0x00, 12, 0x01, 0x03, 0x00, 0x08};
      reply.insert(reply.end(), sas.begin(), sas.end());
    } else {
      // A refusal counts as an answer: true is returned, unlike for a LUN that no listed drive
      // has.
      exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidFieldInCdb, 0);
      return true;
    }
    exchange.Reply(reply, allocation);
    return true;
  }
  return false;
}

}  // namespace Sim
