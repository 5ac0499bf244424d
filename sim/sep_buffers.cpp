/*
 * Turns the JSON description of an enclosure processor into the byte buffers it answers with.
 * SepBuffers::Read takes the revision fields, then builds each NVRAM area through ReadArea, which
 * either copies raw bytes or encodes named fields as tagged items, and last collects the refused
 * ids. An area that is accepted has been padded to its full length, so a reader of the map need
 * not check for short ones. AsicRevisionBuffer works later, from the stored fields alone.
 */
#include "sim/sep_buffers.h"

#include "sim/json_values.h"
#include "sim/le_bytes.h"

namespace Sim {

namespace {

constexpr std::size_t kAreaLength = 256;
constexpr std::uint8_t kIoModuleBuffer = 0x20;
constexpr std::uint8_t kBackplaneBuffer = 0x01;
constexpr char kRevisionProduct[] = "OMBREL BRIDGE";

// Large item tags (bit 7 set, kind below) and the end item (small kind 15).
constexpr std::uint8_t kLogTag = 0x84;
constexpr std::uint8_t kBoardTag = 0x8D;
constexpr std::uint8_t kSerialNumberTag = 0x8E;
constexpr std::uint8_t kPartNumberTag = 0x8F;
constexpr std::uint8_t kSystemSkuTag = 0x90;
constexpr std::uint8_t kSparePartNumberTag = 0x91;
// Kind 15 shifted left by three, with a length of 0 in the low three bits.
constexpr std::uint8_t kEndTag = 0x78;
constexpr std::uint8_t kBoardSerialKeyword = 0x3D;
// Two single bytes, 4 of runtime, 6 of failure code and 20 of description make 32.
constexpr std::size_t kLogLength = 32;

// An item is its tag, a 16-bit length with the low byte first, then the data: 32 bytes of data are
// preceded by the tag, 0x20 and 0x00.
void AppendItem(std::vector<std::uint8_t>& area, std::uint8_t tag, const std::vector<std::uint8_t>& data) {
  area.push_back(tag);
  area.push_back(static_cast<std::uint8_t>(data.size()));
  area.push_back(static_cast<std::uint8_t>(data.size() >> 8));
  area.insert(area.end(), data.begin(), data.end());
}

bool ReadLog(const nlohmann::json& log, std::vector<std::uint8_t>& data, std::string& error) {
  std::uint8_t service = 0, post = 0;
  std::uint32_t runtime = 0;
  std::vector<std::uint8_t> code;
  std::string description;
  if (!Json::Read(log, "service", service, error) || !Json::Read(log, "post", post, error) ||
      !Json::Read(log, "runtime", runtime, error) || !Json::ReadHexBytes(log, "failureCode", code, error) ||
      !Json::ReadText(log, "description", description, error))
    return false;
  // These limits keep the copies below inside the block: the code ends before byte 12, where the
  // description starts, and the description ends at byte 32.
  if (code.size() > 6 || description.size() > 20) {
    error = "a SEP log holds a failure code of up to 6 bytes and a description of up to 20 characters";
    return false;
  }
  data.assign(kLogLength, 0);
  data[0] = service;
  data[1] = post;
  Bytes::Put32(data.data(), 2, runtime);
  std::copy(code.begin(), code.end(), data.begin() + 6);
  std::copy(description.begin(), description.end(), data.begin() + 12);
  return true;
}

// Items are appended to area, so the caller passes an empty one. On failure it may be left partly
// filled and must be dropped.
bool ReadArea(const nlohmann::json& j, std::vector<std::uint8_t>& area, std::string& error) {
  if (!j.is_object()) {
    error = "a SEP NVRAM area is not an object: " + Json::Describe(j);
    return false;
  }
  // Raw bytes take precedence: with "hex" present the named fields are not looked at, and no end
  // item is added.
  if (j.contains("hex")) {
    if (!Json::ReadHexBytes(j, "hex", area, error)) return false;
  } else {
    static const struct {
      const char* key;
      std::uint8_t tag;
    } kTexts[] = {{"serialNumber", kSerialNumberTag},
                  {"partNumber", kPartNumberTag},
                  {"sparePartNumber", kSparePartNumberTag},
                  {"systemSku", kSystemSkuTag}};
    std::string board;
    if (!Json::ReadText(j, "boardSerialNumber", board, error)) return false;
    if (!board.empty()) {
      // The board serial number is a field nested in its item: keyword, length, 0, then the text.
      // Ten characters give 13 bytes of data and an item of 16. A text too long for the one-byte
      // length also exceeds the area, which is refused below.
      std::vector<std::uint8_t> field{kBoardSerialKeyword, static_cast<std::uint8_t>(board.size()), 0};
      field.insert(field.end(), board.begin(), board.end());
      AppendItem(area, kBoardTag, field);
    }
    for (const auto& text : kTexts) {
      std::string value;
      if (!Json::ReadText(j, text.key, value, error)) return false;
      if (!value.empty()) AppendItem(area, text.tag, std::vector<std::uint8_t>(value.begin(), value.end()));
    }
    const nlohmann::json* log = nullptr;
    if (!Json::ReadObject(j, "log", log, error)) return false;
    if (log != nullptr) {
      std::vector<std::uint8_t> data;
      if (!ReadLog(*log, data, error)) return false;
      AppendItem(area, kLogTag, data);
    }
    area.push_back(kEndTag);
  }
  // The check comes before the resize, which would otherwise cut a long area silently. The end
  // item counts too, so the items before it may take 255 bytes.
  if (area.size() > kAreaLength) {
    error = "a SEP NVRAM area holds more than 256 bytes";
    return false;
  }
  area.resize(kAreaLength, 0);
  return true;
}

}  // namespace

// The fields are filled in as they are read, so after a false return buffers may hold part of the
// description.
bool SepBuffers::Read(const nlohmann::json& sep, const std::string& product, SepBuffers& buffers,
                      std::string& error) {
  buffers.revisionForm = product == kRevisionProduct;
  if (!Json::Read(sep, "asicRevision", buffers.asicRevision, error) ||
      !Json::Read(sep, "descriptorId", buffers.descriptorId, error))
    return false;
  const nlohmann::json* nvram = nullptr;
  if (!Json::ReadObject(sep, "nvram", nvram, error)) return false;
  if (nvram != nullptr) {
    for (const auto& [key, id] : {std::pair<const char*, std::uint8_t>{"ioModule", kIoModuleBuffer},
                                  std::pair<const char*, std::uint8_t>{"backplane1", kBackplaneBuffer}}) {
      // An area left out of the description gets no map entry, which differs from an area of
      // zeros.
      if (!nvram->contains(key)) continue;
      std::vector<std::uint8_t> area;
      if (!ReadArea(nvram->at(key), area, error)) return false;
      buffers.areas[id] = std::move(area);
    }
  }
  std::uint8_t refused[256] = {};
  const auto list = sep.find("refused");
  const std::size_t count = list == sep.end() || !list->is_array() ? 0 : list->size();
  if (!Json::ReadNumbers(sep, "refused", refused, 256, error)) return false;
  // Only the first count entries are inserted, so the unused zeros of the array do not make buffer
  // 0 refused. The set drops duplicates.
  buffers.refused.insert(refused, refused + count);
  return true;
}

std::vector<std::uint8_t> AsicRevisionBuffer(const SepBuffers& buffers) {
  std::vector<std::uint8_t> buffer(24, 0);
  buffer[12] = buffers.descriptorId;
  Bytes::PutBig(buffer.data(), 20, buffers.asicRevision, 4);
  return buffer;
}

}  // namespace Sim
