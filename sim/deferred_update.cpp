/*
 * Takes in a firmware package chunk by chunk, checks it when it is queued for a drive, and records
 * it in that drive's details. Collect must receive the chunks in order, then Queue consumes them
 * for the same drive, and Sense reads the recorded status back. One collection is held at a time,
 * shared by all drives, so a first chunk for one drive discards what another had gathered.
 * Refusals are reported as check conditions on the exchange, and only a successful Queue marks the
 * model as changed.
 */
#include "sim/deferred_update.h"

#include <zlib.h>

#include <cstdio>
#include <string>

#include "sim/drive_flash.h"
#include "sim/json_values.h"
#include "sim/le_bytes.h"

namespace Sim {

namespace {

constexpr std::size_t kChunkLength = 32768;
constexpr std::uint32_t kMagic = 0x436C4272;
constexpr std::size_t kHeaderSize = 48;
// The package is laid out as header 0 to 48, status 48 to 92, fixed request 92 to 204, then
// records of 40 bytes and last the image data.
constexpr std::size_t kStatusOffset = 48;
constexpr std::size_t kStatusSize = 44;
constexpr std::size_t kRequestOffset = 92;
constexpr std::size_t kFixedRequestSize = 112;
constexpr std::size_t kRecordSize = 40;
// The status block and the fixed request together, 44 + 112 bytes.
constexpr std::size_t kStatusStructureSize = 156;
constexpr std::size_t kSerialOffset = kRequestOffset + 80;
constexpr std::size_t kSerialWidth = 20;
constexpr std::uint32_t kQueueStatusWord = 2;
constexpr std::uint8_t kAscImageRefused = 0x2C;
constexpr std::uint8_t kAscInvalidParameter = 0x26;

// An empty range passes null, for which zlib returns its starting value 0, so a package without
// data must carry 0 as its data checksum. The range must lie within bytes.
std::uint32_t Crc(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t length) {
  return static_cast<std::uint32_t>(crc32(0L, length == 0 ? nullptr : bytes.data() + at, static_cast<uInt>(length)));
}

PhysicalDrive* FindDrive(Controller& controller, std::uint16_t number) {
  for (PhysicalDrive& drive : controller.physicalDrives)
    if (drive.number == number) return &drive;
  return nullptr;
}

// The set is built with an explicit length because a plain literal would end at its null
// character. Text of nothing but spaces and nulls gives an empty string.
std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(std::string(" \0", 2));
  if (first == std::string::npos) return std::string();
  const std::size_t last = text.find_last_not_of(std::string(" \0", 2));
  return text.substr(first, last - first + 1);
}

std::string HexText(const std::uint8_t* bytes, std::size_t length) {
  std::string text;
  char digits[3];
  for (std::size_t i = 0; i < length; ++i) {
    std::snprintf(digits, sizeof digits, "%02X", bytes[i]);
    text.append(digits);
  }
  return text;
}

// The steps of the package's instruction records, as texts; empty when a
// record is of no known kind.
bool DescribeInstructions(const std::vector<std::uint8_t>& package, std::size_t first, std::size_t count,
                          nlohmann::json& out) {
  // When false is returned, this may already hold the steps before the unknown record, so callers
  // must go by the result.
  out = nlohmann::json::array();
  char line[96];
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* record = package.data() + first + i * kRecordSize;
    const std::uint8_t* cdb = record + 24;
    if (record[0] == 0x43) {
      if (cdb[0] == 1) {
        // The wait is little-endian: bytes 0x2C 0x01 give 300.
        std::snprintf(line, sizeof line, "WAIT %u", static_cast<unsigned>(cdb[1] | cdb[2] << 8));
        out.push_back(line);
      } else if (cdb[0] == 2) {
        out.push_back("BUS DEVICE RESET");
      } else {
        return false;
      }
    } else if (record[0] == 0x53) {
      switch (cdb[0]) {
        case 0x00: out.push_back("TEST UNIT READY"); break;
        case 0x03: out.push_back("REQUEST SENSE"); break;
        case 0x1B: out.push_back("START STOP UNIT"); break;
        case 0x3B:
          // Offset and length are 24-bit big-endian, as in any WRITE BUFFER CDB: bytes 00 80 00
          // give 32768.
          std::snprintf(line, sizeof line, "WRITE BUFFER mode 0x%02X offset %u length %u", cdb[1],
                        static_cast<unsigned>(cdb[3] << 16 | cdb[4] << 8 | cdb[5]),
                        static_cast<unsigned>(cdb[6] << 16 | cdb[7] << 8 | cdb[8]));
          out.push_back(line);
          break;
        default: return false;
      }
    } else {
      return false;
    }
  }
  return true;
}

// The package's length when its header, records and checksums hold, and
// it fits the bytes collected; 0 otherwise.
std::size_t CheckedPackageSize(const std::vector<std::uint8_t>& bytes) {
  // At least 204 bytes, so every fixed field read below lies inside the buffer.
  if (bytes.size() < kRequestOffset + kFixedRequestSize) return 0;
  const std::uint8_t* p = bytes.data();
  if (Bytes::Get32(p, 0) != kMagic || Bytes::Get32(p, 4) != kHeaderSize || Bytes::Get32(p, 12) != kStatusOffset ||
      Bytes::Get32(p, 16) != kStatusSize || Bytes::Get32(p, 24) != kRequestOffset)
    return 0;
  const std::size_t requestSize = Bytes::Get32(p, 28);
  const std::size_t dataOffset = Bytes::Get32(p, 36);
  const std::size_t dataSize = Bytes::Get32(p, 40);
  // The request must be the fixed part plus whole records. A size of 232 means (232 - 112) / 40 =
  // 3 records, and the count stored in the request must agree.
  if (requestSize < kFixedRequestSize || (requestSize - kFixedRequestSize) % kRecordSize != 0) return 0;
  if (Bytes::Get32(p, kRequestOffset) != kFixedRequestSize ||
      Bytes::Get32(p, kRequestOffset + 104) != (requestSize - kFixedRequestSize) / kRecordSize ||
      Bytes::Get32(p, kRequestOffset + 100) != kFixedRequestSize || Bytes::Get32(p, kRequestOffset + 108) != kRecordSize)
    return 0;
  const std::size_t end = kRequestOffset + requestSize;
  // Data must follow the records without a gap, at 92 + 232 = 324 in that example. A package
  // without data has offset 0 instead.
  if (dataSize != 0 && dataOffset != end) return 0;
  if (dataSize == 0 && dataOffset != 0) return 0;
  const std::size_t size = end + dataSize;
  // Must come before the checksums, which read up to this size. Bytes beyond it are accepted,
  // since whole chunks usually run past the package's end.
  if (size > bytes.size()) return 0;
  // The header's checksum starts at 12, after its own field, and so covers the other three
  // checksums too.
  if (Crc(bytes, kStatusOffset, kStatusSize) != Bytes::Get32(p, 20) ||
      Crc(bytes, kRequestOffset, requestSize) != Bytes::Get32(p, 32) ||
      Crc(bytes, end, dataSize) != Bytes::Get32(p, 44) || Crc(bytes, 12, kHeaderSize - 12) != Bytes::Get32(p, 8))
    return 0;
  return size;
}

}  // namespace

// A count of 0 marks that nothing is being collected. The drive number may stay, because Collect
// and Queue test the count along with it.
void DeferredUpdates::Drop() {
  m_bytes.clear();
  m_count = 0;
  m_received = 0;
}

void DeferredUpdates::Collect(std::uint16_t drive, std::uint8_t count, std::uint8_t number, ScsiExchange& exchange) {
  const std::size_t length = exchange.DataOut() && exchange.data != nullptr ? exchange.dataLength : 0;
  const bool opens = number == 1 && count >= 1;
  // A chunk must continue the same drive and count with the next number. After chunk 2 of 3 only
  // chunk 3 fits; a repeated 2 loses the whole collection, and the sender must start again at 1.
  const bool follows = m_count != 0 && drive == m_drive && count == m_count && number == m_received + 1;
  // The last chunk must have the full length as well, so a sender has to pad it.
  if (!(opens || follows) || length != kChunkLength) {
    Drop();
    exchange.CheckCondition(kSenseKeyIllegalRequest, kAscImageRefused, 0);
    return;
  }
  if (opens) {
    Drop();
    m_drive = drive;
    m_count = count;
  }
  m_bytes.insert(m_bytes.end(), exchange.data, exchange.data + length);
  m_received = number;
  exchange.transferred = length;
}

void DeferredUpdates::Queue(Controller& controller, std::uint16_t number, ScsiExchange& exchange) {
  const bool complete = m_count != 0 && m_received == m_count && m_drive == number;
  // Copied before Drop empties the collection. An incomplete one leaves this empty, which the
  // package check then refuses.
  const std::vector<std::uint8_t> bytes = complete ? m_bytes : std::vector<std::uint8_t>();
  // The collection is used up whatever the outcome, so a refused package must be sent again in
  // full. One gathered for another drive is kept.
  if (m_drive == number) Drop();
  const std::size_t length = exchange.DataOut() && exchange.data != nullptr ? exchange.dataLength : 0;
  PhysicalDrive* drive = FindDrive(controller, number);
  // The length is tested first, so the word is read only when 4 bytes are there.
  if (length != 4 || Bytes::Get32(exchange.data, 0) != kQueueStatusWord || drive == nullptr) {
    exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidFieldInCdb, 0);
    return;
  }
  const std::size_t size = CheckedPackageSize(bytes);
  nlohmann::json instructions;
  // The order matters: a nonzero size proves that the serial number, the record count and the
  // records lie within bytes. The serial numbers are compared trimmed, as the package's field has
  // a fixed width of 20.
  const bool named =
      size != 0 &&
      Trimmed(std::string(reinterpret_cast<const char*>(bytes.data()) + kSerialOffset, kSerialWidth)) ==
          Trimmed(drive->serialNumber) &&
      DescribeInstructions(bytes, kRequestOffset + kFixedRequestSize, Bytes::Get32(bytes.data(), kRequestOffset + 104),
                           instructions);
  if (!named) {
    exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidParameter, 0);
    return;
  }
  // The drive's image is checked when the package that carries it is
  // queued, as the drive checks one it takes at once: a cut or foreign
  // image is refused and nothing is queued.
  const std::size_t dataOffset = Bytes::Get32(bytes.data(), 36);
  const std::size_t dataSize = Bytes::Get32(bytes.data(), 40);
  const std::vector<std::uint8_t> image(bytes.begin() + static_cast<std::ptrdiff_t>(dataOffset),
                                        bytes.begin() + static_cast<std::ptrdiff_t>(dataOffset + dataSize));
  const std::string revision = ListedImageRevision(DriveFlashDetails(*drive), image);
  if (revision.empty()) {
    exchange.CheckCondition(kSenseKeyIllegalRequest, kAscImageRefused, 0);
    return;
  }
  nlohmann::json& details = drive->extra["details"];
  if (!details.is_object()) details = nlohmann::json::object();
  // Replaces any update queued before, so a drive has one at most. The status copy spans 48 to
  // 204, which the size check has shown to be present.
  details["deferredUpdate"] = {{"size", size},
                               {"crc32", Crc(bytes, 0, size)},
                               {"revision", revision},
                               {"instructions", instructions},
                               {"status", HexText(bytes.data() + kStatusOffset, kStatusStructureSize)}};
  exchange.transferred = length;
  exchange.modelChanged = true;
}

// The reply starts as zeros and stays so for an unknown drive or one with nothing queued.
void DeferredUpdates::Sense(const Controller& controller, std::uint16_t number, ScsiExchange& exchange) {
  std::vector<std::uint8_t> reply(kStatusStructureSize, 0);
  for (const PhysicalDrive& drive : controller.physicalDrives) {
    if (drive.number != number) continue;
    const nlohmann::json& queued = Json::ObjectOr(Json::ObjectOr(drive.extra, "details"), "deferredUpdate");
    const auto status = queued.find("status");
    if (status == queued.end() || !status->is_string()) break;
    const std::string text = status->get<std::string>();
    std::uint64_t value = 0;
    // Two digits make one byte: "0A1B" sets 0x0A and 0x1B. A short text leaves the remaining bytes
    // 0, and a single digit at the end is ignored.
    for (std::size_t i = 0; i < kStatusStructureSize && 2 * i + 1 < text.size(); ++i)
      if (Json::TextToUnsigned("0x" + text.substr(2 * i, 2), value)) reply[i] = static_cast<std::uint8_t>(value);
  }
  exchange.Reply(reply, exchange.dataLength);
}

}  // namespace Sim
