/*
 * Gathers a firmware image segment by segment, compares it with the topology's list by size and
 * CRC-32, and keeps its version as pending until a restart puts it in force. FlashCollection holds
 * the bytes between commands: Collect adds to them in strict order and Flash uses them up whatever
 * the outcome. RestartController and ToggleActiveRom see only the controller, so a caller that
 * restarts it must free the collection itself.
 */
#include "sim/controller_flash.h"

#include <zlib.h>

#include "sim/controller_actions.h"
#include "sim/json_values.h"

namespace Sim {

namespace {

constexpr std::size_t kSegmentLength = 16384;
constexpr std::uint8_t kAscImageRefused = 0x2C;
constexpr std::uint32_t kZirlBlock = 2;
constexpr std::uint32_t kZirlSupported = 0x80;  // identify evenMoreFlags bit 7

// An absent flag word means not offered, which agrees with the default that PutIdentifyFeatures
// reports: bit 7 is clear in it. The type is tested before the value is taken.
bool OffersZirl(const Controller& controller) {
  const nlohmann::json& identify = Json::ObjectOr(Json::ObjectOr(controller.extra, "information"), "identify");
  const auto flags = identify.find("evenMoreFlags");
  return flags != identify.end() && flags->is_number_unsigned() &&
         (flags->get<std::uint32_t>() & kZirlSupported) != 0;
}

}  // namespace

void FlashCollection::Free() {
  m_bytes.clear();
  m_count = 0;
  m_received = 0;
}

void FlashCollection::Collect(std::uint32_t block, ScsiExchange& exchange) {
  // The two 16-bit numbers are interleaved byte by byte. Segment 2 of 300 arrives as 0x01002C02:
  // count 0x012C, number 0x0002.
  const auto count = static_cast<std::uint16_t>(((block >> 24) & 0xFF) << 8 | ((block >> 8) & 0xFF));
  const auto number = static_cast<std::uint16_t>(((block >> 16) & 0xFF) << 8 | (block & 0xFF));
  // A command without data counts as length 0, which both size rules below refuse.
  const std::size_t length = exchange.DataOut() && exchange.data != nullptr ? exchange.dataLength : 0;
  // Number 1 opens a collection even while another is in progress, which is then dropped.
  const bool opens = number == 1 && count >= 1;
  const bool follows = m_count != 0 && count == m_count && number == m_received + 1;
  const bool last = number == count;
  const bool sized = last ? length >= 1 && length <= kSegmentLength : length == kSegmentLength;
  if (!(opens || follows) || !sized) {
    Free();
    exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidFieldInCdb, 0);
    return;
  }
  if (opens) {
    // Freed before the count is stored, because Free sets it to 0.
    Free();
    m_count = count;
  }
  m_bytes.insert(m_bytes.end(), exchange.data, exchange.data + length);
  m_received = number;
  exchange.transferred = length;
}

void FlashCollection::Flash(Controller& controller, std::uint32_t block, ScsiExchange& exchange) {
  // Completeness, checksum and size are taken before Free clears them. Freeing ahead of the first
  // refusal is what makes every path use up the collection.
  const bool complete = m_count != 0 && m_received == m_count;
  const std::uint32_t crc =
      static_cast<std::uint32_t>(crc32(0L, m_bytes.data(), static_cast<uInt>(m_bytes.size())));
  const std::size_t size = m_bytes.size();
  Free();
  if (block != 0 && !(block == kZirlBlock && OffersZirl(controller))) {
    exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidFieldInCdb, 0);
    return;
  }
  const nlohmann::json& listed = Json::ObjectOr(Json::ObjectOr(controller.extra, "information"), "flash");
  const nlohmann::json* match = nullptr;
  const auto images = listed.find("images");
  if (complete && images != listed.end() && images->is_array()) {
    // The scan goes on after a match, so of two entries with the same size and CRC-32 the later
    // one gives the version.
    for (const nlohmann::json& image : *images) {
      if (!image.is_object()) continue;
      if (image.contains("size") && image["size"].is_number_unsigned() &&
          image["size"].get<std::uint64_t>() == size && image.contains("crc32") && image["crc32"].is_number_unsigned() &&
          image["crc32"].get<std::uint64_t>() == crc &&
          image.contains("version") && image["version"].is_string())
        match = &image;
    }
  }
  if (match == nullptr) {
    exchange.CheckCondition(kSenseKeyIllegalRequest, kAscImageRefused, 0);
    return;
  }
  // Copied out first, since match points into the same JSON that is changed next.
  const std::string version = (*match)["version"].get<std::string>();
  nlohmann::json& flash = controller.extra["information"]["flash"];
  flash["pendingVersion"] = version;
  flash["lastImage"] = {{"size", size}, {"crc32", crc}, {"zirl", block == kZirlBlock}};
  exchange.modelChanged = true;
}

bool RestartController(Controller& controller) {
  // Read without making the section: a reset of a controller whose file
  // has no "flash" left "flash": null behind, which the next load refuses.
  const nlohmann::json& listed = Json::ObjectOr(Json::ObjectOr(controller.extra, "information"), "flash");
  if (Json::FlagOr(listed, "resetRefused", false)) return false;
  if (listed.contains("pendingVersion")) {
    // The key was found just above, so this indexing adds nothing to the topology.
    nlohmann::json& flash = controller.extra["information"]["flash"];
    const auto pending = flash.find("pendingVersion");
    // A pending value that is not a string leaves the running version alone but is erased all the
    // same.
    if (pending->is_string()) controller.firmwareVersion = pending->get<std::string>();
    flash.erase(pending);
  }
  ResumeBackgroundActivity(controller);
  return true;
}

bool ToggleActiveRom(Controller& controller) {
  constexpr std::uint8_t kNoRecoveryRom = 0x10;
  nlohmann::json& information = controller.extra["information"];
  const std::uint8_t romStatus = Json::ValueOr<std::uint8_t>(Json::ObjectOr(information, "identify"), "activeRomStatus", 0);
  // Refused before "flash" is indexed below, which would create the section.
  if ((romStatus & kNoRecoveryRom) != 0) return false;
  nlohmann::json& flash = information["flash"];
  // Without a stored other version both images count as the same, so the first switch changes only
  // "activeRom". The value is held in a copy because the next line overwrites its place.
  const std::string other = Json::TextOr(flash, "otherRomVersion", controller.firmwareVersion);
  flash["otherRomVersion"] = controller.firmwareVersion;
  controller.firmwareVersion = other;
  flash["activeRom"] = Json::ValueOr<std::uint8_t>(flash, "activeRom", 0) == 0 ? 1 : 0;
  return true;
}

}  // namespace Sim
