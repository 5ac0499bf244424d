/*
 * Overlays the attachment fields on an identify buffer in which the world-wide id already stands.
 * Values come from the JSON with a default, and a malformed list or id goes to the fault recorder
 * rather than to the caller, so filling goes on after a fault. The misc flags word is merged with
 * what is there, while the mode, connector and unique id bytes are replaced.
 */
#include "sim/physical_drive_connectors.h"

#include <algorithm>
#include <string>

#include "sim/json_values.h"
#include "sim/le_bytes.h"

namespace Sim {

namespace {

constexpr std::size_t kWorldWideId = 142;            // 8 bytes used
constexpr std::size_t kRedundantPathPresentMap = 1736;
constexpr std::size_t kRedundantPathFailureMap = 1737;
constexpr std::size_t kActivePathNumber = 1738;
constexpr std::size_t kMultiPathPorts = 1739;       // 8 x 2 characters
constexpr std::size_t kMultiPathBoxes = 1755;       // 8 x u8
constexpr std::size_t kMiscDriveFlags = 1932;       // u32
constexpr std::size_t kConnectorMode = 1946;
constexpr std::size_t kConnectorInfo = 1947;        // 4 x u8
constexpr std::size_t kDeviceUniqueId = 2015;       // 16 bytes
constexpr std::size_t kUniqueIdWidth = 16;
constexpr std::size_t kPaths = 8;
constexpr std::size_t kConnectors = 4;
constexpr std::uint32_t kMaskedFromHost = 0x80;

struct ModeBit {
  const char* name;
  std::uint32_t bit;
};
constexpr ModeBit kWriteBufferModes[] = {{"D", 0x04}, {"E", 0x08}, {"7", 0x10}, {"5", 0x20}};

// Up to count numbers into out; a faulty list changes nothing.
template <std::size_t count>
void Numbers(const nlohmann::json& section, const char* key, std::uint8_t (&out)[count]) {
  // Reading into a copy keeps elements stored before a fault from reaching out, and seeding it
  // from out keeps the defaults at positions a short list does not fill.
  std::uint8_t read[count];
  std::copy(out, out + count, read);
  std::string error;
  if (!Json::ReadNumbers(section, key, read, count, error)) {
    Json::FaultRecorder::Note(error);
    return;
  }
  std::copy(read, read + count, out);
}

std::vector<std::string> Texts(const nlohmann::json& section, const char* key) {
  std::vector<std::string> texts;
  std::string error;
  if (!Json::ReadTexts(section, key, texts, error)) Json::FaultRecorder::Note(error);
  return texts;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void PutPhysicalDriveConnectors(const nlohmann::json& details, std::vector<std::uint8_t>& data) {
  // The unique id ends highest of the fields written, at 2015 + 16 = 2031, so this one test covers
  // the other writes too; a shorter buffer stays as it was.
  if (data.size() < kDeviceUniqueId + kUniqueIdWidth) return;
  std::uint8_t* p = data.data();

  // Starting from the stored word keeps bits set earlier, such as the encrypted bit 0x02: modes
  // "D" and "5" then give 0x02 | 0x04 | 0x20 = 0x26. A name that is not in the table adds no bit.
  std::uint32_t misc = Bytes::Get32(p, kMiscDriveFlags);
  for (const std::string& mode : Texts(details, "writeBufferModes")) {
    for (const ModeBit& known : kWriteBufferModes) {
      if (mode == known.name) misc |= known.bit;
    }
  }
  if (Json::FlagOr(details, "maskedFromHost", false)) misc |= kMaskedFromHost;
  Bytes::Put32(p, kMiscDriveFlags, misc);

  Bytes::Put8(p, kConnectorMode, Json::ValueOr<std::uint8_t>(details, "connectorMode", 0));
  std::uint8_t connectors[kConnectors] = {255, 255, 255, 255};
  Numbers(details, "connectors", connectors);
  std::copy(connectors, connectors + kConnectors, p + kConnectorInfo);

  std::uint8_t id[kUniqueIdWidth] = {};
  std::copy(p + kWorldWideId, p + kWorldWideId + 8, id);
  const std::string text = Json::TextOr(details, "uniqueId", "");
  if (!text.empty()) {
    // Testing the length first keeps both digit indexes inside text, and the loop ends at the
    // first bad pair.
    bool valid = text.size() == 2 * kUniqueIdWidth;
    for (std::size_t i = 0; valid && i < kUniqueIdWidth; ++i) {
      const int high = HexDigit(text[2 * i]);
      const int low = HexDigit(text[2 * i + 1]);
      valid = high >= 0 && low >= 0;
      id[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    if (!valid) {
      Json::FaultRecorder::Note("\"uniqueId\" is not 32 hexadecimal digits: " + text);
      // The loop may have overwritten leading bytes before it met a bad digit, so both halves of
      // the default are rebuilt.
      std::fill(id + 8, id + kUniqueIdWidth, 0);
      std::copy(p + kWorldWideId, p + kWorldWideId + 8, id);
    }
  }
  std::copy(id, id + kUniqueIdWidth, p + kDeviceUniqueId);

  const nlohmann::json& paths = Json::ObjectOr(details, "paths");
  if (paths.empty()) return;
  Bytes::Put8(p, kRedundantPathPresentMap, Json::ValueOr<std::uint8_t>(paths, "present", 0));
  Bytes::Put8(p, kRedundantPathFailureMap, Json::ValueOr<std::uint8_t>(paths, "failed", 0));
  Bytes::Put8(p, kActivePathNumber, Json::ValueOr<std::uint8_t>(paths, "active", 0));
  const std::vector<std::string> ports = Texts(paths, "ports");
  // Path n's port starts at 1739 + 2n, so the eighth ends at 1754, just before the boxes; further
  // ports are ignored.
  for (std::size_t n = 0; n < ports.size() && n < kPaths; ++n) Bytes::PutText(p, kMultiPathPorts + 2 * n, 2, ports[n], '\0');
  std::uint8_t boxes[kPaths] = {};
  Numbers(paths, "boxes", boxes);
  std::copy(boxes, boxes + kPaths, p + kMultiPathBoxes);
}

}  // namespace Sim
