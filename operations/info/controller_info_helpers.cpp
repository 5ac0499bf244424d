// The tests and writers the groups of the controller information read
// share, and the hooks of its second half.
#include <bitset>
#include <cassert>
#include <cctype>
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

bool HasFieldAt(const StructureBytes& identify, std::size_t offset) {
  return ((identify.U32(kYetMoreControllerFlags) >> kNewerFieldsPresentBit) & 1u) != 0 &&
         identify.U32(kFixedStructureLength) > offset;
}

// The leading dot-separated numbers of a version text.
std::vector<unsigned long> VersionParts(const std::string& text) {
  std::vector<unsigned long> parts;
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
    unsigned long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
      value = value < 100000000ul ? value * 10 + static_cast<unsigned long>(text[i] - '0') : value;
    parts.push_back(value);
    if (i + 1 < text.size() && text[i] == '.' && std::isdigit(static_cast<unsigned char>(text[i + 1]))) ++i;
  }
  return parts;
}

}  // namespace

bool HasEvenMoreControllerFlags(const StructureBytes& identify) {
  return HasFieldAt(identify, kEvenMoreControllerFlags);
}

bool HasExtraControllerFlags(const StructureBytes& identify) { return HasFieldAt(identify, kExtraControllerFlags); }

bool HasCurrentControllerMode(const StructureBytes& identify) { return HasFieldAt(identify, kCurrentControllerMode); }

bool IsRaidModeActive(const StructureBytes& identify) {
  if (!HasCurrentControllerMode(identify)) return true;
  const std::uint8_t mode = identify.U8(kCurrentControllerMode);
  return mode == 0 || mode == 2;
}

std::uint16_t ConfiguredLogicalDriveCount(const StructureBytes& identify) {
  const std::uint8_t count = identify.U8(0);
  return count == 0xFF ? identify.U16(154) : count;
}

bool IsCachePresent(const Schema::ArrayController& controller) {
  return controller.GetCacheWord() != 0 || controller.IsCacheBoardPresent();
}

std::string GetBatteryStatus(const StructureBytes& cache) {
  const std::uint16_t count = cache.U16(40);
  if (count == 0 || cache.U8(210) == 0) return std::string();
  if (cache.U16(208) != 0) return AC::ATTR_VALUE_BATTERY_STATUS_FAILED;
  if (std::bitset<16>(cache.U16(42)).count() == count) return AC::ATTR_VALUE_BATTERY_STATUS_OK;
  return AC::ATTR_VALUE_BATTERY_STATUS_NOT_FULLY_CHARGED;
}

bool IsVersionBelow(const std::string& version, const std::string& threshold) {
  const std::vector<unsigned long> have = VersionParts(version);
  const std::vector<unsigned long> need = VersionParts(threshold);
  if (have.empty()) return true;
  for (std::size_t i = 0; i < need.size(); ++i) {
    const unsigned long part = i < have.size() ? have[i] : 0;
    if (part != need[i]) return part < need[i];
  }
  return false;
}

void AttributeWriter::CheckOwned([[maybe_unused]] const std::string& name) const {
  assert((!m_group || GroupOwns(*m_group, name)) && "an attribute its group does not list");
}

void AttributeWriter::Set(std::string name, Core::AttributeValue value) {
  CheckOwned(name);
  m_device.SetAttribute(Core::Attribute(std::move(name), std::move(value)));
}

void AttributeWriter::Publish(std::string name, Core::AttributeValue value) {
  CheckOwned(name);
  Operations::PublishAttribute(m_device, Core::Attribute(std::move(name), std::move(value)));
}

std::string AttributeWriter::FlagValue(std::string_view name, bool value) {
  constexpr std::string_view kNamePrefix = "ATTR_NAME_";
  constexpr std::string_view kValuePrefix = "ATTR_VALUE_";
  const std::string_view shortName = name.substr(0, kNamePrefix.size()) == kNamePrefix ? name.substr(kNamePrefix.size()) : name;
  const std::string_view tail = value ? "_TRUE" : "_FALSE";
  std::string flag;
  flag.reserve(kValuePrefix.size() + shortName.size() + tail.size());
  flag.append(kValuePrefix).append(shortName).append(tail);
  return flag;
}

void AttributeWriter::SetFlag(std::string name, bool value) {
  std::string flag = FlagValue(name, value);
  Set(std::move(name), std::move(flag));
}

void AttributeWriter::Remove(const std::string& name) { m_device.RemoveAttribute(name); }

}  // namespace Operations::ControllerInfo
