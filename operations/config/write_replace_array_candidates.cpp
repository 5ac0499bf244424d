// The parameter tree of WriteReplaceArray: where an array's logical drives
// could go. Below ATTR_NAME_REPLACE_TYPE, the existing-array choice holds
// the empty arrays of as many data drives with room for the logical
// drives; the new-array choice holds, per drive group with at least as
// many usable unassigned drives as the array has data drives, that group's
// drives (exactly that many to be chosen). A tree with neither carries the
// reason on its root. It sends nothing and changes no device; a plan it
// asks for to size an aligned target is released again.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "command/protocol_devices.h"
#include "common/string_utils.h"
#include "core/attributes/configmod_array_move.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_physical_drive_status.h"
#include "core/device_finder.h"
#include "operations/config/array_change_frame.h"
#include "operations/config/array_drive_change.h"
#include "operations/config/array_move_support.h"
#include "operations/config/drive_status_rules.h"
#include "operations/config/drive_suitability.h"
#include "operations/config/new_array_drive_offer.h"
#include "operations/config/parameter_capabilities.h"
#include "operations/config/virtual_array_factory.h"
#include "operations/config/write_replace_array.h"
#include "operations/framework/creation_filters.h"
#include "operations/framework/device_lookup.h"
#include "schema/array.h"

namespace Operations {

namespace {

using namespace ArrayChangeFrame;
namespace Move = ArrayMove;

std::uint64_t Number(const Core::Device& device, const char* name) {
  return Common::StringToNumber<unsigned long long>(device.GetValueFor(name));
}

CapHandle Class(const char* name, const char* instanceType, const char* cardinality, const char* action) {
  return CapHandle(new Core::CapabilityClass(Core::AttributeValue(name), Core::AttributeValue(instanceType),
                                             Core::AttributeValue(cardinality), Core::AttributeValue(action),
                                             Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
}

// The drive groups in the order they are offered.
const char* const kGroups[] = {PD::ATTR_VALUE_INTERFACE_SAS_SSD, PD::ATTR_VALUE_INTERFACE_SAS,
                               PD::ATTR_VALUE_INTERFACE_SAS_SMR_DM, PD::ATTR_VALUE_INTERFACE_SATA_SSD,
                               PD::ATTR_VALUE_INTERFACE_SATA, PD::ATTR_VALUE_INTERFACE_SATA_SMR_DM};

// What the array's logical drives take: the blocks used on each drive, the
// logical blocks in all and whether one of them is RAID 0.
struct Needs {
  std::uint16_t drives = 0;
  std::uint64_t perDrive = 0;
  std::uint64_t logicalBlocks = 0;
  bool raid0 = false;
};

Needs NeedsOf(const Handle& array) {
  Needs needs;
  needs.drives = Move::DataDriveCount(array);
  needs.perDrive = GetRequiredBlocksPerDrive(array);
  for (const Handle& drive : FindLogicalDrives(array)) {
    needs.logicalBlocks += Number(*drive, LD::ATTR_NAME_TOTAL_BLOCKS);
    needs.raid0 = needs.raid0 || drive->HasAttributeAndIs(LD::ATTR_NAME_RAID, LD::ATTR_VALUE_RAID_0);
  }
  return needs;
}

// The blocks the logical drives need in all on a target of alignment bytes
// and block size: the logical blocks when the alignment is at most one
// block, else what the array's plan needs on each drive at that alignment
// (in whole blocks, at least one), times the drives. Nothing for a block
// size of 0.
std::optional<std::uint64_t> NeededOn(const Handle& array, const Needs& needs, std::uint64_t alignment,
                                      std::uint64_t blockSize) {
  if (blockSize == 0) return std::nullopt;
  if (alignment / blockSize <= 1) return needs.logicalBlocks;
  VirtualArrayFactory::ScopedModel plan(array);
  if (!plan->IsValid()) return std::nullopt;
  const std::uint64_t planBlock = plan->m_blockSize == 0 ? 512 : plan->m_blockSize;
  const std::uint64_t unit = alignment < planBlock ? planBlock : alignment;
  return plan->RequiredSpacePerDrive(unit) * needs.drives;
}

// The target-array class: every other empty array in status OK with as
// many data drives and room for the logical drives, the first the default.
CapHandle EmptyArrays(const Handle& array, const Handle& owner, const Handle& controller, const Needs& needs) {
  const CapHandle targets = Class(Dev::ATTR_NAME_UNIQUE_ID, Cap::ATTR_VALUE_INSTANCE_TYPE_DEVICE,
                                  Cap::ATTR_VALUE_CARDINALITY_SINGLE, Cap::ATTR_VALUE_ACTION_ABSOLUTE);
  const bool predictive = controller && controller->HasAttributeAndIs(AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD,
                                                                      AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED);
  bool first = true;
  for (const Handle& candidate : FindArrays(owner)) {
    if (candidate.get() == array.get()) continue;
    Schema::Array* typed = dynamic_cast<Schema::Array*>(candidate.get());
    if (typed == nullptr || !typed->GetLogicalDriveMap().IsEmpty() || Move::DataDriveCount(candidate) != needs.drives)
      continue;
    if (!candidate->HasAttributeAndIs(A::ATTR_NAME_STATUS, A::ATTR_VALUE_STATUS_OK)) continue;
    if (needs.raid0 && !predictive &&
        candidate->HasAttributeAndIs(A::ATTR_NAME_SPARE_REBUILD_MODE, A::ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING))
      continue;
    // Room per drive: total less reserved blocks, 0 (not a wrapped huge
    // count) when the reserved blocks exceed the total.
    const std::uint64_t room = GetTargetBlocksPerDrive(candidate, false);
    const std::uint64_t blockSize = candidate->HasAttribute(A::ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE)
                                        ? Number(*candidate, A::ATTR_NAME_PHYSICAL_DRIVE_BLOCK_SIZE)
                                        : 512;
    const std::optional<std::uint64_t> needed =
        NeededOn(array, needs, Number(*candidate, A::ATTR_NAME_ALIGNMENT_SIZE), blockSize);
    if (!needed || *needed > room * needs.drives) continue;
    PC::AddValue(targets, candidate->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID), first, false);
    first = false;
  }
  return targets;
}

// Whether the controller may take a new array: the creation filter passes,
// or refuses only for the array count while the logical drives and arrays
// stay within the controller's logical-drive maximum.
bool NewArrayAllowed(const Handle& owner) {
  FilterCreateArray create;
  const Core::FilterReturn creatable = create.Apply(owner);
  if (creatable.IsAvailable()) return true;
  if (creatable.GetValueFor(NimbReason::ATTR_NAME_UNAVAILABLE_REASON) !=
      Reason::ATTR_VALUE_UNAVAILABLE_REASON_MAX_ARRAY_COUNT_REACHED)
    return false;
  BMICDevice* bmic = dynamic_cast<BMICDevice*>(owner.get());
  if (bmic == nullptr) return false;
  const std::size_t maximum = bmic->GetMaxLogicalDrivesSupported();
  return maximum >= FindLogicalDrives(owner).size() && maximum >= FindArrays(owner).size();
}

// The interface class: one instance per drive group with enough drives.
CapHandle NewArrayGroups(const Handle& owner, const Handle& controller, const Needs& needs) {
  const CapHandle interfaces = Class(A::ATTR_NAME_INTERFACE, Cap::ATTR_VALUE_INSTANCE_TYPE_STRING,
                                     Cap::ATTR_VALUE_CARDINALITY_SINGLE, Cap::ATTR_VALUE_ACTION_NONE);
  if (!NewArrayAllowed(owner)) return interfaces;
  const bool predictive = controller && controller->HasAttributeAndIs(AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD,
                                                                      AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED);
  std::vector<CapHandle> classes;
  std::vector<std::size_t> counts;
  for (std::size_t i = 0; i < sizeof kGroups / sizeof kGroups[0]; ++i) {
    classes.push_back(Class(Dev::ATTR_NAME_UNIQUE_ID, Cap::ATTR_VALUE_INSTANCE_TYPE_DEVICE,
                            Cap::ATTR_VALUE_CARDINALITY_MULTIPLE, Cap::ATTR_VALUE_ACTION_ABSOLUTE));
    counts.push_back(0);
  }
  for (const Handle& drive : FindPhysicalDrives(owner)) {
    if (!drive->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED)) continue;
    // A failed drive is never offered either: the logical drives moved onto it would be lost.
    if (!drive->HasAttribute(PD::ATTR_NAME_STATUS) ||
        IsUnofferedDriveStatus(WeighedDriveStatus(*drive), predictive))
      continue;
    // Usable blocks: total less reserved, a missing count read as 0; reserved
    // blocks beyond the total leave 0, where the wrapped difference would
    // offer a drive of 100 blocks with 200 reserved to hold any array.
    if (GetUsableDriveBlocks(*drive).value_or(0) < needs.perDrive) continue;
    const std::string group = WriteReplaceArray::DriveGroupOf(*drive);
    for (std::size_t i = 0; i < classes.size(); ++i) {
      if (group != kGroups[i]) continue;
      PC::AddValue(classes[i], drive->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID), false, false);
      ++counts[i];
    }
  }
  const std::string count = std::to_string(needs.drives);
  for (std::size_t i = 0; i < classes.size(); ++i) {
    if (counts[i] < needs.drives) continue;
    classes[i]->SetAttribute(Core::Attribute(Cap::ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM, Core::AttributeValue(count)));
    classes[i]->SetAttribute(Core::Attribute(Cap::ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM, Core::AttributeValue(count)));
    const CapHandle instance(new Core::CapabilityInstance(Core::AttributeValue(kGroups[i]), false, false));
    instance->AddChild(classes[i]);
    interfaces->AddChild(instance);
  }
  return interfaces;
}

}  // namespace

std::string WriteReplaceArray::DriveGroupOf(const Core::Device& drive) {
  const std::string interface = drive.GetValueFor(PD::ATTR_NAME_INTERFACE);
  const std::string recording = drive.GetValueFor(PD::ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT);
  if (interface == PD::ATTR_VALUE_INTERFACE_SAS_SSD || interface == PD::ATTR_VALUE_INTERFACE_SATA_SSD) return interface;
  const bool sas = interface == PD::ATTR_VALUE_INTERFACE_SAS;
  if (!sas && interface != PD::ATTR_VALUE_INTERFACE_SATA) return "";
  if (recording == PD::ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_NONE) return interface;
  if (recording == PD::ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_DM)
    return sas ? PD::ATTR_VALUE_INTERFACE_SAS_SMR_DM : PD::ATTR_VALUE_INTERFACE_SATA_SMR_DM;
  return "";
}

CapHandle WriteReplaceArray::pCapabilitiesImpl(Handle device) {
  CapHandle root(new Core::Capability());
  const Handle owner = device ? FindParentController(device) : Handle();
  const CapHandle types = PC::ListParameter(Config::ATTR_NAME_REPLACE_TYPE);
  if (owner && dynamic_cast<Schema::Array*>(device.get()) != nullptr) {
    Handle controller = owner;
    if (!owner->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) {
      Core::DeviceFinder finder(owner);
      finder.AddCriterion(Core::Attribute(Dev::ATTR_NAME_TYPE, Core::AttributeValue(AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)));
      controller = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
    }
    const Needs needs = NeedsOf(device);
    const CapHandle targets = EmptyArrays(device, owner, controller, needs);
    const CapHandle interfaces = NewArrayGroups(owner, controller, needs);
    const bool existing = targets->Begin() != targets->End();
    if (existing) {
      const CapHandle instance(
          new Core::CapabilityInstance(Core::AttributeValue(Config::ATTR_VALUE_REPLACE_TYPE_EXISTING_ARRAY), true, false));
      instance->AddChild(targets);
      types->AddChild(instance);
    }
    if (interfaces->Begin() != interfaces->End()) {
      (*interfaces->Begin())
          ->SetAttribute(Core::Attribute(Cap::ATTR_NAME_DEFAULT_VALUE, Core::AttributeValue(Cap::ATTR_VALUE_DEFAULT_VALUE_TRUE)));
      const CapHandle instance(
          new Core::CapabilityInstance(Core::AttributeValue(Config::ATTR_VALUE_REPLACE_TYPE_NEW_ARRAY), !existing, false));
      instance->AddChild(interfaces);
      types->AddChild(instance);
    }
  }
  if (types->Begin() != types->End()) {
    root->AddChild(types);
  } else {
    root->SetAttribute(Core::Attribute(NimbReason::ATTR_NAME_UNAVAILABLE_REASON,
                                       Core::AttributeValue(Reason::ATTR_VALUE_UNAVAILABLE_REASON_VALID_REPLACEMENT_ARRAY_NOT_AVAILABLE)));
  }
  return root;
}

}  // namespace Operations
