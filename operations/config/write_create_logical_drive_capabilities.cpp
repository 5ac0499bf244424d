// The capability tree of WriteCreateLogicalDrive: every parameter a new
// logical drive on one array may take. Each RAID level the controller
// lists and the array's data drives allow carries its strip sizes (RAID 50
// and 60 below their parity-group counts), each strip size the geometries
// whose largest drive reaches the geometry's minimum, and each geometry its
// size and volume-count limits. Around the levels come visibility,
// re-enumeration, plaintext volumes, overprovisioning, the array
// accelerator and the name.
//
// The largest size of a geometry is computed with the array's largest
// parity stripe size (GetMaxParityStripeSize), the same for every strip
// choice, not with the strip size of the choice it hangs under.

#include <cstdint>
#include <string>

#include "common/string_utils.h"
#include "common/name_lists.h"
#include "core/attributes/configmod_create_logical_drive.h"
#include "core/attributes/configmod_encryption_accounts.h"
#include "core/attributes/encryption_role_capabilities.h"
#include "core/attributes/configmod_logical_drive.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/encryption_setup.h"
#include "core/attributes/storagemod_array_controller_encryption.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_details.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/capability_finder.h"
#include "core/global_capability_mask.h"
#include "operations/config/parameter_capabilities.h"
#include "operations/config/write_create_logical_drive.h"
#include "operations/encryption/encryption.h"
#include "operations/framework/device_lookup.h"
#include "schema/logical_drive.h"

namespace Operations {

namespace {

namespace A = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace Config = Interface::ConfigMod::LogicalDrive;
namespace Enc = Interface::ConfigMod::ArrayController;
namespace Cap = Interface::NIMBMod::Capability;
namespace PC = ParameterCapabilities;
using CapabilityPtr = Common::shared_ptr<Core::Capability>;
using Masks = Interface::StorageMod::GlobalCapabilityMaskClass;

bool IsGrouped(const std::string& level) { return Common::IsOneOf(level, {LD::ATTR_VALUE_RAID_50, LD::ATTR_VALUE_RAID_60}); }

bool IsParityLevel(const std::string& level) {
  return Common::IsOneOf(level, {LD::ATTR_VALUE_RAID_5, LD::ATTR_VALUE_RAID_50, LD::ATTR_VALUE_RAID_51, LD::ATTR_VALUE_RAID_6,
                         LD::ATTR_VALUE_RAID_60, LD::ATTR_VALUE_RAID_61});
}

// Levels whose full stripe the controller's safe limit does not bound.
bool IsMirrorOrStripe(const std::string& level) {
  return Common::IsOneOf(level, {LD::ATTR_VALUE_RAID_0, LD::ATTR_VALUE_RAID_1, LD::ATTR_VALUE_RAID_10, LD::ATTR_VALUE_RAID_1E,
                         LD::ATTR_VALUE_RAID_1VOZ, LD::ATTR_VALUE_RAID_10VOZ});
}

std::uint64_t Number(const std::string& text) { return Common::StringToNumber<unsigned long long>(text); }

bool IsTrue(const Core::Device& device, const char* name, const char* trueValue) {
  return device.HasAttributeAndIs(name, trueValue);
}

CapabilityPtr Instance(const std::string& value, bool isDefault, bool isCurrent = false) {
  return CapabilityPtr(new Core::CapabilityInstance(Core::AttributeValue(value), isDefault, isCurrent));
}

void MarkDefault(const CapabilityPtr& instance) {
  instance->SetAttribute(Core::Attribute(Cap::ATTR_NAME_DEFAULT_VALUE, Core::AttributeValue(Cap::ATTR_VALUE_DEFAULT_VALUE_TRUE)));
}

bool IsMarkedDefault(const CapabilityPtr& instance) {
  return instance->HasAttributeAndIs(Cap::ATTR_NAME_DEFAULT_VALUE, Cap::ATTR_VALUE_DEFAULT_VALUE_TRUE);
}

CapabilityPtr FirstChildClass(const CapabilityPtr& node, const char* attributeName) {
  if (!node) return CapabilityPtr();
  Core::CapabilityFinder finder(node);
  finder.AddCriterion(Core::Attribute(Cap::ATTR_NAME_ATTRIBUTE_NAME, Core::AttributeValue(attributeName)));
  return finder.FindFirst();
}

// What every class of one run reads.
struct Context {
  Common::shared_ptr<Core::Device> arrayHandle;
  Core::Device* controller = nullptr;  // the array controller above the array
  std::uint16_t dataDrives = 0;        // drives in the array's data-drive map
  std::uint16_t blockSize = 512;
  std::uint64_t freeBlocks = 0;
  bool rapidParity = false;
  bool overprovisioning = false;
  bool largeLogicalDrives = false;
  // The size rule's strip: the controller's largest parity stripe size,
  // the same for every strip choice.
  std::uint16_t maxParityStripe = 512;
};

// One geometry of a strip size.
struct Geometry {
  const char* sectors;
  std::uint64_t minimum;
};
constexpr Geometry k63Sectors{"63", 32130};
constexpr Geometry k32Sectors{"32", 32640};

// How many logical drives of the minimum size fit in maximum, the first
// ones on aligned starts, bounded by the controller's free logical-drive
// slots. An alignment below one block counts as one block. A controller
// already beyond its limit has no free slot: the difference taken as it
// is would wrap, and 5 drives on a limit of 2 would offer thousands more.
std::uint64_t VolumeMaximum(std::uint64_t maximum, std::uint64_t minimum, std::uint64_t alignmentBlocks,
                            std::uint64_t maxLogicalDrives, std::uint64_t existing) {
  const std::uint64_t a = alignmentBlocks == 0 ? 1 : alignmentBlocks;
  std::uint64_t q = 0;
  if (minimum % a == 0) {
    q = maximum / minimum;
  } else {
    const std::uint64_t step = a + minimum - minimum % a;
    q = maximum / step;
    if (maximum >= q * step + minimum) ++q;
  }
  const std::uint64_t slots = maxLogicalDrives > existing ? maxLogicalDrives - existing : 0;
  return q < slots ? q : slots;
}

// Adds the geometry to sectorsClass with its size and volume classes when
// its largest drive reaches the geometry's minimum.
bool AddGeometry(const Context& c, const Geometry& g, std::uint16_t strip, std::uint16_t dataDriveWorth,
                 const CapabilityPtr& sectorsClass) {
  std::uint64_t maximum = 0;
  const unsigned char sectors = static_cast<unsigned char>(Number(g.sectors));
  Schema::LogicalDrive::ComputeMaxSize(c.largeLogicalDrives, true, false, c.freeBlocks, sectors, strip, c.dataDrives,
                                       dataDriveWorth, maximum, false);
  if (maximum < g.minimum) return false;
  const CapabilityPtr geometry = Instance(g.sectors, true);
  sectorsClass->AddChild(geometry);
  const CapabilityPtr size = PC::Parameter(LD::ATTR_NAME_USEABLE_BLOCKS, Cap::ATTR_VALUE_INSTANCE_TYPE_BLOCK,
                                           Cap::ATTR_VALUE_INSTANCE_RANGE_OPEN);
  PC::SetLimits(size, std::to_string(g.minimum), std::to_string(maximum));
  geometry->AddChild(size);
  size->AddChild(Instance(std::to_string(maximum), true));
  if (Masks::m_EnableOZTMasking) return true;
  const std::uint64_t alignment = Number(c.arrayHandle->GetValueFor(A::ATTR_NAME_ALIGNMENT_SIZE)) / c.blockSize;
  const std::uint64_t volumes =
      VolumeMaximum(maximum, g.minimum, alignment, Number(c.controller->GetValueFor(AC::ATTR_NAME_MAX_LOGICAL_VOLUMES)),
                    Number(c.controller->GetValueFor(AC::ATTR_NAME_LOGICAL_DRIVE_COUNT)));
  const CapabilityPtr count = PC::Parameter(Config::ATTR_NAME_VOLUMES_TO_CREATE, Cap::ATTR_VALUE_INSTANCE_TYPE_BLOCK,
                                            Cap::ATTR_VALUE_INSTANCE_RANGE_OPEN);
  PC::SetLimits(count, "1", std::to_string(volumes));
  geometry->AddChild(count);
  count->AddChild(Instance("1", true));
  const CapabilityPtr modifier = PC::ListParameter(Config::ATTR_NAME_USEABLE_BLOCKS_MODIFIER);
  geometry->AddChild(modifier);
  modifier->AddChild(Instance(Config::ATTR_VALUE_USEABLE_BLOCKS_MODIFIER_TOTAL, true));
  modifier->AddChild(Instance(Config::ATTR_VALUE_USEABLE_BLOCKS_MODIFIER_PER_VOLUME, false));
  return true;
}

// The strip sizes of one pass (a level, for RAID 50 and 60 with one group
// count) that pass the full-stripe limit and hold a geometry.
CapabilityPtr StripSizes(const Context& c, const std::string& level, std::uint8_t groups, std::uint16_t dataDriveWorth,
                         const CapabilityPtr& controllerStrips) {
  const CapabilityPtr strips = PC::ListParameter(LD::ATTR_NAME_STRIPE_SIZE);
  if (!controllerStrips) return strips;
  const bool limited = c.controller->HasAttribute(AC::ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE) && !IsMirrorOrStripe(level);
  const std::uint64_t limit = Number(c.controller->GetValueFor(AC::ATTR_NAME_MAX_SAFE_FULL_STRIPE_SIZE));
  for (Core::Capability::Iterator it = controllerStrips->Begin(); it != controllerStrips->End(); ++it) {
    const std::string text = (*it)->GetValueFor(LD::ATTR_NAME_STRIPE_SIZE);
    const std::uint16_t strip = Common::StringToNumber<unsigned short>(text);
    if (limited) {
      const std::uint64_t divisor = Common::IsOneOf(level, {LD::ATTR_VALUE_RAID_51, LD::ATTR_VALUE_RAID_61}) ? 2
                                    : IsGrouped(level)                                                ? groups
                                                                                                      : 1;
      const std::uint64_t full = (std::uint64_t{c.dataDrives} * strip) / (divisor == 0 ? 1 : divisor);
      if (limit < full) continue;
    }
    const CapabilityPtr instance = Instance(text, (*it)->HasAttribute(Cap::ATTR_NAME_DEFAULT_VALUE));
    const CapabilityPtr sectors = PC::ListParameter(LD::ATTR_NAME_SECTORS);
    const bool with63 = AddGeometry(c, k63Sectors, c.maxParityStripe, dataDriveWorth, sectors);
    const bool with32 = AddGeometry(c, k32Sectors, c.maxParityStripe, dataDriveWorth, sectors);
    if (!with63 && !with32) continue;
    if (with63 && with32) {
      // "32" is the default whenever it is offered.
      const CapabilityPtr first = *sectors->Begin();
      first->RemoveAttribute(Cap::ATTR_NAME_DEFAULT_VALUE);
    }
    instance->AddChild(sectors);
    strips->AddChild(instance);
  }
  return strips;
}

void AddParityOptions(const Context& c, const std::string& level, const CapabilityPtr& levelInstance, bool offered) {
  if (!IsParityLevel(level)) return;
  if (offered && c.rapidParity) {
    const CapabilityPtr method = PC::ListParameter(LD::ATTR_NAME_PARITY_INITIALIZATION_METHOD);
    levelInstance->AddChild(method);
    method->AddChild(Instance(LD::ATTR_VALUE_PARITY_INITIALIZATION_METHOD_DEFAULT, true));
    method->AddChild(Instance(LD::ATTR_VALUE_PARITY_INITIALIZATION_METHOD_RAPID, false));
  }
  if (!offered || !Masks::m_EnableExperimental) return;
  const CapabilityPtr distribution = PC::ListParameter(LD::ATTR_NAME_PARITY_DISTRIBUTION);
  levelInstance->AddChild(distribution);
  distribution->AddChild(Instance(LD::ATTR_VALUE_PARITY_DISTRIBUTION_LEFT_ASYMMETRIC, true));
  distribution->AddChild(Instance(LD::ATTR_VALUE_PARITY_DISTRIBUTION_RIGHT_ASYMMETRIC, false));
  distribution->AddChild(Instance(LD::ATTR_VALUE_PARITY_DISTRIBUTION_LEFT_SYMMETRIC, false));
  distribution->AddChild(Instance(LD::ATTR_VALUE_PARITY_DISTRIBUTION_RIGHT_SYMMETRIC, false));
  const CapabilityPtr shift = PC::ListParameter(LD::ATTR_NAME_PARITY_SHIFT);
  levelInstance->AddChild(shift);
  shift->AddChild(Instance(LD::ATTR_VALUE_PARITY_SHIFT_EVERY_STRIPE, false));
  shift->AddChild(Instance(LD::ATTR_VALUE_PARITY_SHIFT_EVERY_16_STRIPES, true));
  shift->AddChild(Instance(LD::ATTR_VALUE_PARITY_SHIFT_NEVER, false));
}

void ApplyStripDefault(const CapabilityPtr& strips) {
  CapabilityPtr last;
  for (Core::Capability::Iterator it = strips->Begin(); it != strips->End(); ++it) {
    if (IsMarkedDefault(*it)) return;
    last = *it;
  }
  if (last) MarkDefault(last);
}

// RAID 0 is not offered where a spare roams to it without predictive
// spare rebuild.
bool RaidZeroBarred(const Context& c) {
  Schema::Array* array = dynamic_cast<Schema::Array*>(c.arrayHandle.get());
  return IsTrue(*c.controller, AC::ATTR_NAME_ROAMING_SPARES_SUPPORTED, AC::ATTR_VALUE_ROAMING_SPARES_SUPPORTED_TRUE) &&
         array != nullptr && array->GetSpareRebuildMode() == 1 &&
         !IsTrue(*c.controller, AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD, AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED);
}

void AddLevel(const Context& c, const CapabilityPtr& controllerLevel, const CapabilityPtr& raidClass) {
  const std::string level = controllerLevel->GetValueFor(LD::ATTR_NAME_RAID);
  if (level == LD::ATTR_VALUE_RAID_0 && RaidZeroBarred(c)) return;
  const CapabilityPtr controllerStrips = FirstChildClass(controllerLevel, LD::ATTR_NAME_STRIPE_SIZE);
  const bool grouped = IsGrouped(level);
  CapabilityPtr groupClass;
  // Every level but RAID 50 and 60 has one pass, with no group count.
  const unsigned int first = grouped ? 2 : 0;
  const unsigned int last = grouped ? (c.dataDrives > 255 ? 254u : c.dataDrives - 1u) : 0;
  for (unsigned int count = first; count <= last; ++count) {
    const std::uint8_t groups = static_cast<std::uint8_t>(count);
    unsigned short worth = 0;
    if (!Schema::LogicalDrive::ComputeParityGroups(level, c.dataDrives, groups, worth) || worth == 0) continue;
    const CapabilityPtr levelInstance = Instance(level, false);
    const CapabilityPtr strips = StripSizes(c, level, groups, worth, controllerStrips);
    const bool offered = strips->Begin() != strips->End();
    if (offered) {
      if (grouped) {
        const bool firstCount = !groupClass;
        if (!groupClass) groupClass = PC::ListParameter(LD::ATTR_NAME_PARITY_GROUP_COUNT);
        const CapabilityPtr countInstance = Instance(std::to_string(count), firstCount);
        countInstance->AddChild(strips);
        groupClass->AddChild(countInstance);
        levelInstance->AddChild(groupClass);
      } else {
        levelInstance->AddChild(strips);
      }
      raidClass->AddChild(levelInstance);
      ApplyStripDefault(strips);
    }
    AddParityOptions(c, level, levelInstance, offered);
  }
}

void AddPlaintextVolume(const Context& c, const CapabilityPtr& root) {
  const Core::Device& controller = *c.controller;
  if (IsTrue(controller, AC::ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE, AC::ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_TRUE)) return;
  if (!IsTrue(controller, AC::ATTR_NAME_ENCRYPTION_ENABLED, AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE) ||
      !IsTrue(controller, AC::ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED, AC::ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE))
    return;
  Encryption encryption(FindParentArrayController(c.arrayHandle));
  const bool loginForm = !encryption.IsLoggedIn() || !encryption.IsLoginValid();
  // The role capability bit of `ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_SET_REKEY`.
  if (!loginForm && !encryption.HasRoleCapability(Enc::kCapabilityCanSetRekey)) return;
  const CapabilityPtr plaintext = PC::ListParameter(LD::ATTR_NAME_ENCRYPTION_CREATE_PLAINTEXT_VOLUME);
  root->AddChild(plaintext);
  const CapabilityPtr yes = Instance(LD::ATTR_VALUE_ENCRYPTION_CREATE_PLAINTEXT_VOLUME_TRUE, false);
  plaintext->AddChild(yes);
  plaintext->AddChild(Instance(LD::ATTR_VALUE_ENCRYPTION_CREATE_PLAINTEXT_VOLUME_FALSE, true));
  if (!loginForm) return;
  if (c.controller->IsTrue(AC::ATTR_NAME_ENCRYPTION_USER_PASSWORD_SET)) {
    const CapabilityPtr role = PC::ListParameter(Enc::ATTR_NAME_ENCRYPTION_MYROLE);
    yes->AddChild(role);
    role->AddChild(Instance(Enc::ATTR_VALUE_ENCRYPTION_MYROLE_CRYPTO, true));
    role->AddChild(Instance(Enc::ATTR_VALUE_ENCRYPTION_MYROLE_USER, false));
  }
  const CapabilityPtr password = PC::Parameter(LD::ATTR_NAME_ENCRYPTION_PASSWORD, Cap::ATTR_VALUE_INSTANCE_TYPE_STRING,
                                               Cap::ATTR_VALUE_INSTANCE_RANGE_OPEN);
  PC::SetLimits(password, "8", "16");
  yes->AddChild(password);
  password->AddChild(Instance("", false));
}

void AddTail(const Context& c, const CapabilityPtr& root) {
  const Core::Device& controller = *c.controller;
  if (c.overprovisioning) {
    const CapabilityPtr op = PC::ListParameter(LD::ATTR_NAME_OVERPROVISIONING_OPTIMIZATION_ENABLED);
    root->AddChild(op);
    op->AddChild(Instance(LD::ATTR_VALUE_OVERPROVISIONING_OPTIMIZATION_ENABLED_TRUE, false));
    op->AddChild(Instance(LD::ATTR_VALUE_OVERPROVISIONING_OPTIMIZATION_ENABLED_FALSE, true, true));
  }
  const bool cacheUsable =
      IsTrue(controller, AC::ATTR_NAME_CACHE_BOARD_PRESENT, AC::ATTR_VALUE_CACHE_BOARD_PRESENT_TRUE) &&
      !IsTrue(controller, AC::ATTR_NAME_CACHE_DISABLED, AC::ATTR_VALUE_CACHE_DISABLED_TRUE) &&
      !controller.HasAttributeAndIs(AC::ATTR_NAME_CACHE_STATE, AC::ATTR_VALUE_CACHE_STATE_DISABLED_BATTERY_WAS_HOT_REMOVED);
  const std::string family = controller.GetValueFor(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY);
  const bool familyCache = (family == AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TORVIK ||
                            family == AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KESTO) &&
                           controller.GetValueFor(AC::ATTR_NAME_CACHE_SIZE_TOTAL_NON_BBBWC) != "0";
  if (!WriteCreateLogicalDrive::IsAcceleratedPathArray(*c.arrayHandle) && (cacheUsable || familyCache)) {
    const CapabilityPtr accelerator = PC::ListParameter(LD::ATTR_NAME_ARRAY_ACCELERATOR);
    root->AddChild(accelerator);
    accelerator->AddChild(Instance(LD::ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED, true));
    accelerator->AddChild(Instance(LD::ATTR_VALUE_ARRAY_ACCELERATOR_DISABLED, false));
  }
  const CapabilityPtr name = PC::Parameter(LD::ATTR_NAME_LOGICAL_DRIVE_NAME, Cap::ATTR_VALUE_INSTANCE_TYPE_STRING,
                                           Cap::ATTR_VALUE_INSTANCE_RANGE_OPEN);
  PC::SetLimits(name, "0", "64");
  root->AddChild(name);
  name->AddChild(Instance("", true, true));
}

}  // namespace

Common::shared_ptr<Core::Capability> WriteCreateLogicalDrive::pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) {
  const CapabilityPtr root(new Core::Capability());
  if (!Masks::m_EnableOZTMasking) {
    const CapabilityPtr reenumerate = PC::ListParameter(LD::ATTR_NAME_AUTO_REENUMERATE);
    root->AddChild(reenumerate);
    reenumerate->AddChild(Instance("YES", false));
    reenumerate->AddChild(Instance("NO", true));
    const CapabilityPtr visible = PC::ListParameter(Config::ATTR_NAME_VOLUME_VISIBLE);
    root->AddChild(visible);
    visible->AddChild(Instance(Config::ATTR_VALUE_VOLUME_VISIBLE_TRUE, true));
    visible->AddChild(Instance(Config::ATTR_VALUE_VOLUME_VISIBLE_FALSE, false));
  }
  Schema::Array* array = dynamic_cast<Schema::Array*>(device.get());
  const Common::shared_ptr<Core::Device> controllerHandle = FindParentArrayController(device);
  if (array == nullptr || !controllerHandle) return root;
  Context c;
  c.arrayHandle = device;
  c.controller = controllerHandle.get();
  c.dataDrives = static_cast<std::uint16_t>(array->GetDataDriveMap().CountDrives());
  const std::uint16_t blockSize = Common::StringToNumber<unsigned short>(device->GetValueFor(A::ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE));
  c.blockSize = blockSize == 0 ? 512 : blockSize;
  c.freeBlocks = Number(device->GetValueFor(A::ATTR_NAME_FREE_BLOCKS));
  c.rapidParity = IsRapidParityInitializationUsable(*device, *c.controller);
  std::uint8_t unused = 0;
  c.overprovisioning = IsOverprovisioningUsable(*device, *c.controller, unused);
  const Schema::ArrayController* typed = dynamic_cast<const Schema::ArrayController*>(c.controller);
  c.largeLogicalDrives = typed != nullptr && typed->IsLargeLogicalDriveSupported();
  c.maxParityStripe = Schema::LogicalDrive::GetMaxParityStripeSize(c.arrayHandle);
  // No data drives: no level can be offered (and nothing is divided by 0).
  if (c.dataDrives == 0) return root;

  CapabilityPtr controllerLevels;
  if (c.controller->HasOperation(AC::OPERATION_READ_ARRAY_CONTROLLER_INFO)) {
    const Common::shared_ptr<Core::DeviceOperation> info = c.controller->GetOperation(AC::OPERATION_READ_ARRAY_CONTROLLER_INFO);
    if (info) controllerLevels = FirstChildClass(info->GetCapabilities(controllerHandle), LD::ATTR_NAME_RAID);
  }
  const CapabilityPtr raidClass = PC::ListParameter(LD::ATTR_NAME_RAID);
  if (controllerLevels) {
    for (Core::Capability::Iterator it = controllerLevels->Begin(); it != controllerLevels->End(); ++it)
      AddLevel(c, *it, raidClass);
  }
  if (raidClass->Begin() == raidClass->End()) return root;
  AddPlaintextVolume(c, root);
  root->AddChild(raidClass);
  CapabilityPtr lastLevel;
  for (Core::Capability::Iterator it = raidClass->Begin(); it != raidClass->End(); ++it) lastLevel = *it;
  MarkDefault(lastLevel);
  AddTail(c, root);
  return root;
}

}  // namespace Operations
