// The tests and writers the groups of the controller information read
// share, and the hooks of its second half.
#include <algorithm>
#include <bitset>
#include <cassert>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/attributes/storagemod_array_controller_info.h"
#include "operations/framework/operation_helpers.h"
#include "operations/info/controller_info_groups.h"

namespace Operations::ControllerInfo {

namespace {

namespace AC = Interface::StorageMod::ArrayController;

constexpr std::size_t kYetMoreControllerFlags = 184;
constexpr unsigned kNewerFieldsPresentBit = 20;
constexpr std::size_t kFixedStructureLength = 240;
constexpr std::size_t kEvenMoreControllerFlags = 268;
constexpr std::size_t kExtraControllerFlags = 286;
constexpr std::size_t kCurrentControllerMode = 292;

// The comparison is with the field's first byte: a length of 288 admits the flags at 286 but not
// the mode byte at 292. Data without bit 20 fails here whatever its length word holds, so callers
// can ask about a field before they read it.
bool HasFieldAt(const StructureBytes& identify, std::size_t offset) {
  return ((identify.U32(kYetMoreControllerFlags) >> kNewerFieldsPresentBit) & 1u) != 0 &&
         identify.U32(kFixedStructureLength) > offset;
}

}  // namespace

bool HasEvenMoreControllerFlags(const StructureBytes& identify) {
  return HasFieldAt(identify, kEvenMoreControllerFlags);
}

bool HasExtraControllerFlags(const StructureBytes& identify) { return HasFieldAt(identify, kExtraControllerFlags); }

bool HasCurrentControllerMode(const StructureBytes& identify) { return HasFieldAt(identify, kCurrentControllerMode); }

// Data too old or too short to carry the mode byte counts as RAID mode. Mode 1, which
// PublishControllerMode publishes as HBA, and values from 3 up give false, and
// PublishControllerParameters then skips its RAID-only settings.
bool IsRaidModeActive(const StructureBytes& identify) {
  if (!HasCurrentControllerMode(identify)) return true;
  const std::uint8_t mode = identify.U8(kCurrentControllerMode);
  return mode == 0 || mode == 2;
}

bool IsCachePresent(const Schema::ArrayController& controller) {
  return controller.GetCacheWord() != 0 || controller.IsCacheBoardPresent();
}

std::string GetBatteryStatus(const StructureBytes& cache) {
  const std::uint16_t count = cache.U16(40);
  if (count == 0 || cache.U8(210) == 0) return std::string();
  // A non-zero word here decides before the charge bits are looked at, so a failed battery is
  // reported as failed even when the mask below is full.
  if (cache.U16(208) != 0) return AC::ATTR_VALUE_BATTERY_STATUS_FAILED;
  // The word at 42 is a mask whose set bits are counted against the number of batteries: with two
  // batteries 0x0003 is OK and 0x0001 is not fully charged.
  if (std::bitset<16>(cache.U16(42)).count() == count) return AC::ATTR_VALUE_BATTERY_STATUS_OK;
  return AC::ATTR_VALUE_BATTERY_STATUS_NOT_FULLY_CHARGED;
}

// strtof stops at the first character that is not part of the number. The comparison is strict,
// and versions compare as decimals, so "5.2" is above 5.18.
bool IsVersionBelow(const std::string& version, float threshold) {
  return std::strtof(version.c_str(), nullptr) < threshold;
}

void AttributeWriter::CheckOwned([[maybe_unused]] std::string_view name) const {
  assert((!m_group || GroupOwns(*m_group, name)) && "an attribute its group does not list");
}

void AttributeWriter::Write(std::string_view name, Core::AttributeValue&& value) {
  // The set takes the value over and interns the name itself.
  m_device.SetAttribute(name, std::move(value));
}

void AttributeWriter::Set(std::string_view name, Core::AttributeValue value) {
  CheckOwned(name);
  Write(name, std::move(value));
}

void AttributeWriter::Publish(std::string_view name, Core::AttributeValue value) {
  CheckOwned(name);
  // An empty text neither writes nor removes, so a value from an earlier read stays on the device.
  // A publisher that must not leave one behind calls Remove first, as PublishSurfaceAnalysis does.
  if (Operations::HasPublishableText(value)) Write(name, std::move(value));
}

namespace {

constexpr std::string_view kFlagNamePrefix = "ATTR_NAME_";
constexpr std::string_view kFlagValuePrefix = "ATTR_VALUE_";

// The part of a flag's name that its values repeat.
std::string_view FlagStem(std::string_view name) {
  return name.substr(0, kFlagNamePrefix.size()) == kFlagNamePrefix ? name.substr(kFlagNamePrefix.size()) : name;
}

std::string_view FlagTail(bool value) { return value ? "_TRUE" : "_FALSE"; }

}  // namespace

std::string AttributeWriter::FlagValue(std::string_view name, bool value) {
  const std::string_view stem = FlagStem(name);
  const std::string_view tail = FlagTail(value);
  std::string flag;
  flag.reserve(kFlagValuePrefix.size() + stem.size() + tail.size());
  flag.append(kFlagValuePrefix).append(stem).append(tail);
  return flag;
}

bool AttributeWriter::HoldsFlag(const Core::AttributeSource& source, std::string_view name, bool value) {
  const Core::AttributeValue* held = source.FindValue(name);
  // A missing attribute holds neither value, so the answer is false for both true and false; a
  // false answer for one is no proof of the other.
  if (held == nullptr) return false;
  const std::string* text = held->HeldString();
  if (text == nullptr) return held->TextIs(FlagValue(name, value));
  const std::string_view stem = FlagStem(name);
  const std::string_view tail = FlagTail(value);
  const std::string_view have(*text);
  // The size is compared first, which keeps the later parts from overlapping and substr within
  // range. For ATTR_NAME_X and true the text must have 11 + 1 + 5 = 17 characters.
  return have.size() == kFlagValuePrefix.size() + stem.size() + tail.size() && have.starts_with(kFlagValuePrefix) &&
         have.substr(kFlagValuePrefix.size(), stem.size()) == stem && have.ends_with(tail);
}

void AttributeWriter::SetFlag(std::string_view name, bool value) {
  // The flag's values are constant texts, so the value is composed here and
  // held shared; a name too long for the room takes the heap.
  const std::string_view stem = FlagStem(name);
  const std::string_view tail = FlagTail(value);
  char room[128];
  const std::size_t size = kFlagValuePrefix.size() + stem.size() + tail.size();
  // The prefix takes 11 characters and "_FALSE" six, so a stem of up to 111 fits with either tail.
  if (size > sizeof room) {
    Set(name, FlagValue(name, value));
    return;
  }
  char* at = std::copy(kFlagValuePrefix.begin(), kFlagValuePrefix.end(), room);
  at = std::copy(stem.begin(), stem.end(), at);
  std::copy(tail.begin(), tail.end(), at);
  // The room has no terminating null, so the view must carry the size, and it is valid only until
  // this call returns.
  Set(name, Core::AttributeValue::OfConstant(std::string_view(room, size)));
}

void AttributeWriter::Remove(std::string_view name) { m_device.RemoveAttribute(name); }

}  // namespace Operations::ControllerInfo
