/*
 * Carries out three "modify" keywords by checking the selection and the value and then running a
 * device operation. The handlers read their value from the shared parameter list before the check
 * for leftovers, and collect refusals in a failed flag ahead of any write. For a boot volume,
 * control goes from the keyword handler through a search of the controller's capability tree to
 * ModifyBootVolume, which picks the slot and writes it. For a boot controller, the target is first
 * compared with the present one. The read-cache value is handed on to PerformOperation as it was
 * typed.
 */
#include "cli/dispatch/boot_keywords.h"

#include <string>

#include "cli/facade/device_names.h"
#include "cli/facade/mfacade.h"
#include "cli/session/executor_state.h"
#include "cli/session/operation_arguments.h"
#include "cli/words/cli_error.h"
#include "cli/words/command_words.h"
#include "core/attributes/configmod_array_controller_boot.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_boot.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_values.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_physical_drive_paths.h"
#include "core/attributes/storagemod_physical_drive_status.h"
#include "core/attributes/storagemod_remote_volume.h"
#include "core/capability_finder.h"
#include "core/device_finder.h"
#include "core/device_operation.h"
#include "sal/sal_globals.h"

namespace AC = Interface::StorageMod::ArrayController;
namespace Cap = Interface::NIMBMod::Capability;
namespace Config = Interface::ConfigMod::ArrayController;
namespace Dev = Interface::NIMBMod::Device;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace NimbWhy = Interface::NIMBMod::UnavailableOperationReason;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace RV = Interface::StorageMod::RemoteVolume;

namespace {

using DeviceHandle = Common::shared_ptr<Core::Device>;
using OperationHandle = Common::shared_ptr<Core::DeviceOperation>;
using CapabilityHandle = Common::shared_ptr<Core::Capability>;

const char* const kBootVolumeOperation = Config::OPERATION_WRITE_SET_BOOT_VOLUME;
const char* const kBootControllerOperation = Config::OPERATION_WRITE_SET_BOOT_CONTROLLER;
const char* const kReadCacheOperation = Config::OPERATION_WRITE_SET_SPLIT_READCACHE;

const char* const kType = Dev::ATTR_NAME_TYPE;
const char* const kController = AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER;
const char* const kLogicalDrive = LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE;
const char* const kPhysicalDrive = PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE;
const char* const kRemoteVolume = RV::ATTR_VALUE_TYPE_REMOTE_VOLUME;
const char* const kUniqueId = Dev::ATTR_NAME_UNIQUE_ID;
const char* const kPrecedence = AC::ATTR_NAME_BOOT_VOLUME_PRECEDENCE;
const char* const kPrimary = AC::ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_PRIMARY;
const char* const kSecondary = AC::ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_SECONDARY;
// These two controller attributes hold the id of the volume now in each slot. They are read to
// find which slot a volume occupies, while kPrecedence names the argument that says which slot to
// write.
const char* const kPrimarySlot = AC::ATTR_NAME_BOOT_VOLUME_PRIMARY;
const char* const kSecondarySlot = AC::ATTR_NAME_BOOT_VOLUME_SECONDARY;
// Goes into the unique id argument in place of a volume's id when a slot is to be emptied, so
// clearing and setting are the same operation.
const char kClearedId[] = "00000000000000000000000000000000";
const char* const kNotApplicable = NimbWhy::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;

const char kOfflineOnly[] = "This command is only valid in the offline environment";
const char kInvalidParameters[] = "Invalid parameters.";
const char kTargetKinds[] = "The specified target must be either a physical drive or logical drive or controller.";
const char kControllerOnlyNone[] =
    "Invalid parameters. When targeting a controller only the \"none\" option is valid to enable clearing of the "
    "primary and secondary boot volumes.";
const char kIncorrectDevice[] = "An incorrect device was specified for this operation. See help for usage.";

// A null handle is of no type, so callers can test a target before they know that there is one.
bool IsOfType(const DeviceHandle& device, const char* type) { return device && device->HasAttributeAndIs(kType, type); }

// Null gives false here too, which is how the keyword handler's kind check also refuses an empty
// selection.
bool IsBootVolumeTarget(const DeviceHandle& device) {
  return IsOfType(device, kLogicalDrive) || IsOfType(device, kPhysicalDrive) || IsOfType(device, kRemoteVolume) ||
         IsOfType(device, kController);
}

// The identifier by which a slot names the target: a logical drive or
// remote volume by its volume unique identifier, a physical drive by its
// drive unique id; a controller has none.
std::string VolumeIdOf(const DeviceHandle& target) {
  if (IsOfType(target, kLogicalDrive) || IsOfType(target, kRemoteVolume))
    return target->GetValueFor(LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER);
  if (IsOfType(target, kPhysicalDrive)) return target->GetValueFor(PD::ATTR_NAME_DRIVE_UNIQUE_ID);
  // ModifyBootVolume comes through here for a controller as well, but does not use the empty id: a
  // controller is left with "none" there, which writes kClearedId.
  return "";
}

void PrintOptionBlock(CLIPrinter& printer, const char* option) {
  printer.PrintLine("");
  printer.PrintLine("Available options are:");
  printer.PrintLine(std::string("   ") + option);
  printer.PrintLine("");
}

// Finds the capability node for the boot volume precedence, whose children stand for the slots.
// The result is null when the controller lacks the operation, the operation gives no capabilities
// or no node matches. The controller itself is dereferenced at once and must not be null.
CapabilityHandle PrecedenceClass(const DeviceHandle& controller) {
  const OperationHandle operation = controller->GetOperation(kBootVolumeOperation);
  if (!operation) return CapabilityHandle();
  const CapabilityHandle root = operation->pCapabilities(controller);
  if (!root) return CapabilityHandle();
  Core::CapabilityFinder finder(root);
  finder.AddCriterion(Core::Attribute(Cap::ATTR_NAME_ATTRIBUTE_NAME, kPrecedence));
  return finder.FindFirst();
}

// An attribute of node holds exactly text.
bool HasAttributeValued(const CapabilityHandle& node, const std::string& text) {
  // Bound as the AttributeSource base so that Begin and End walk the node's attributes; called on
  // a Capability, as in OffersVolume, they walk its child nodes.
  const Core::AttributeSource& attributes = *node;
  for (Core::AttributeSource::ConstIterator it = attributes.Begin(); it != attributes.End(); ++it)
    if (it->second.GetText() == text) return true;
  return false;
}

// The volumes a slot's instance offers: for each child of the instance,
// that child's first child; among its children, the one that has an
// attribute with the value ATTR_NAME_UNIQUE_ID lists the volumes, each by
// its unique id. The first volume of exactly id ends the search.
bool OffersVolume(const CapabilityHandle& instance, const std::string& id) {
  for (Core::Capability::Iterator it = instance->Begin(); it != instance->End(); ++it) {
    const CapabilityHandle first = Core::CapabilityFinder(*it).FindFirst();
    // A child with nothing below it offers no volume, and the search goes on with the next child.
    if (!first) continue;
    for (Core::Capability::Iterator list = first->Begin(); list != first->End(); ++list) {
      // The attribute's name is looked for as a value here: the list node says which attribute its
      // children are known by, and the volumes below it carry that attribute with their ids.
      if (!HasAttributeValued(*list, kUniqueId)) continue;
      for (Core::Capability::Iterator volume = (*list)->Begin(); volume != (*list)->End(); ++volume)
        if ((*volume)->HasAttributeAndIs(kUniqueId, id)) return true;
    }
  }
  return false;
}

// The target may take the slot precedence names: its id is offered below
// that slot's instance.
bool IsEligible(const DeviceHandle& controller, const std::string& precedence, const std::string& id) {
  const CapabilityHandle slots = PrecedenceClass(controller);
  // Without a precedence node no volume is eligible, and the caller answers with its
  // incorrect-device error.
  if (!slots) return false;
  // The first child that names the slot decides alone. A volume offered below the primary instance
  // but not below the secondary one is therefore refused for "secondary".
  for (Core::Capability::Iterator it = slots->Begin(); it != slots->End(); ++it)
    if (HasAttributeValued(*it, precedence)) return OffersVolume(*it, id);
  return false;
}

// Words the refusal by the reason that controller gives for lacking the operation. "Not
// applicable" is told of the target, so a target shown as "logicaldrive 2" gives "logicaldrive 2
// cannot be set as the boot volume."; other reasons go to the general not-supported message. The
// text in cannotBeSet must start with a space, as it is joined directly to the name.
void ReportUnavailable(CLIPrinter& printer, const DeviceHandle& target, const DeviceHandle& controller,
                       const char* operation, const char* cannotBeSet) {
  if (CError::GetUnavailableReason(controller, operation) == kNotApplicable) {
    CError::PrintError(printer, GetDeviceTypeText(target, 0) + cannotBeSet, "", 1);
    return;
  }
  CError::PrintOperationNotSupported(printer, controller, operation);
}

// Writes one slot: id says what goes into it, precedence which slot it is. The outcome is left to
// PerformAndCheck and is not returned to the caller.
void PerformBootVolume(StorageUTILS& utils, const DeviceHandle& controller, const OperationHandle& operation,
                       const std::string& id, const char* precedence) {
  // Clearing a controller runs the same operation object twice, so the arguments of the first run
  // must be gone before those of the second are set.
  operation->ClearArguments();
  for (const auto& [name, value] : {std::pair<const char*, std::string>(kUniqueId, id),
                                    std::pair<const char*, std::string>(kPrecedence, precedence)})
    SetExplicitArgument(operation, name, value);
  utils.PerformAndCheck(controller, operation);
}

// Turns the keyword's value into slot writes. It checks the value and the kind of target itself,
// so a bad call is refused before the first write whatever the caller has checked.
void ModifyBootVolume(StorageUTILS& utils, CLIPrinter& printer, const DeviceHandle& target, const std::string& value) {
  if (value != "primary" && value != "secondary" && value != "none") {
    CError::PrintError(printer, kInvalidParameters, "", 1);
    return;
  }
  const bool controllerTarget = IsOfType(target, kController);
  // A controller has no volume id that could be put into a slot, so clearing is the one thing it
  // can be the target of.
  if (controllerTarget && value != "none") {
    CError::PrintError(printer, kControllerOnlyNone, "", 1);
    return;
  }
  if (!IsBootVolumeTarget(target)) {
    CError::PrintError(printer, kTargetKinds, "", 1);
    return;
  }
  // The operation and the slots belong to the controller, so a volume is first traced to the
  // controller it hangs on.
  const DeviceHandle controller = controllerTarget ? target : GetControllerOfDevice(target);
  if (!controller || !controller->HasOperation(kBootVolumeOperation)) {
    // With no operation to empty a slot, "none" ends quietly and leaves the error code alone,
    // while "primary" and "secondary" are refused.
    if (value == "none") return;
    // When no controller was found the target takes its place, so that there is still a device to
    // ask for the reason.
    ReportUnavailable(printer, target, controller ? controller : target, kBootVolumeOperation,
                      " cannot be set as the boot volume.");
    return;
  }
  const OperationHandle operation = controller->GetOperation(kBootVolumeOperation);
  if (!operation) return;
  const std::string id = VolumeIdOf(target);
  // The value can be just "primary" or "secondary" inside this branch, so whatever is not
  // "secondary" means the primary slot.
  if (value != "none") {
    PerformBootVolume(utils, controller, operation, id, value == "secondary" ? kSecondary : kPrimary);
    return;
  }
  if (controllerTarget) {
    // Both slots are written without looking at what they hold. The second write is tried whatever
    // became of the first, since no result comes back to stop on.
    PerformBootVolume(utils, controller, operation, kClearedId, kPrimary);
    PerformBootVolume(utils, controller, operation, kClearedId, kSecondary);
    return;
  }
  // "none" on a volume empties the slot that holds it; a volume in no
  // slot changes nothing.
  if (controller->HasAttributeAndIs(kPrimarySlot, id))
    PerformBootVolume(utils, controller, operation, kClearedId, kPrimary);
  else if (controller->HasAttributeAndIs(kSecondarySlot, id))
    PerformBootVolume(utils, controller, operation, kClearedId, kSecondary);
}

// `StorageCLI::ModifyBootController`.
void ModifyBootController(CLIPrinter& printer, const DeviceHandle& target) {
  if (!IsOfType(target, kController)) {
    CError::PrintError(printer, "The specified target must be a controller.", "", 1);
    return;
  }
  // The search starts at the root of the device tree because the present boot controller may be a
  // different one from the target.
  const DeviceHandle root = VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice();
  DeviceHandle current;
  if (root) {
    Core::DeviceFinder::DeviceList controllers;
    Core::DeviceFinder finder(root);
    finder.AddCriterion(Core::Attribute(kType, kController));
    finder.Find(controllers, Core::DeviceFinder::kDepthFirst);
    // The first controller flagged as the boot controller is taken. If none is flagged, current
    // stays null and the operation is tried on the target.
    for (const DeviceHandle& controller : controllers) {
      if (controller->HasAttributeAndIs(AC::ATTR_NAME_IS_BOOT_CONTROLLER, AC::ATTR_VALUE_IS_BOOT_CONTROLLER_TRUE)) {
        current = controller;
        break;
      }
    }
  }
  // Returns with no message and no write when the target already is the boot controller, compared
  // by unique id and not by handle, or when the current one reports itself as not valid.
  if (current && (!current->IsValid() || current->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID) ==
                                             target->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID)))
    return;
  if (!target->HasOperation(kBootControllerOperation)) {
    ReportUnavailable(printer, target, target, kBootControllerOperation, " cannot be set as the boot controller.");
    return;
  }
  const OperationHandle operation = target->GetOperation(kBootControllerOperation);
  if (!operation) return;
  operation->ClearArguments();
  // This write does not go through PerformAndCheck as the boot volume writes do, so its result has
  // to be passed to CheckOperationReturn below.
  const Core::OperationReturn result = target->Perform(operation);
  CMFacade facade(printer);
  facade.CheckOperationReturn(result);
}

}  // namespace

void ModifyBootVolumeKeyword(StorageUTILS& utils, CLIPrinter& printer) {
  const std::string value = TakeParameterValue(utils.m_parameters, "bootvolume", "");
  bool failed = false;
  utils.CheckUnusedParameters(failed);
  // An empty selection becomes a null target, which the type tests below treat as no match.
  const DeviceHandle target = utils.m_selectedDevices.empty() ? DeviceHandle() : utils.m_selectedDevices.front().first;
  // Prints and marks the failure but does not return, so one run can state several refusals.
  // Checks that test failed first are skipped after an earlier refusal; the kind and the count are
  // checked regardless.
  auto fail = [&](const char* message) {
    CError::PrintError(printer, message, "", 1);
    failed = true;
  };
  // The kind is checked after a leftover too: both are said.
  if (!IsBootVolumeTarget(target)) fail(kTargetKinds);
  // Null for a null target, and possibly null for a volume too, which is why the uses below test
  // it first.
  const DeviceHandle controller =
      !target ? DeviceHandle() : (IsOfType(target, kController) ? target : GetControllerOfDevice(target));
  // A physical drive whose controller cannot be found is refused in the same words as one whose
  // controller lacks mixed mode.
  if (!failed && IsOfType(target, kPhysicalDrive) &&
      !(controller && controller->IsTrue(AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED)))
    fail("This controller does not support setting physical drives as the boot volume.");
  // Just an explicit "false" refuses the drive; one that does not carry the attribute passes.
  if (!failed && IsOfType(target, kPhysicalDrive) &&
      target->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_EXPOSED_TO_OS, PD::ATTR_VALUE_DRIVE_EXPOSED_TO_OS_FALSE))
    fail("The physical drive is not exposed to the OS. If it is part of a configured RAID volume, it cannot be set as "
         "the boot volume.");
  // The failed-status check hangs on the else, so it is made for a single target alone.
  if (utils.TargetDeviceCount() != 1)
    fail("Only one logical drive can be specified for this operation.");
  else if (!failed && IsOfType(target, kLogicalDrive) &&
           target->HasAttributeAndIs(LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_FAILED))
    fail("The logical drive status is NOT okay. The specified operation cannot be performed.");
  if (failed) return;

  const bool controllerTarget = IsOfType(target, kController);
  const bool known = value == "primary" || value == "secondary" || value == "none";
  // "?" and an empty value count as unknown too. This block returns in every case, so the code
  // after it deals with "primary", "secondary" and "none" alone.
  if (!known) {
    if (controllerTarget) {
      PrintOptionBlock(printer, "none");
    } else if (!controller || !controller->HasOperation(kBootVolumeOperation)) {
      CError::PrintOperationNotSupported(printer, controller ? controller : target, kBootVolumeOperation);
    } else {
      // The choices are read from the controller's capability tree and not from a fixed list.
      printer.Print(CMFacade::FormatParameterOptions(PrecedenceClass(controller), kPrecedence, target, "", "", false));
    }
    // A mistyped value ("bootvolume=primry") is answered with the options
    // too, but ends with code 1: with 0 a script would read the slot as set.
    if (value != "?" && !value.empty()) CError::SetErrorCode(1);
    return;
  }
  // Only a controller's "none" needs no eligible volume; a volume's "none"
  // is checked against the primary slot's volumes.
  if (controller && controller->HasOperation(kBootVolumeOperation) && !(controllerTarget && value == "none")) {
    // A controller's "primary" or "secondary" is told without the search
    // for its empty id: found or not, it ends in this error, as
    // ModifyBootVolume refuses the value on a controller.
    if (controllerTarget) {
      CError::PrintError(printer, kControllerOnlyNone, "", 1);
      return;
    }
    // The id is looked up before anything is written, so a volume that the slot does not offer
    // gets no further than this error.
    if (!IsEligible(controller, value == "secondary" ? kSecondary : kPrimary, VolumeIdOf(target))) {
      CError::PrintError(printer, kIncorrectDevice, "", 1);
      return;
    }
  }
  // Also reached when the controller is missing or lacks the operation: ModifyBootVolume then
  // words the refusal, or does nothing for "none".
  ModifyBootVolume(utils, printer, target, value);
}

void ModifyBootControllerKeyword(StorageUTILS& utils, CLIPrinter& printer) {
  if (!VLKSCL_PRIVATE::_gIsOfflineCLI) {
    CError::PrintError(printer, kOfflineOnly, "", 1);
    return;
  }
  const std::string value = TakeParameterValue(utils.m_parameters, "bootcontroller", "");
  bool failed = false;
  utils.CheckUnusedParameters(failed);
  utils.RequireTargetType(failed, kController, "The specified target must be a controller.");
  if (utils.TargetDeviceCount() != 1) {
    CError::PrintError(printer, "Only one controller can be specified for this operation.", "", 1);
    failed = true;
  }
  const DeviceHandle target = utils.m_selectedDevices.empty() ? DeviceHandle() : utils.m_selectedDevices.front().first;
  // After a failed check "enable" falls through to the last line, so "Invalid parameters." follows
  // the earlier message.
  if (value == "enable" && !failed) {
    ModifyBootController(printer, target);
    return;
  }
  // "?" is answered even if a check above failed, as long as there is a target to ask.
  if (value == "?" && target) {
    if (target->HasOperation(kBootControllerOperation))
      PrintOptionBlock(printer, "enable");
    else
      ReportUnavailable(printer, target, target, kBootControllerOperation, " cannot be set as the boot controller.");
    return;
  }
  // Ends "enable" after a failed check, "?" without a target, and other values, the empty one
  // included.
  CError::PrintError(printer, kInvalidParameters, "", 1);
}

// Makes no check of its own on the target or the size; beyond the offline and leftover checks,
// both are left to PerformOperation.
void ModifyReadCacheKeyword(StorageUTILS& utils, CLIPrinter& printer) {
  if (!VLKSCL_PRIVATE::_gIsOfflineCLI) {
    CError::PrintError(printer, kOfflineOnly, "", 1);
    return;
  }
  const std::string value = TakeParameterValue(utils.m_parameters, "readcache", "");
  bool failed = false;
  utils.CheckUnusedParameters(failed);
  if (failed) return;
  CMFacade::ParameterList parameters;
  // The operation knows the value by its attribute name, not by the typed keyword: "readcache=25"
  // becomes the pair of ATTR_NAME_TVHRAC and "25".
  parameters.push_back(Common::pair<std::string, std::string>(Config::ATTR_NAME_TVHRAC, value));
  utils.PerformOperation(kReadCacheOperation, parameters);
}
