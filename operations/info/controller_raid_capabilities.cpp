// The capability tree of the controller information read: the RAID levels
// a logical drive on the controller may have and, under each, the stripe
// sizes (KB) that may be chosen, the level's default marked. Built anew at
// every request from what the last read left on the controller.
#include <cstdint>
#include <string>
#include <vector>

#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_features.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/device_finder.h"
#include "operations/framework/device_lookup.h"
#include "operations/info/controller_info_groups.h"

namespace Operations::ControllerInfo {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace Cap = Interface::NIMBMod::Capability;
using Core::AttributeValue;
using CapabilityPtr = Common::shared_ptr<Core::Capability>;

// A controller named in no family rule that still takes the known-family
// sizes.
const char* const kKnownModelOutsideFamilies = AC::ATTR_VALUE_CONTROLLER_NAME_C110;

struct FamilyDefaults {
  std::string raid0 = "256", raid1 = "256", raid10 = "256", raid5 = "32", raid50 = "32", raid6 = "32", raid60 = "32";
  bool knownFamily = false;
  std::uint32_t stripeCap = 512;
};

FamilyDefaults DefaultsFor(const std::string& name, const std::string& family) {
  FamilyDefaults d;
  const auto set = [&d](const char* mirror, const char* r5, const char* r50, const char* r6, const char* r60,
                        std::uint32_t cap) {
    d.raid0 = d.raid1 = d.raid10 = mirror;
    d.raid5 = r5;
    d.raid50 = r50;
    d.raid6 = r6;
    d.raid60 = r60;
    d.knownFamily = true;
    d.stripeCap = cap;
  };
  const auto is = [&family](std::initializer_list<const char*> families) {
    for (const char* f : families)
      if (family == f) return true;
    return false;
  };
  if (name == AC::ATTR_VALUE_CONTROLLER_NAME_CORMIX) {
    set("256", "128", "32", "32", "32", 512);
  } else if (is({AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TORVIK, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KESTO})) {
    set("512", "128", "32", "128", "32", 512);
  } else if (is({AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PELLOR})) {
    set("512", "512", "512", "512", "512", 512);
  } else if (is({AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRISALT, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QUORAL,
                 AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MOLTRA})) {
    set("512", "512", "512", "512", "512", 2048);
  } else if (is({AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_LUMARIS, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ZAMFIR,
                 AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VELTROS}) ||
             name == kKnownModelOutsideFamilies) {
    set("256", "128", "32", "32", "32", 512);
  }
  return d;
}

// A limit counts only as the unsigned 16-bit number the read stores.
std::uint16_t Limit(const Core::Device& controller, const char* name) {
  const AttributeValue value = controller.GetValue(name);
  const Common::Any::ValueInterface* holder = value.GetHolder();
  if (holder == nullptr || holder->type() != typeid(unsigned short)) return 0;
  return static_cast<std::uint16_t>(std::stoul(value.GetText()));
}

CapabilityPtr StringClass(const char* attributeName) {
  return CapabilityPtr(new Core::CapabilityClass(attributeName, Cap::ATTR_VALUE_INSTANCE_TYPE_STRING,
                                                 Cap::ATTR_VALUE_CARDINALITY_SINGLE, Cap::ATTR_VALUE_ACTION_NONE,
                                                 Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED));
}

void AddLevel(Core::Capability& raidClass, const char* level, const std::vector<AttributeValue>& sizes,
              const std::string& defaultSize) {
  CapabilityPtr instance(new Core::CapabilityInstance(level, false, false));
  raidClass.AddChild(instance);
  CapabilityPtr stripeClass = StringClass(LD::ATTR_NAME_STRIPE_SIZE);
  instance->AddChild(stripeClass);
  for (const AttributeValue& size : sizes)
    stripeClass->AddChild(CapabilityPtr(new Core::CapabilityInstance(size, size.GetText() == defaultSize, false)));
}

// 16, 32, 64 ... up to bound (and cap), at most count sizes.
std::vector<AttributeValue> SizeRun(std::uint32_t bound, std::uint32_t cap, std::size_t count) {
  std::vector<AttributeValue> sizes;
  for (std::uint32_t size = 16; size <= bound && size <= cap && sizes.size() < count; size *= 2)
    sizes.push_back(AttributeValue::Of<unsigned int>(size));
  return sizes;
}

std::vector<AttributeValue> FixedSizes(bool withLarge) {
  std::vector<AttributeValue> sizes = {"16", "32", "64", "128"};
  if (withLarge) {
    sizes.push_back("256");
    sizes.push_back("512");
  }
  return sizes;
}

bool Is(const Core::Device& controller, const char* name) {
  return AttributeWriter::HoldsFlag(controller, name, true);
}

}  // namespace

CapabilityPtr BuildRaidCapabilityTree(Common::shared_ptr<Core::Device> device) {
  CapabilityPtr root(new Core::Capability());
  Common::shared_ptr<Core::Device> parent = FindParentController(device);
  if (!parent) return root;
  Core::DeviceFinder finder(parent);
  finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER));
  Common::shared_ptr<Core::Device> found = finder.FindFirst(2);
  auto* controller = dynamic_cast<Schema::ArrayController*>(found.get());
  if (controller == nullptr) return root;

  const FamilyDefaults d = DefaultsFor(controller->GetValueFor(AC::ATTR_NAME_CONTROLLER_NAME),
                                       controller->GetValueFor(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY));
  CapabilityPtr raidClass = StringClass(LD::ATTR_NAME_RAID);
  root->AddChild(raidClass);
  const std::uint16_t mirrorLimit = Limit(*controller, AC::ATTR_NAME_RAID_01_STRIPE_SIZE);
  const bool raid5 = controller->IsRAID5Supported();
  if (mirrorLimit != 0) {
    const std::uint16_t parityLimit = Limit(*controller, AC::ATTR_NAME_RAID_45_STRIPE_SIZE);
    const std::uint16_t raid6Limit = Limit(*controller, AC::ATTR_NAME_RAID_6_STRIPE_SIZE);
    const std::vector<AttributeValue> mirror = SizeRun(mirrorLimit, d.stripeCap, 64);
    const std::vector<AttributeValue> parity = SizeRun(parityLimit, UINT32_MAX, 8);
    const std::vector<AttributeValue> parity6 = SizeRun(raid6Limit, UINT32_MAX, 8);
    const bool voz = controller->IsVOZSupported();
    AddLevel(*raidClass, LD::ATTR_VALUE_RAID_0, mirror, d.raid0);
    AddLevel(*raidClass, LD::ATTR_VALUE_RAID_1, mirror, d.raid1);
    if (voz) AddLevel(*raidClass, LD::ATTR_VALUE_RAID_1VOZ, mirror, d.raid1);
    AddLevel(*raidClass, LD::ATTR_VALUE_RAID_10, mirror, d.raid10);
    if (voz) AddLevel(*raidClass, LD::ATTR_VALUE_RAID_10VOZ, mirror, d.raid10);
    if (!raid5) return root;
    AddLevel(*raidClass, LD::ATTR_VALUE_RAID_5, parity, d.raid5);
    if (Is(*controller, AC::ATTR_NAME_IS_DUD_SUPPORTED)) AddLevel(*raidClass, LD::ATTR_VALUE_RAID_6, parity6, d.raid6);
    if (Is(*controller, AC::ATTR_NAME_RAID_50_ENABLED)) AddLevel(*raidClass, LD::ATTR_VALUE_RAID_50, parity, d.raid50);
    if (Is(*controller, AC::ATTR_NAME_RAID_60_ENABLED)) AddLevel(*raidClass, LD::ATTR_VALUE_RAID_60, parity6, d.raid60);
    return root;
  }
  const std::vector<AttributeValue> all = FixedSizes(true);
  const std::vector<AttributeValue> parity = FixedSizes(d.knownFamily);
  AddLevel(*raidClass, LD::ATTR_VALUE_RAID_0, all, d.raid0);
  AddLevel(*raidClass, LD::ATTR_VALUE_RAID_1, all, d.raid1);
  AddLevel(*raidClass, LD::ATTR_VALUE_RAID_10, all, d.raid10);
  if (!raid5) return root;
  AddLevel(*raidClass, LD::ATTR_VALUE_RAID_5, parity, d.raid5);
  if (Is(*controller, AC::ATTR_NAME_IS_DUD_SUPPORTED)) AddLevel(*raidClass, LD::ATTR_VALUE_RAID_6, parity, d.raid6);
  const bool mpg = Is(*controller, AC::ATTR_NAME_MPG_SUPPORTED);
  if (mpg) AddLevel(*raidClass, LD::ATTR_VALUE_RAID_50, parity, d.raid50);
  if (mpg) AddLevel(*raidClass, LD::ATTR_VALUE_RAID_60, parity, d.raid60);
  return root;
}

}  // namespace Operations::ControllerInfo
