// The parameter tree of WriteMigrateLogicalDrive: for each RAID level the
// controller lists, in its order, the group counts (RAID 50 and 60) and
// strips the logical drive can be migrated to.
//
// A strip is offered when three tests pass: the transformation cache holds
// the least common multiple of the current and the new full stripe; on a
// controller with a safe full-stripe limit, the new full stripe over all
// drives (per group) is within that limit and the cache; and the drive's
// data spread over the new data drives fits the space it holds now plus
// the array's free space.

#include <cstdint>
#include <string>
#include <vector>

#include "common/string_utils.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_details.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "core/attributes/storagemod_logical_drive_values.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/capability_finder.h"
#include "core/global_capability_mask.h"
#include "operations/config/logical_drive_transform_checks.h"
#include "operations/config/parameter_capabilities.h"
#include "operations/config/write_migrate_logical_drive.h"
#include "operations/framework/device_lookup.h"
#include "operations/info/array_geometry.h"
#include "schema/array.h"

namespace Operations {

namespace {

namespace A = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace Cap = Interface::NIMBMod::Capability;
namespace PC = ParameterCapabilities;
using Handle = Common::shared_ptr<Core::Device>;
using CapHandle = Common::shared_ptr<Core::Capability>;

std::uint64_t Number(const std::string& text) { return Common::StringToNumber<unsigned long long>(text); }

bool IsGrouped(const std::string& raid) { return raid == LD::ATTR_VALUE_RAID_50 || raid == LD::ATTR_VALUE_RAID_60; }

bool IsMirrorOrStripe(const std::string& raid) {
  return raid == LD::ATTR_VALUE_RAID_0 || raid == LD::ATTR_VALUE_RAID_1 || raid == LD::ATTR_VALUE_RAID_10 ||
         raid == LD::ATTR_VALUE_RAID_1E;
}

CapHandle FirstClass(const CapHandle& node, const char* attributeName) {
  if (!node) return CapHandle();
  Core::CapabilityFinder finder(node);
  finder.AddCriterion(Core::Attribute(Cap::ATTR_NAME_ATTRIBUTE_NAME, Core::AttributeValue(attributeName)));
  return finder.FindFirst();
}

// What the tests of one tree read.
struct Inputs {
  std::string raid;
  std::string stripeText;
  std::uint16_t stripe = 0;
  std::uint8_t groups = 0;
  std::uint16_t drives = 0;
  std::uint64_t usable = 0;
  std::uint64_t available = 0;
  std::uint64_t currentFullStripe = 0;
  std::uint32_t cache = 0;
  bool fullStripeLimited = false;
  std::uint64_t fullStripeLimit = 0;
  bool raid0Refused = false;
};

struct Strip {
  std::string text;
  bool controllerDefault = false;
};

struct GroupChoice {
  std::uint8_t groups = 0;
  std::vector<Strip> strips;
};

// The strips of level on the inputs' drives with groups parity groups
// that pass the three tests.
std::vector<Strip> PassingStrips(const Inputs& in, const std::string& level, std::uint8_t groups,
                                 std::uint16_t dataDrives, const CapHandle& controllerStrips) {
  std::vector<Strip> strips;
  if (!controllerStrips) return strips;
  for (auto it = controllerStrips->Begin(); it != controllerStrips->End(); ++it) {
    const std::string text = (*it)->GetValueFor(LD::ATTR_NAME_STRIPE_SIZE);
    const std::uint16_t strip = Common::StringToNumber<unsigned short>(text);
    const std::uint64_t full = std::uint64_t{strip} * dataDrives;
    if (std::uint64_t{in.cache} < LeastCommonMultiple(in.currentFullStripe, full)) continue;
    if (in.fullStripeLimited && !IsMirrorOrStripe(level)) {
      const std::uint64_t divisor = IsGrouped(level) ? groups
                                    : (level == LD::ATTR_VALUE_RAID_51 || level == LD::ATTR_VALUE_RAID_61) ? 2
                                                                                                          : 1;
      if (divisor != 0 && std::uint64_t{strip} * in.drives / divisor > in.fullStripeLimit) continue;
    }
    if (in.usable / dataDrives * in.drives > in.available) continue;
    strips.push_back(Strip{text, (*it)->HasAttribute(Cap::ATTR_NAME_DEFAULT_VALUE)});
  }
  return strips;
}

// The strip class of one choice: under the drive's own level its current
// strip is the default, else the controller's default, else the last.
// Taking the controller's default under the drive's own level would
// re-lay a strip the user never named: "ld 1 modify numberparitygroups=4"
// on a RAID 50 drive of 32 KiB strips comes with strip "default" and would
// move the drive to 128 KiB strips.
CapHandle StripClass(const Inputs& in, bool ownLevel, const std::vector<Strip>& strips) {
  std::size_t chosen = strips.size() - 1;
  bool decided = false;
  if (ownLevel) {
    for (std::size_t i = 0; i < strips.size() && !decided; ++i)
      if (strips[i].text == in.stripeText) chosen = i, decided = true;
  }
  for (std::size_t i = 0; i < strips.size() && !decided; ++i)
    if (strips[i].controllerDefault) chosen = i, decided = true;
  const CapHandle strip = PC::ListParameter(LD::ATTR_NAME_STRIPE_SIZE);
  for (std::size_t i = 0; i < strips.size(); ++i)
    PC::AddValue(strip, strips[i].text, i == chosen, ownLevel && strips[i].text == in.stripeText);
  return strip;
}

void AddParityOptions(const Handle& drive, const CapHandle& level) {
  struct Option {
    const char* name;
    std::vector<const char*> values;
    std::size_t byDefault;
  };
  const Option options[] = {
      {LD::ATTR_NAME_PARITY_DISTRIBUTION,
       {LD::ATTR_VALUE_PARITY_DISTRIBUTION_LEFT_ASYMMETRIC, LD::ATTR_VALUE_PARITY_DISTRIBUTION_RIGHT_ASYMMETRIC,
        LD::ATTR_VALUE_PARITY_DISTRIBUTION_LEFT_SYMMETRIC, LD::ATTR_VALUE_PARITY_DISTRIBUTION_RIGHT_SYMMETRIC},
       0},
      {LD::ATTR_NAME_PARITY_SHIFT,
       {LD::ATTR_VALUE_PARITY_SHIFT_EVERY_STRIPE, LD::ATTR_VALUE_PARITY_SHIFT_EVERY_16_STRIPES,
        LD::ATTR_VALUE_PARITY_SHIFT_NEVER},
       1},
  };
  for (const Option& option : options) {
    const CapHandle parameter = PC::ListParameter(option.name);
    const std::string current = drive->GetValueFor(option.name);
    for (std::size_t i = 0; i < option.values.size(); ++i)
      PC::AddValue(parameter, option.values[i], i == option.byDefault, current == option.values[i]);
    level->AddChild(parameter);
  }
}

// The offer of one controller level; empty when nothing of it passes.
CapHandle LevelOffer(const Inputs& in, const Handle& drive, const CapHandle& entry) {
  const std::string level = entry->GetValueFor(LD::ATTR_NAME_RAID);
  const bool grouped = IsGrouped(level);
  if (level == LD::ATTR_VALUE_RAID_0 && in.raid0Refused) return CapHandle();
  const CapHandle controllerStrips = FirstClass(entry, LD::ATTR_NAME_STRIPE_SIZE);
  std::vector<GroupChoice> choices;
  for (unsigned g = grouped ? 2 : 0; g < in.drives && g != 255; ++g) {
    unsigned short data = 0;
    // A valid level always has data drives; the 0 guard keeps the space
    // test from dividing by zero.
    if (Schema::LogicalDrive::ComputeParityGroups(level, in.drives, static_cast<unsigned char>(g), data) && data != 0) {
      std::vector<Strip> strips = PassingStrips(in, level, static_cast<std::uint8_t>(g), data, controllerStrips);
      if (!strips.empty()) choices.push_back(GroupChoice{static_cast<std::uint8_t>(g), std::move(strips)});
    }
    if (!grouped) break;
  }
  if (choices.empty()) return CapHandle();
  const bool ownLevel = level == in.raid;
  const CapHandle instance(new Core::CapabilityInstance(Core::AttributeValue(level), false, ownLevel));
  if (!grouped) {
    instance->AddChild(StripClass(in, ownLevel, choices.front().strips));
  } else {
    // Under the drive's own level its current group count is the
    // default: the smallest would re-lay groups the user never named
    // ("ld 1 modify ss=32" on a RAID 50 of 3 groups comes with the group
    // count "default" and would go to 2 groups).
    std::size_t chosen = 0;
    for (std::size_t i = 0; ownLevel && i < choices.size(); ++i)
      if (choices[i].groups == in.groups) chosen = i;
    const CapHandle groups = PC::ListParameter(LD::ATTR_NAME_PARITY_GROUP_COUNT);
    for (std::size_t i = 0; i < choices.size(); ++i) {
      const CapHandle count(new Core::CapabilityInstance(Core::AttributeValue(std::to_string(choices[i].groups)),
                                                         i == chosen, ownLevel && choices[i].groups == in.groups));
      count->AddChild(StripClass(in, ownLevel, choices[i].strips));
      groups->AddChild(count);
    }
    instance->AddChild(groups);
  }
  if (Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableExperimental && !IsMirrorOrStripe(level))
    AddParityOptions(drive, instance);
  return instance;
}

}  // namespace

CapHandle WriteMigrateLogicalDrive::pCapabilitiesImpl(Handle device) {
  CapHandle root(new Core::Capability());
  const Handle array = device ? FindArrayOfLogicalDrive(device) : Handle();
  Schema::Array* arrayDevice = array ? dynamic_cast<Schema::Array*>(array.get()) : nullptr;
  const Handle controller = array ? FindParentArrayController(array) : Handle();
  if (arrayDevice == nullptr || !controller) return root;

  Inputs in;
  in.raid = device->GetValueFor(LD::ATTR_NAME_RAID);
  in.stripeText = device->GetValueFor(LD::ATTR_NAME_STRIPE_SIZE);
  in.stripe = Common::StringToNumber<unsigned short>(in.stripeText);
  in.groups = device->HasAttribute(LD::ATTR_NAME_PARITY_GROUP_COUNT)
                  ? Common::StringToNumber<unsigned char>(device->GetValueFor(LD::ATTR_NAME_PARITY_GROUP_COUNT))
                  : 0;
  in.drives = static_cast<std::uint16_t>(arrayDevice->GetDataDriveMap().CountDrives());
  in.usable = Number(device->GetValueFor(LD::ATTR_NAME_USEABLE_BLOCKS));
  in.available = Number(device->GetValueFor(LD::ATTR_NAME_TOTAL_BLOCKS)) + Number(array->GetValueFor(A::ATTR_NAME_FREE_BLOCKS));
  // Nothing to lay out on, or no room at all: nothing is offered.
  if (in.available == 0 || in.drives == 0) return root;
  // A current level the drives cannot form (RAID 1E, or RAID 5 on a map of
  // two drives) has no data drives: its full stripe counts as 0.
  unsigned short currentData = 0;
  if (!Schema::LogicalDrive::ComputeParityGroups(in.raid, in.drives, in.groups, currentData)) currentData = 0;
  in.currentFullStripe = std::uint64_t{in.stripe} * currentData;
  in.cache = static_cast<std::uint32_t>(Common::StringToNumber<int>(controller->GetValueFor(AC::ATTR_NAME_TRANSFORMATION_CACHE_SIZE)));
  in.fullStripeLimited = controller->HasAttribute(AC::ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE);
  const std::uint64_t maxSafe = Number(controller->GetValueFor(AC::ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE));
  const std::uint64_t cache64 = Number(controller->GetValueFor(AC::ATTR_NAME_TRANSFORMATION_CACHE_SIZE));
  in.fullStripeLimit = cache64 < maxSafe ? cache64 : maxSafe;
  in.raid0Refused =
      controller->HasAttributeAndIs(AC::ATTR_NAME_ROAMING_SPARES_SUPPORTED, AC::ATTR_VALUE_ROAMING_SPARES_SUPPORTED_TRUE) &&
      arrayDevice->GetSpareRebuildMode() == 1 &&
      !controller->HasAttributeAndIs(AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD, AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED);

  // The controller's levels and strips; a controller that lists none
  // offers nothing.
  CapHandle levels;
  if (controller->HasOperation(AC::OPERATION_READ_ARRAY_CONTROLLER_INFO)) {
    const Common::shared_ptr<Core::DeviceOperation> info = controller->GetOperation(AC::OPERATION_READ_ARRAY_CONTROLLER_INFO);
    if (info) levels = FirstClass(info->GetCapabilities(controller), LD::ATTR_NAME_RAID);
  }
  if (!levels) return root;
  const CapHandle raidClass = PC::ListParameter(LD::ATTR_NAME_RAID);
  CapHandle last;
  for (auto it = levels->Begin(); it != levels->End(); ++it) {
    const CapHandle offer = LevelOffer(in, device, *it);
    if (!offer) continue;
    raidClass->AddChild(offer);
    last = offer;
  }
  if (!last) return root;
  last->SetAttribute(Core::Attribute(Cap::ATTR_NAME_DEFAULT_VALUE, Core::AttributeValue(Cap::ATTR_VALUE_DEFAULT_VALUE_TRUE)));
  root->AddChild(raidClass);
  return root;
}

}  // namespace Operations
