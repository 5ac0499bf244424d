/*
 * Accepts a firmware image for one component and records its size and checksum in the model, not
 * the image itself. FlashComponent has Component turn the block into the JSON object to write to;
 * a null pointer stands for every kind of refusal, so all of them end in the same sense data.
 */
#include "sim/component_flash.h"

#include <zlib.h>

#include "sim/json_values.h"

namespace Sim {

namespace {

constexpr std::uint32_t kCacheModule = 0;
constexpr std::uint8_t kBackplane = 0x02;
constexpr std::uint8_t kCarrier = 0x01;
constexpr std::uint8_t kCacheInstalled = 0x04;  // identify features byte 3

// A features list that is missing, too short or not of integers counts as no cache installed.
bool CacheInstalled(const Controller& controller) {
  const nlohmann::json& identify = Json::ObjectOr(Json::ObjectOr(controller.extra, "information"), "identify");
  const auto features = identify.find("features");
  return features != identify.end() && features->is_array() && features->size() > 3 &&
         (*features)[3].is_number_integer() && ((*features)[3].get<std::int64_t>() & kCacheInstalled) != 0;
}

// Where the component of block keeps its last image; null when the
// controller has no such component to take one.
nlohmann::json* Component(Controller& controller, std::uint32_t block, std::uint8_t driveHigh) {
  // The low 16 bits must be zero for every kind. Bits 16-23 then give the kind and bits 24-31 the
  // box or drive byte: 0x03020000 is the backplane of enclosures[3].
  if ((block & 0xFFFF) != 0) return nullptr;
  if (block == kCacheModule)
    return CacheInstalled(controller) ? &controller.extra["information"]["flash"]["fbwc"] : nullptr;
  const auto high = static_cast<std::uint8_t>(block >> 24);
  const auto kind = static_cast<std::uint8_t>(block >> 16);
  if (kind == kBackplane) {
    if (high >= controller.enclosures.size()) return nullptr;
    nlohmann::json& extra = controller.enclosures[high].extra;
    const auto environment = extra.find("environment");
    if (environment == extra.end() || !environment->is_object()) return nullptr;
    const auto backplane = environment->find("backplane");
    return backplane != environment->end() && backplane->is_object() ? &*backplane : nullptr;
  }
  if (kind != kCarrier) return nullptr;
  // With high 0x12 and driveHigh 0x01 the number is 0x0112, drive 274.
  const auto number = static_cast<std::uint16_t>(high | driveHigh << 8);
  for (PhysicalDrive& drive : controller.physicalDrives) {
    if (drive.number != number) continue;
    const auto details = drive.extra.find("details");
    if (details == drive.extra.end() || !details->is_object()) return nullptr;
    const auto authentication = details->find("authentication");
    if (authentication == details->end() || !authentication->is_object()) return nullptr;
    const auto carrier = authentication->find("carrier");
    // The JSON value true does not pass, as it is not a number.
    const bool authenticated = carrier != authentication->end() && carrier->is_number() && *carrier == 1;
    return authenticated ? &*authentication : nullptr;
  }
  return nullptr;
}

}  // namespace

void FlashComponent(Controller& controller, std::uint32_t block, std::uint8_t driveHigh, ScsiExchange& exchange) {
  // Direction and length are tested first because Component can add "flash" and "fbwc" to the
  // model when it looks up the cache module; a refused request must not leave them behind.
  nlohmann::json* component = exchange.DataOut() && exchange.dataLength != 0 ? Component(controller, block, driveHigh)
                                                                             : nullptr;
  if (component == nullptr) {
    exchange.CheckCondition(kSenseKeyIllegalRequest, kAscInvalidFieldInCdb, 0);
    return;
  }
  const auto crc = static_cast<std::uint32_t>(crc32(0L, exchange.data, static_cast<uInt>(exchange.dataLength)));
  (*component)["lastImage"] = {{"size", exchange.dataLength}, {"crc32", crc}};
  exchange.transferred = exchange.dataLength;
  // Reached only after an image was recorded, so a refusal never marks the model as changed.
  exchange.modelChanged = true;
}

}  // namespace Sim
