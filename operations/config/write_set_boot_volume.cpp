/*
 * Puts the identifiers of up to two boot volumes, a primary and a secondary, into a controller's
 * parameter block, and works out beforehand whether that can be done and with which volumes. The
 * filter decides if the operation is offered for a device; the capability tree then lists the
 * selectable identifiers under primary and secondary, built from the same candidate search that
 * Candidates exposes as a flat list. The visit senses the whole block, overwrites the 16 bytes of
 * the slots that were named, and sends the block back. The identifier travels as hexadecimal text
 * throughout and becomes bytes just before it is copied into the block.
 */
#include "operations/config/write_set_boot_volume.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "common/name_lists.h"
#include "common/string_utils.h"
#include "core/attributes/configmod_array_controller_boot.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_boot.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "core/attributes/storagemod_logical_drive_values.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_erase.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_physical_drive_status.h"
#include "core/attributes/storagemod_remote_volume.h"
#include "core/attributes/storagemod_unavailable_operation_reason.h"
#include "core/device_finder.h"
#include "core/filter.h"
#include "operations/config/controller_parameter_block.h"
#include "operations/config/drive_status_rules.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/operation_helpers.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace Boot = Interface::ConfigMod::ArrayController;
namespace Cap = Interface::NIMBMod::Capability;
namespace Dev = Interface::NIMBMod::Device;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace RV = Interface::StorageMod::RemoteVolume;
namespace Arr = Interface::StorageMod::Array;
namespace Ret = Interface::NIMBMod::OperationReturn;
using Handle = Common::shared_ptr<Core::Capability>;
using DeviceHandle = Common::shared_ptr<Core::Device>;

// A slot holding no volume, in the text form the slot attributes use: 32 digits, which make the 16
// bytes of kSlotWidth. It is compared as text, so its length has to stay in step with the width.
constexpr char kEmptySlot[] = "00000000000000000000000000000000";
constexpr std::size_t kSlotWidth = 16;
// Byte offsets into the controller parameter block. The two slots lie back to back: 156 + 16 =
// 172, and the secondary ends before byte 188. A wider slot would make the primary copy run into
// the secondary.
constexpr std::size_t kPrimaryOffset = 156;
constexpr std::size_t kSecondaryOffset = 172;

// The controller and its descendants of one type, depth first
// (`FindDevicesWithAttribute` with the type as its criterion).
DeviceList DevicesOfType(const DeviceHandle& controller, const char* type) {
  DeviceList found;
  Core::DeviceFinder finder(controller);
  finder.AddCriterion(Core::Attribute(Dev::ATTR_NAME_TYPE, type));
  finder.Find(found, Core::DeviceFinder::kDepthFirst);
  return found;
}

// Works by exclusion: a status outside this list counts as usable, so a newly introduced bad
// status has to be added here or its volumes will be offered. FindCandidates uses it for remote
// volumes too, which are therefore read through the logical drive status attribute.
bool IsBootVolumeStatusUsable(const Core::Device& volume) {
  return !Common::IsOneOf(volume.GetValueFor(LD::ATTR_NAME_STATUS),
                          {LD::ATTR_VALUE_STATUS_FAILED, LD::ATTR_VALUE_STATUS_NOT_CONFIGURED,
                   LD::ATTR_VALUE_STATUS_WRONG_DRIVE_REPLACED, LD::ATTR_VALUE_STATUS_DRIVE_IMPROPERLY_CONNECTED,
                   LD::ATTR_VALUE_STATUS_NOT_YET_AVAILABLE, LD::ATTR_VALUE_STATUS_DISABLED_FROM_SCSI_ID_CONFLICT,
                   LD::ATTR_VALUE_STATUS_EJECTED, LD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS});
}

// The same kind of exclusion list for physical drives, but tested against the result of
// WeighedDriveStatus instead of the plain status attribute.
bool IsDriveStatusUsable(const Core::Device& drive) {
  return !Common::IsOneOf(WeighedDriveStatus(drive),
                          {PD::ATTR_VALUE_STATUS_NOT_SUPPORTED, PD::ATTR_VALUE_STATUS_QUEUED_FOR_ERASE,
                   PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS, PD::ATTR_VALUE_STATUS_ERASE_COMPLETED,
                   PD::ATTR_VALUE_STATUS_ERASE_FAILED, PD::ATTR_VALUE_STATUS_ERASE_ABORTED,
                   PD::ATTR_VALUE_STATUS_SIZE_NOT_VALID, PD::ATTR_VALUE_STATUS_FAILED});
}

// The candidates of one controller, by where they lie.
struct BootCandidates {
  std::vector<std::string> local;   // logical drives, then exposed drives
  std::vector<std::string> remote;  // remote volumes
  // Set from the unfiltered device lists, so it can be true while local and remote are both empty:
  // a controller whose one logical drive has failed has a volume but no candidate.
  bool anyVolume = false;           // any logical drive, remote volume or physical drive at all
};

// Gathers the three device lists once, notes whether they hold anything, then filters each by its
// own rules. The controller is dereferenced without a test, so callers must pass a non-null
// handle. The order of the results is the order of the device lists, with logical drives ahead of
// exposed drives.
BootCandidates FindCandidates(const DeviceHandle& controller) {
  BootCandidates c;
  const DeviceList logical = FindLogicalDrives(controller);
  const DeviceList remote = DevicesOfType(controller, RV::ATTR_VALUE_TYPE_REMOTE_VOLUME);
  const DeviceList physical = DevicesOfType(controller, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
  c.anyVolume = logical.size() != 0 || remote.size() != 0 || physical.size() != 0;
  for (const DeviceHandle& drive : logical) {
    // Cache drives and split mirror backups are left out whatever their status; the remaining
    // types still have to pass the status test.
    if (Common::IsOneOf(drive->GetValueFor(LD::ATTR_NAME_LOGICAL_DRIVE_TYPE),
                        {LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE, LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP,
                 LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN}) ||
        !IsBootVolumeStatusUsable(*drive))
      continue;
    c.local.push_back(drive->GetValueFor(LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER));
  }
  // Physical drives become candidates only on a controller that supports mixed mode, and then only
  // those exposed to the operating system with a usable status.
  if (controller->IsTrue(AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED)) {
    for (const DeviceHandle& drive : physical) {
      if (!drive->IsTrue(PD::ATTR_NAME_DRIVE_EXPOSED_TO_OS) || !IsDriveStatusUsable(*drive)) continue;
      const std::string id = drive->GetValueFor(PD::ATTR_NAME_DRIVE_UNIQUE_ID);
      // A drive reporting the empty slot's value is skipped: offered as a volume, it could not be
      // told from an emptied slot, and choosing it would clear the slot.
      if (id != kEmptySlot) c.local.push_back(id);
    }
  }
  for (const DeviceHandle& volume : remote)
    if (IsBootVolumeStatusUsable(*volume)) c.remote.push_back(volume->GetValueFor(RV::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER));
  return c;
}

// The class is named after the unique id argument, which is the one the visit looks for first, so
// a value picked from this list can be handed straight back. It takes one value out of a closed
// list.
Handle UniqueIdClass() {
  return Handle(new Core::CapabilityClass(
      Core::AttributeValue(Ret::ATTR_NAME_UNIQUE_ID), Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_TYPE_STRING),
      Core::AttributeValue(Cap::ATTR_VALUE_CARDINALITY_SINGLE), Core::AttributeValue(Cap::ATTR_VALUE_ACTION_ABSOLUTE),
      Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
}

void AddInstance(const Handle& parent, const std::string& value, bool isDefault, bool isCurrent) {
  parent->AddChild(Handle(new Core::CapabilityInstance(Core::AttributeValue(value), isDefault, isCurrent)));
}

// The volumes one slot may take, for the visited device, with present the
// identifier the slot holds now.
Handle BuildBootVolumeCapability(const DeviceHandle& device, const DeviceHandle& controller,
                                 const std::string& present) {
  // Yields one of three shapes. A controller with no volume or drive at all gets a bare identifier
  // class whose single value is the empty slot. A controller with devices gets a location class
  // with local and remote branches, each holding its identifiers. Any other device, or one without
  // a controller, gets the same two branches with nothing in them.
  const bool isController = device->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
  if (isController && controller) {
    const BootCandidates c = FindCandidates(controller);
    if (!c.anyVolume) {
      Handle only = UniqueIdClass();
      // The empty slot is the default as the sole choice, and is marked current only if the slot
      // is empty already. If the slot still holds an identifier, this is the value that clears it.
      AddInstance(only, kEmptySlot, true, present == kEmptySlot);
      return only;
    }
  }
  // The location only groups the identifiers, hence an action of none: the visit never reads it,
  // and finds the slot from the precedence and the volume from the identifier.
  Handle location(new Core::CapabilityClass(
      Core::AttributeValue(AC::ATTR_NAME_VOLUME_LOCATION), Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_TYPE_STRING),
      Core::AttributeValue(Cap::ATTR_VALUE_CARDINALITY_SINGLE), Core::AttributeValue(Cap::ATTR_VALUE_ACTION_NONE),
      Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
  Handle local(new Core::CapabilityInstance(Core::AttributeValue(AC::ATTR_VALUE_VOLUME_LOCATION_LOCAL), true, false));
  Handle remote(new Core::CapabilityInstance(Core::AttributeValue(AC::ATTR_VALUE_VOLUME_LOCATION_REMOTE), false, false));
  Handle localIds = UniqueIdClass();
  Handle remoteIds = UniqueIdClass();
  local->AddChild(localIds);
  remote->AddChild(remoteIds);
  location->AddChild(local);
  location->AddChild(remote);
  if (!isController || !controller) return location;
  const BootCandidates c = FindCandidates(controller);
  // No identifier is marked as default, so the choice is left to the caller. The current one is
  // found by exact text comparison with what the slot attribute holds; if that volume is no longer
  // a candidate, nothing is marked current.
  for (const std::string& id : c.local) AddInstance(localIds, id, false, id == present);
  for (const std::string& id : c.remote) AddInstance(remoteIds, id, false, id == present);
  return location;
}

// The identifier's bytes, two hexadecimal digits each, the first pair
// giving byte 0; the first 16 go into the slot.
void PutIdentifier(unsigned char* slot, const std::string& text) {
  // Copies a fixed 16 bytes whatever the text's length, so the text must decode to at least that
  // many. The visit checks this before calling; a new caller has to do the same.
  const std::string bytes = Common::HexStringToBinary(text);
  std::memcpy(slot, bytes.data(), kSlotWidth);
}

// A physical drive with this drive unique id that is hidden from the
// operating system. Looked up by the drive's unique id, the identifier a
// slot holds, not by the device id ("AC:...,PD:3"), which never takes the
// 32-digit form: by that id a hidden drive would never be refused.
bool NamesHiddenDrive(const DeviceHandle& controller, const std::string& id) {
  Core::DeviceFinder finder(controller);
  finder.AddCriterion(Core::Attribute(PD::ATTR_NAME_DRIVE_UNIQUE_ID, id));
  const DeviceHandle drive = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  // The search matches on the identifier alone, so the device found is also checked to be a
  // physical drive. When nothing matches the answer is false, which lets the identifiers of
  // logical drives and remote volumes through.
  return drive && IsPhysicalDrive(*drive) && !drive->IsTrue(PD::ATTR_NAME_DRIVE_EXPOSED_TO_OS);
}

// The tests run from general to specific, and the first that settles the matter returns. The
// controller status filter's own result is carried on as the answer, so a refusal from it keeps
// its reason.
class WriteSetBootVolumeFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(DeviceHandle device) override {
    namespace Reason = Interface::NIMBMod::UnavailableOperationReason;
    Core::FilterReturn result;
    if (!device || !device->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) {
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
      result.SetComment("Not an array controller");
      return result;
    }
    FilterControllerStatus status;
    result = status.Apply(device);
    if (!result.IsAvailable()) return result;
    if (!device->HasAttributeAndIs(AC::ATTR_NAME_BOOT_VOLUME_SUPPORTED, AC::ATTR_VALUE_BOOT_VOLUME_SUPPORTED_TRUE)) {
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
      result.SetComment("Boot volume is not supported by the controller- ATTR_NAME_BOOT_VOLUME_SUPPORTED");
      return result;
    }
    // One remote volume is enough to offer the operation, whatever its status and whatever state
    // the local arrays are in.
    if (DevicesOfType(device, RV::ATTR_VALUE_TYPE_REMOTE_VOLUME).size() != 0) return result;
    const std::uint16_t logicalDrives =
        static_cast<std::uint16_t>(Common::StringToNumber<unsigned>(device->GetValueFor(AC::ATTR_NAME_LOGICAL_DRIVE_COUNT)));
    const DeviceList arrays = FindArrays(device);
    const bool mixed = device->IsTrue(AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED);
    // True needs all three: mixed mode support, a controller mode other than the one named here,
    // and at least one physical drive.
    const bool exposed = mixed &&
                         !device->HasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_CORVEX) &&
                         FindPhysicalDrives(device).size() != 0;
    if ((arrays.size() != 0 && logicalDrives != 0) || exposed) {
      // Since exposed implies mixed, going past this line means a controller without mixed mode
      // that has both arrays and logical drives. Only such a controller has its array statuses
      // examined, and a single good array suffices.
      if (mixed) return result;
      // An array whose status could not be read (an empty status: its
      // drives' identify refused) is no good array: read as one, a boot
      // volume would be set on ssd-caching-lab's slot 0 with every identify
      // refused, where the array read would otherwise have said Failed.
      for (const DeviceHandle& array : arrays) {
        if (!Common::IsOneOf(array->GetValueFor(Arr::ATTR_NAME_ARRAY_TYPE),
                             {Arr::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP,
                      Arr::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN}) &&
            array->HasAttribute(Arr::ATTR_NAME_STATUS) && !array->GetValueFor(Arr::ATTR_NAME_STATUS).empty() &&
            !array->HasAttributeAndIs(Arr::ATTR_NAME_STATUS, Arr::ATTR_VALUE_STATUS_FAILED))
          return result;
      }
      result.SetUnavailableReason(
          Interface::ConfigMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK);
      result.SetComment("All arrays have bad status or are split mirror set backups");
      return result;
    }
    // Reached with no usable local or remote source. Two empty slots leave nothing to set or
    // clear, so the operation is withheld; if either slot still holds an identifier it stays
    // available.
    if (device->HasAttributeAndIs(AC::ATTR_NAME_BOOT_VOLUME_PRIMARY, kEmptySlot) &&
        device->HasAttributeAndIs(AC::ATTR_NAME_BOOT_VOLUME_SECONDARY, kEmptySlot))
      result.SetUnavailableReason(
          Interface::StorageMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED);
    return result;
  }
};

}  // namespace

// Flattens the candidates into one list, local ones first and remote ones after. The list may be
// empty, and it never adds the empty slot value as a choice. The controller must not be null.
std::vector<std::string> WriteSetBootVolume::Candidates(const Common::shared_ptr<Core::Device>& controller) {
  BootCandidates c = FindCandidates(controller);
  c.local.insert(c.local.end(), c.remote.begin(), c.remote.end());
  return c.local;
}

Core::OperationReturn WriteSetBootVolume::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  const DeviceHandle self = controller.GetSelf();
  ControllerParameterBlock block;
  // The block is sensed before anything is changed because it is written back whole: bytes outside
  // the named slots must go back as they were read. If the sense fails, its outcome is returned
  // and nothing is written.
  if (!SenseControllerParameterBlock(controller, result, block)) return result;

  // What goes into each slot.
  struct Slot {
    // Kept per slot so that a refusal names the argument the caller actually used; it is switched
    // to the unique id argument when the text came from there.
    const char* argument;  // the argument that named it
    std::string text;
    bool given = false;
  } primary{AC::ATTR_NAME_BOOT_VOLUME_PRIMARY, "", false}, secondary{AC::ATTR_NAME_BOOT_VOLUME_SECONDARY, "", false};
  // The unique id argument wins: when present, the two slot arguments are ignored and one slot is
  // set. Without a precedence of secondary, including when no precedence is given, that slot is
  // the primary. Otherwise either or both slot arguments may be given, and a slot not named keeps
  // its present content.
  if (HasArgument(Ret::ATTR_NAME_UNIQUE_ID)) {
    Slot& slot = HasArgumentAndIs(AC::ATTR_NAME_BOOT_VOLUME_PRECEDENCE, AC::ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_SECONDARY)
                     ? secondary
                     : primary;
    slot.argument = Ret::ATTR_NAME_UNIQUE_ID;
    slot.text = GetArgument(Ret::ATTR_NAME_UNIQUE_ID);
    slot.given = true;
  } else {
    for (Slot* slot : {&primary, &secondary}) {
      if (!HasArgument(slot->argument)) continue;
      slot->text = GetArgument(slot->argument);
      slot->given = true;
    }
  }
  // The visible-drive check, for the identifier argument only: a hidden
  // drive named in a slot argument is refused below as not offered.
  if (HasArgument(Ret::ATTR_NAME_UNIQUE_ID)) {
    const std::string id = GetArgument(Ret::ATTR_NAME_UNIQUE_ID);
    // An emptied slot names no drive, also where a hidden drive reports a zero id.
    if (self && id != kEmptySlot && NamesHiddenDrive(self, id)) {
      result = Core::OperationReturn(Arr::ATTR_VALUE_STATUS_FAILED);
      PublishAttribute(result, Core::Attribute(Ret::ATTR_NAME_OPERATION_FAILURE_REASON,
                                               Boot::ATTR_VALUE_OPERATION_FAILURE_REASON_DRIVE_NOT_VISIBLE_TO_THE_OS));
      return result;
    }
  }
  // The identifiers are not checked against the candidate volumes: the
  // callers that validate do so against the capability. Only a text too
  // short for the slot is refused: "600508B1" gives 4 of the slot's 16
  // bytes, and the other 12 would be copied from past its end.
  for (const Slot* slot : {&primary, &secondary}) {
    // Both texts are checked before either is copied, so a short secondary also stops a good
    // primary from being written. A longer text passes: 40 digits give 20 bytes, of which the
    // first 16 are used.
    if (slot->given && Common::HexStringToBinary(slot->text).size() < kSlotWidth) {
      SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, slot->argument, result);
      return result;
    }
  }

  // Viewed as bytes so that the slot offsets count bytes from the start of the block.
  unsigned char* bytes = reinterpret_cast<unsigned char*>(block.get());
  if (primary.given) PutIdentifier(bytes + kPrimaryOffset, primary.text);
  if (secondary.given) PutIdentifier(bytes + kSecondaryOffset, secondary.text);
  SetControllerParameterBlock(controller, block, result);
  return result;
}

// Builds precedence, then primary or secondary, then the volumes for that slot. A null device
// gives an empty root.
Common::shared_ptr<Core::Capability> WriteSetBootVolume::pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) {
  Handle root(new Core::Capability());
  if (!device) return root;
  const DeviceHandle controller = FindParentArrayController(device);
  const std::string primaryNow = controller ? controller->GetValueFor(AC::ATTR_NAME_BOOT_VOLUME_PRIMARY) : "";
  const std::string secondaryNow = controller ? controller->GetValueFor(AC::ATTR_NAME_BOOT_VOLUME_SECONDARY) : "";
  Handle precedence(new Core::CapabilityClass(
      Core::AttributeValue(AC::ATTR_NAME_BOOT_VOLUME_PRECEDENCE), Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_TYPE_STRING),
      Core::AttributeValue(Cap::ATTR_VALUE_CARDINALITY_SINGLE), Core::AttributeValue(Cap::ATTR_VALUE_ACTION_ABSOLUTE),
      Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
  Handle primary(
      new Core::CapabilityInstance(Core::AttributeValue(AC::ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_PRIMARY), true, false));
  Handle secondary(
      new Core::CapabilityInstance(Core::AttributeValue(AC::ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_SECONDARY), false, false));
  // Built separately for each slot because the current mark differs. With volumes A and B, A in
  // the primary slot and B in the secondary, both branches list A and B, but A is current under
  // primary and B under secondary.
  primary->AddChild(BuildBootVolumeCapability(device, controller, primaryNow));
  secondary->AddChild(BuildBootVolumeCapability(device, controller, secondaryNow));
  precedence->AddChild(primary);
  precedence->AddChild(secondary);
  root->AddChild(precedence);
  return root;
}

std::string WriteSetBootVolume::nameImpl() const { return Boot::OPERATION_WRITE_SET_BOOT_VOLUME; }

Common::shared_ptr<Core::Filter> WriteSetBootVolume::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteSetBootVolumeFilter());
}

}  // namespace Operations
