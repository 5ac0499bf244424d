#include "sim/controller_parameter_writes.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "common/name_lists.h"
#include "sim/boot_volumes.h"
#include "sim/controller_information.h"
#include "sim/controller_ports.h"
#include "sim/hex_text.h"
#include "sim/json_values.h"
#include "sim/le_bytes.h"
#include "sim/written_defaults.h"

namespace Sim {

namespace {

// Offsets in the parameter block.
constexpr std::size_t kConfigurationFlags = 5;
constexpr std::size_t kQueueDepth = 6;
constexpr std::size_t kElevatorState = 10;
constexpr std::size_t kForcedTransferMode = 12;
constexpr std::size_t kForcedTransferWidth = 13;
constexpr std::size_t kRebuildPriority = 14;
constexpr std::size_t kExpandPriority = 15;
constexpr std::size_t kPostPromptTimeout = 120;
constexpr std::size_t kDriveSlamming = 121;
constexpr std::size_t kPathSelection = 122;
constexpr std::size_t kNvramFlags = 123;
constexpr std::size_t kDriveFlags = 125;
constexpr std::size_t kStructureLength = 188;
constexpr std::size_t kMoreConfigFlags = 196;
constexpr std::size_t kLatencySetting = 204;
constexpr std::size_t kConnectorModes = 207;
constexpr std::size_t kConnectorModeCount = 16;

constexpr std::uint8_t kNvramHbaBits = 0x0C;

constexpr std::size_t kSetBufferSize = 512;
constexpr std::uint16_t kMaxMnpDelay = 1440;
constexpr std::uint16_t kMaxSurfaceDelay = 300;

nlohmann::json& ParametersOf(Controller& controller) {
  return Json::ObjectAt(Json::ObjectAt(controller.extra, "information"), "parameters");
}

// Removes the parameters section where a write emptied it (one the file
// held empty stays), and the information section it leaves empty.
void DropEmptyParameters(Controller& controller, bool heldEmpty) {
  nlohmann::json& information = controller.extra["information"];
  if (heldEmpty || !Json::ObjectOr(information, "parameters").empty()) return;
  information.erase("parameters");
  if (information.empty()) controller.extra.erase("information");
}

// The password a block carries, NUL-padded printable characters; false
// for anything else.
bool ReadPassword(const std::uint8_t* block, std::string& password) {
  password.clear();
  bool ended = false;
  for (std::size_t i = 0; i < kParameterPasswordWidth; ++i) {
    const std::uint8_t c = block[kParameterPassword + i];
    if (c == 0) {
      ended = true;
    } else if (ended || c < 0x20 || c > 0x7E) {
      return false;
    } else {
      password.push_back(static_cast<char>(c));
    }
  }
  return true;
}

// The block arrived whole, in the data-out direction.
bool HasBlock(const ScsiExchange& exchange, std::size_t length) {
  return exchange.data != nullptr && exchange.DataOut() && exchange.dataLength == length;
}

bool ZeroFrom(const ScsiExchange& exchange, std::size_t offset) {
  return std::all_of(exchange.data + offset, exchange.data + exchange.dataLength, [](std::uint8_t b) { return b == 0; });
}

}  // namespace

void SetControllerParameters(Controller& controller, ScsiExchange& exchange) {
  const std::vector<std::uint8_t> sensed = BuildControllerParameters(controller);
  if (!HasBlock(exchange, sensed.size())) return exchange.RefuseCommand();
  const std::uint8_t* p = exchange.data;
  // A field sent back as sensed passes; a changed one must be a value the
  // firmware knows.
  auto unchangedOr = [&](std::size_t offset, bool wide, std::initializer_list<std::uint16_t> allowed) {
    const std::uint16_t value = wide ? Bytes::Get16(p, offset) : Bytes::Get8(p, offset);
    const std::uint16_t before = wide ? Bytes::Get16(sensed.data(), offset) : Bytes::Get8(sensed.data(), offset);
    return value == before || Common::IsOneOf(value, allowed);
  };
  const bool valid = Bytes::Get32(p, kStructureLength) == Bytes::Get32(sensed.data(), kStructureLength) &&
                     unchangedOr(kRebuildPriority, false, {0x00, 0x40, 0x48, 0x4C, 0x76}) &&
                     unchangedOr(kExpandPriority, false, {0x00, 0x40, 0x48, 0x4C, 0x76}) &&
                     unchangedOr(kQueueDepth, true, {2, 4, 8, 16, 32, 0xFFFF}) &&
                     unchangedOr(kLatencySetting, true, {0, 1, 2, 3, 4, 5}) &&
                     unchangedOr(kElevatorState, false, {0, 1}) && BootVolumesAcceptable(controller, p, sensed.data());
  if (!valid) return exchange.RefuseCommand();
  // HBA mode exposes the drives raw: never while a logical drive lives on
  // them.
  const std::uint8_t hbaBits = Bytes::Get8(p, kNvramFlags) & kNvramHbaBits;
  if ((hbaBits & ~Bytes::Get8(sensed.data(), kNvramFlags)) != 0 && controller.LogicalDriveCount() != 0)
    return exchange.RefuseCommand();
  // The rebuild-mode flags exist only when the block's length covers them.
  const std::uint32_t moreConfigFlags = Bytes::Get32(p, kMoreConfigFlags);
  if (moreConfigFlags != Bytes::Get32(sensed.data(), kMoreConfigFlags) &&
      Bytes::Get32(sensed.data(), kStructureLength) <= kMoreConfigFlags)
    return exchange.RefuseCommand();
  const bool passwordAsSensed =
      std::equal(p + kParameterPassword, p + kParameterPassword + kParameterPasswordWidth,
                 sensed.begin() + static_cast<std::ptrdiff_t>(kParameterPassword));
  std::string password;
  if (!passwordAsSensed && !ReadPassword(p, password)) return exchange.RefuseCommand();
  if (!ApplyConnectorModes(controller, sensed.data(), p)) return exchange.RefuseCommand();

  // A section that was there empty stays; one this write empties goes.
  const nlohmann::json* section = Json::Find(Json::ObjectOr(controller.extra, "information"), "parameters");
  const bool heldEmpty = section != nullptr && section->is_object() && section->empty();
  nlohmann::json& s = ParametersOf(controller);
  // A field is kept only where the block changes it, so that a write of one
  // setting leaves the others' saved form as it was.
  std::vector<const char*> changed;
  const auto keep = [&](const char* key, std::size_t offset, bool wide) {
    const std::uint16_t value = wide ? Bytes::Get16(p, offset) : Bytes::Get8(p, offset);
    const std::uint16_t before = wide ? Bytes::Get16(sensed.data(), offset) : Bytes::Get8(sensed.data(), offset);
    if (value == before) return;
    s[key] = value;
    changed.push_back(key);
  };
  keep("configurationFlags", kConfigurationFlags, false);
  keep("queueDepth", kQueueDepth, true);
  keep("elevatorState", kElevatorState, false);
  keep("rebuildPriority", kRebuildPriority, false);
  keep("expandPriority", kExpandPriority, false);
  keep("postPromptTimeout", kPostPromptTimeout, false);
  keep("forcedTransferMode", kForcedTransferMode, false);
  keep("forcedTransferWidth", kForcedTransferWidth, false);
  keep("driveSlamming", kDriveSlamming, false);
  keep("pathSelection", kPathSelection, false);
  if (!passwordAsSensed) {
    if (password.empty())
      s.erase("vexaPassword");
    else
      s["vexaPassword"] = password;
  }
  keep("nvramFlags", kNvramFlags, false);
  keep("driveFlags", kDriveFlags, false);
  keep("latencySetting", kLatencySetting, true);
  TakeBootVolumes(p, s);
  if (moreConfigFlags != Bytes::Get32(sensed.data(), kMoreConfigFlags)) s["moreConfigFlags"] = moreConfigFlags;

  // Everything else, with the fields above (and those the controller fills
  // in itself: the structure length and the connector modes) cleared.
  std::vector<std::uint8_t> raw(p, p + exchange.dataLength);
  for (std::size_t offset : {kConfigurationFlags, kElevatorState, kRebuildPriority, kExpandPriority,
                             kPostPromptTimeout, kNvramFlags, kDriveFlags, kForcedTransferMode, kForcedTransferWidth,
                             kDriveSlamming, kPathSelection})
    raw[offset] = 0;
  std::fill_n(raw.begin() + kParameterPassword, kParameterPasswordWidth, 0);
  for (std::size_t offset : {kQueueDepth, kLatencySetting}) Bytes::Put16(raw.data(), offset, 0);
  Bytes::Put32(raw.data(), kStructureLength, 0);
  Bytes::Put32(raw.data(), kMoreConfigFlags, 0);
  std::fill_n(raw.begin() + kConnectorModes, kConnectorModeCount, 0);
  std::fill_n(raw.begin() + kPrimaryBootVolumeOffset, 2 * kBootVolumeWidth, 0);
  if (std::any_of(raw.begin(), raw.end(), [](std::uint8_t b) { return b != 0; }))
    s["rawBytes"] = HexText(raw);
  else
    s.erase("rawBytes");
  // A field set back to what the block holds without it goes, so that a
  // change and its reverse leave the section as it was.
  DropKeysAnsweredAnyway(s, changed, [&controller] { return BuildControllerParameters(controller); });
  DropEmptyParameters(controller, heldEmpty);
  exchange.TakeWrite();
}

void SetMnpDelay(Controller& controller, ScsiExchange& exchange) {
  if (!HasBlock(exchange, kSetBufferSize)) return exchange.RefuseCommand();
  const std::uint16_t delay = Bytes::Get16(exchange.data, 0);
  if (delay > kMaxMnpDelay || !ZeroFrom(exchange, 2)) return exchange.RefuseCommand();
  ParametersOf(controller)["mnpDelay"] = delay;
  exchange.TakeWrite();
}

void SetSurfaceAnalysisDelay(Controller& controller, ScsiExchange& exchange) {
  if (!HasBlock(exchange, kSetBufferSize)) return exchange.RefuseCommand();
  const std::vector<std::uint8_t> status = BuildSurfaceStatus(controller);
  const std::uint16_t delay = Bytes::Get16(exchange.data, 0);
  const std::uint8_t count = Bytes::Get8(exchange.data, 2);
  const std::uint8_t maximum = Bytes::Get8(status.data(), kSurfaceMaxParallelScanCount);
  if (delay > kMaxSurfaceDelay || count > maximum || !ZeroFrom(exchange, 3)) return exchange.RefuseCommand();
  const nlohmann::json* section = Json::Find(Json::ObjectOr(controller.extra, "information"), "parameters");
  const bool heldEmpty = section != nullptr && section->is_object() && section->empty();
  nlohmann::json& s = ParametersOf(controller);
  // Only what the block changes is kept, and a value the controller
  // answers without its key goes (a change and its reverse leave the file
  // as it was).
  std::vector<const char*> changed;
  if (delay != Bytes::Get16(status.data(), kSurfaceDelay)) {
    s["surfaceDelay"] = delay;
    changed.push_back("surfaceDelay");
  }
  if (count != 0 && count != Bytes::Get8(status.data(), kSurfaceParallelScanCount)) {
    s["parallelScanCount"] = count;
    changed.push_back("parallelScanCount");
  }
  DropKeysAnsweredAnyway(s, changed, [&controller] { return BuildSurfaceStatus(controller); });
  DropEmptyParameters(controller, heldEmpty);
  exchange.TakeWrite();
}

}  // namespace Sim
