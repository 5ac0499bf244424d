/*
 * Serves NVRAM reads and writes from hexadecimal text kept in the controller's JSON. The command's
 * block word is split into an id and a function, both are checked, and the saved text is decoded
 * into a 256-byte image. A read replies with that image; a write lays its bytes over the start and
 * stores the whole image again as text. The refusals come before the image is stored.
 */
#include "sim/controller_nvram.h"

#include <algorithm>
#include <string>
#include <vector>

#include "sim/hex_text.h"
#include "sim/json_values.h"

namespace Sim {

namespace {

constexpr std::size_t kNvramSize = 256;
constexpr std::uint8_t kBoardNvram = 8;

bool HasNvram(const Controller& controller, std::uint8_t id, const nlohmann::json& nvram) {
  if (id == 4 || id == 5) {
    const std::size_t bus = id - 4u;
    return bus < controller.enclosures.size() && controller.enclosures[bus].bays != 0;
  }
  return id == kBoardNvram && Json::FlagOr(nvram, "boardNvram", false);
}

std::vector<std::uint8_t> Contents(const nlohmann::json& nvram, const std::string& key) {
  std::vector<std::uint8_t> bytes(kNvramSize, 0);
  const auto found = nvram.find(key);
  if (found == nvram.end() || !found->is_string()) return bytes;
  const std::string& text = found->get_ref<const std::string&>();
  // Takes whole digit pairs only and leaves the rest zero: "0A1" gives 0x0A, and the lone 1 is
  // dropped.
  for (std::size_t i = 0; i < kNvramSize && 2 * i + 1 < text.size(); ++i)
    bytes[i] = static_cast<std::uint8_t>(std::stoul(text.substr(2 * i, 2), nullptr, 16));
  return bytes;
}

}  // namespace

void NvramPassThrough(Controller& controller, std::uint32_t block, ScsiExchange& exchange) {
  // A block of 0x05010000 splits into id 5 and function 1, with the low half zero as required
  // below.
  const auto id = static_cast<std::uint8_t>(block >> 24);
  const auto function = static_cast<std::uint8_t>(block >> 16);
  // Looked up without being made: a read must leave the saved topology as
  // it was, with no empty "nvram" entry of its own.
  static const nlohmann::json kNoNvram = nlohmann::json::object();
  const nlohmann::json* information = Json::Find(controller.extra, "information");
  const nlohmann::json* found = information != nullptr ? Json::Find(*information, "nvram") : nullptr;
  const nlohmann::json& nvram = found != nullptr ? *found : kNoNvram;
  const bool write = function == 1 && exchange.DataOut();
  const bool read = function == 0 && exchange.DataIn();
  if ((block & 0xFFFF) != 0 || (!write && !read) || !HasNvram(controller, id, nvram)) {
    exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidFieldInCdb, 0);
    return;
  }
  const std::string key = std::to_string(id);
  std::vector<std::uint8_t> bytes = Contents(nvram, key);
  if (read) {
    exchange.Reply(bytes, exchange.dataLength);
    return;
  }
  if (exchange.dataLength > kNvramSize) {
    exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidFieldInCdb, 0);
    return;
  }
  // Set before the ignored ids are looked up, so a discarded write still reports its full length
  // as transferred.
  exchange.transferred = exchange.dataLength;
  for (const std::uint8_t ignored : Json::NumbersOr<std::uint8_t>(nvram, "ignoreWrites", 8))
    if (ignored == id) return;
  // The length check above keeps this copy inside the 256 bytes. A shorter write leaves the
  // remaining bytes as they were saved.
  std::copy(exchange.data, exchange.data + exchange.dataLength, bytes.begin());
  controller.extra["information"]["nvram"][key] = HexText(bytes);
  exchange.modelChanged = true;
}

}  // namespace Sim
