/*
 * Fills the surroundings part of an enclosure's bus parameter answer from the optional
 * "environment" object in its extra JSON. Values go from that JSON to fixed offsets in a vector
 * that the caller owns and has sized beforehand. The three public functions each look the object
 * up again and share only the vector. AppendModuleBlock has to run last, because it takes the
 * vector's current size as the offset of its block.
 */
#include "sim/enclosure_environment.h"

#include <algorithm>
#include <string>

#include "sim/bus_parameters.h"
#include "sim/json_values.h"
#include "sim/le_bytes.h"

namespace Sim {

namespace {

constexpr std::size_t kAlarmStatus = 107;
constexpr std::size_t kTempStatus = 108;
constexpr std::size_t kValidAlarmBits = 109;
constexpr std::size_t kSCSITargetID = 213;
constexpr std::size_t kExpanderCount = 267;
constexpr std::size_t kMoreConnectionFlags = 265;
constexpr std::size_t kExpanderNumbers = 373;  // 16 x u16
constexpr std::size_t kMostExpanders = 16;
constexpr std::size_t kOffsetToModules = 416;  // u16
constexpr std::size_t kModuleCounts = 16;      // fans, power supplies, 14 unused
constexpr std::size_t kIOModulePresent = 420;
constexpr std::size_t kActiveIOModule = 421;
constexpr std::size_t kIOModuleFailure = 422;
constexpr std::size_t kZonedBayMap = 450;  // 32 bytes, bays 0..255
constexpr std::size_t kZonedBayMapBytes = 32;
constexpr std::size_t kMostModules = 255;
constexpr std::size_t kPathPresentMap = 423;
constexpr std::size_t kPathFailureMap = 424;
constexpr std::size_t kActivePath = 425;
constexpr std::size_t kPathPorts = 426;   // 8 x 2 characters
constexpr std::size_t kPathBoxes = 442;   // 8 x u8
constexpr std::size_t kBackplane = 1190;  // application, bootloader, type, in bootloader, 16-character product
constexpr std::uint8_t kSepTypeBackplane = 5;
// The port texts fill 426 to 441 and the box numbers 442 to 449, so the zoned bay map at 450
// follows without a gap; a higher count would write over it.
constexpr std::size_t kPaths = 8;

// A failed read leaves the byte in the answer as it was and records the reason.
void PutByte(std::uint8_t* p, std::size_t offset, const nlohmann::json& object, const char* key) {
  std::uint8_t value = 0;
  std::string error;
  if (Json::Read(object, key, value, error))
    Bytes::Put8(p, offset, value);
  else
    Json::FaultRecorder::Note(error);
}

// Treats an "environment" that is not an object like a missing one and records nothing;
// PutEnclosureEnvironment notes that fault.
const nlohmann::json* EnvironmentOf(const Enclosure& enclosure) {
  const nlohmann::json* found = Json::Find(enclosure.extra, "environment");
  return found == nullptr || !found->is_object() ? nullptr : found;
}

}  // namespace

void PutExpanderNumbers(const Enclosure& enclosure, const std::vector<std::uint16_t>& expanders,
                        std::vector<std::uint8_t>& data) {
  std::vector<std::uint16_t> numbers = expanders;
  const nlohmann::json* env = EnvironmentOf(enclosure);
  if (env != nullptr && env->contains("expanderNumbers"))
    numbers = Json::NumbersOr<std::uint16_t>(*env, "expanderNumbers", kMostExpanders);
  // The count is taken after this cut, so it agrees with the numbers written: twenty given
  // expanders become 16, filling 373 to 404.
  if (numbers.size() > kMostExpanders) numbers.resize(kMostExpanders);
  for (std::size_t n = 0; n < numbers.size(); ++n) Bytes::Put16(data.data(), kExpanderNumbers + 2 * n, numbers[n]);
  // An "expanders" count of its own stands, as the box reports it.
  if (env == nullptr || !env->contains("expanders"))
    Bytes::Put8(data.data(), kExpanderCount, static_cast<std::uint8_t>(numbers.size()));
}

void AppendModuleBlock(const Enclosure& enclosure, std::vector<std::uint8_t>& data) {
  const nlohmann::json* env = EnvironmentOf(enclosure);
  if (env == nullptr || (!env->contains("fans") && !env->contains("powerSupplies"))) return;
  const std::vector<std::uint8_t> fans = Json::NumbersOr<std::uint8_t>(*env, "fans", kMostModules);
  const std::vector<std::uint8_t> supplies = Json::NumbersOr<std::uint8_t>(*env, "powerSupplies", kMostModules);
  // The old end of the data becomes the start of the block. With 1536 bytes, two fans and one
  // power supply the vector grows to 1555: counts at 1536 and 1537, fan codes at 1552 and 1553,
  // the supply's at 1554.
  const std::size_t at = data.size();
  data.resize(at + kModuleCounts + fans.size() + supplies.size(), 0);
  data[at] = static_cast<std::uint8_t>(fans.size());
  data[at + 1] = static_cast<std::uint8_t>(supplies.size());
  std::copy(fans.begin(), fans.end(), data.begin() + static_cast<std::ptrdiff_t>(at + kModuleCounts));
  std::copy(supplies.begin(), supplies.end(),
            data.begin() + static_cast<std::ptrdiff_t>(at + kModuleCounts + fans.size()));
  // data.data() is fetched here because the resize may have moved the bytes; a pointer into data
  // taken before this call must not be used after it.
  Bytes::Put16(data.data(), kOffsetToModules, static_cast<std::uint16_t>(at));
}

std::size_t PutEnclosureEnvironment(const Enclosure& enclosure, std::vector<std::uint8_t>& data, std::size_t seps) {
  using namespace BusParameters;
  const nlohmann::json* found = Json::Find(enclosure.extra, "environment");
  if (found == nullptr) return seps;
  if (!found->is_object()) {
    Json::FaultRecorder::Note("\"environment\" is not an object: " + Json::Describe(*found));
    return seps;
  }
  const nlohmann::json& env = *found;
  std::uint8_t* p = data.data();
  std::string error;
  PutByte(p, kAlarmStatus, env, "alarmStatus");
  PutByte(p, kTempStatus, env, "temperatureStatus");
  PutByte(p, kValidAlarmBits, env, "validAlarmBits");
  PutByte(p, kSCSITargetID, env, "targetId");
  PutByte(p, kExpanderCount, env, "expanders");
  PutByte(p, kPathPresentMap, env, "pathsPresent");
  PutByte(p, kPathFailureMap, env, "pathsFailed");
  PutByte(p, kActivePath, env, "activePath");
  PutByte(p, kMoreConnectionFlags, env, "moreConnectionFlags");
  const nlohmann::json* modules = nullptr;
  // The reads that share error do not stop the function: a failed one leaves out its own part, and
  // the text left in error is recorded at the end.
  if (!Json::ReadObject(env, "ioModules", modules, error)) modules = nullptr;
  if (modules != nullptr) {
    PutByte(p, kIOModulePresent, *modules, "present");
    PutByte(p, kActiveIOModule, *modules, "active");
    PutByte(p, kIOModuleFailure, *modules, "failed");
  }
  // Bay 19 sets bit 3 of the byte at 452. Bay 255, the highest an eight-bit number allows, is the
  // top bit of the last map byte, and a bay listed twice changes nothing.
  for (std::uint8_t bay : Json::NumbersOr<std::uint8_t>(env, "zonedBays", kZonedBayMapBytes * 8))
    p[kZonedBayMap + bay / 8] |= static_cast<std::uint8_t>(1u << (bay % 8));
  // Starts from the flags already in the answer, low byte first, so a read that succeeds without
  // changing them writes the same value back.
  std::uint16_t flags = static_cast<std::uint16_t>(p[kConnectionFlags] | (p[kConnectionFlags + 1] << 8));
  if (Json::Read(env, "connectionFlags", flags, error)) Bytes::Put16(p, kConnectionFlags, flags);
  std::string text;
  if (Json::ReadText(env, "longConnectorName", text, error) && env.contains("longConnectorName"))
    Bytes::PutText(p, kLongConnectorName, kLongConnectorNameWidth, text, '\0');
  std::vector<std::string> ports;
  if (Json::ReadTexts(env, "pathPorts", ports, error)) {
    for (std::size_t n = 0; n < ports.size() && n < kPaths; ++n) Bytes::PutText(p, kPathPorts + 2 * n, 2, ports[n], '\0');
  }
  std::uint8_t boxes[kPaths] = {};
  if (Json::ReadNumbers(env, "pathBoxes", boxes, kPaths, error)) {
    for (std::size_t n = 0; n < kPaths; ++n) Bytes::Put8(p, kPathBoxes + n, boxes[n]);
  }
  const nlohmann::json* backplane = nullptr;
  if (!Json::ReadObject(env, "backplane", backplane, error)) backplane = nullptr;
  // seps is also the index of the next free entry: with 1 used, the type goes into the second
  // entry and 2 is returned. When the table is full the whole backplane is left out, versions and
  // product included.
  if (backplane != nullptr && seps < kMostSeps) {
    PutByte(p, kBackplane, *backplane, "application");
    PutByte(p, kBackplane + 1, *backplane, "bootloader");
    PutByte(p, kBackplane + 3, *backplane, "inBootloader");
    std::string product;
    if (Json::ReadText(*backplane, "product", product, error)) Bytes::PutText(p, kBackplane + 4, 16, product, '\0');
    Bytes::Put8(p, kSepDeviceTypes + seps, kSepTypeBackplane);
    ++seps;
  }
  if (!error.empty()) Json::FaultRecorder::Note(error);
  return seps;
}

}  // namespace Sim
