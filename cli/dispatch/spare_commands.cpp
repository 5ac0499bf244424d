// The spare handlers of "add", "remove" and "modify" ("remove drives=",
// the array shrink, is in array_shrink.cpp): each works out the complete
// spare set of every target array and hands it to the array's spare
// operation in one run (OPERATION_WRITE_MANAGE_SPARE_DRIVE), which leaves
// exactly those drives as spares.
//
// Every check and every question comes before the spares are changed: a
// command that is refused or declined leaves them as they were. "add" with
// "spareactivationmode=" sets the controller's mode first, before it looks
// at the arrays.

#include <algorithm>
#include <cfloat>
#include <string>
#include <utility>
#include <vector>

#include "cli/dispatch/array_members.h"
#include "cli/dispatch/array_shrink.h"
#include "cli/dispatch/modify_spare_mode.h"
#include "cli/dispatch/storage_cli.h"
#include "cli/dispatch/storage_utils.h"
#include "cli/facade/change_names.h"
#include "cli/facade/device_names.h"
#include "cli/facade/device_relations.h"
#include "cli/facade/mfacade.h"
#include "cli/facade/value_helpers.h"
#include "cli/session/operation_arguments.h"
#include "cli/strings/size_format.h"
#include "cli/strings/string_mapper.h"
#include "cli/targets/drive_list.h"
#include "cli/targets/drive_lists.h"
#include "cli/targets/read_failure_report.h"
#include "cli/targets/unread_drives.h"
#include "cli/words/cli_error.h"
#include "cli/words/command_words.h"
#include "cli/words/prompts.h"
#include "cli/words/text_helpers.h"
#include "core/attributes/configmod_array_controller.h"
#include "core/attributes/configmod_spare_drive.h"
#include "core/attributes/configmod_spare_mode.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_physical_drive_status.h"
#include "core/capability_finder.h"
#include "operations/framework/device_lookup.h"
#include "sysmod/port/platform_port.h"

namespace {

namespace A = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace Dev = Interface::NIMBMod::Device;
namespace PD = Interface::StorageMod::PhysicalDrive;

using ArrayMembers::AssociationOf;
using ArrayMembers::Ask;
using ArrayMembers::ChildClass;
using ArrayMembers::Offers;
using ArrayMembers::SizeInMB;
using DeviceHandle = Common::shared_ptr<Core::Device>;
using CapabilityHandle = Common::shared_ptr<Core::Capability>;
using Drives = std::vector<DeviceHandle>;

char const* const kManageSpares = Interface::ConfigMod::Array::OPERATION_WRITE_MANAGE_SPARE_DRIVE;
char const* const kSetSpareMode = Interface::ConfigMod::ArrayController::OPERATION_WRITE_SET_SPARE_MODE;
char const* const kUniqueId = Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID;
char const* const kRebuildMode = Interface::StorageMod::Array::ATTR_NAME_SPARE_REBUILD_MODE;
char const* const kSpareMode = Interface::ConfigMod::ArrayController::ATTR_NAME_SPARE_MODE;
char const* const kStatus = Interface::StorageMod::PhysicalDrive::ATTR_NAME_STATUS;
char const* const kFailed = Interface::StorageMod::PhysicalDrive::ATTR_VALUE_STATUS_FAILED;
char const* const kDriveType = Interface::StorageMod::PhysicalDrive::ATTR_NAME_DRIVE_TYPE;
char const* const kSpareAssociation = Interface::StorageMod::Array::ASSOCIATION_SPARE_DRIVE;
char const* const kDataAssociation = Interface::StorageMod::Array::ASSOCIATION_DATA_DRIVE;
char const* const kArrayType = Interface::StorageMod::Array::ATTR_VALUE_TYPE_ARRAY;
char const* const kLogicalDriveType = Interface::StorageMod::LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE;

const char kArrayOrLogicalDrive[] = "The specified target must be either an array or logical drive.";
const char kMustBeArray[] = "The specified target must be an array.";
const char kFailedSparesQuestion[] =
    "One or more spare drives are failed. If you continue, the failed spares will be automatically removed from the "
    "array. Continue? (y/n) ";
const char kTypeChangeQuestion[] =
    "Any existing spare drives of a different spare type will be removed. Continue? (y/n)";
const char kLargerAutoReplaceQuestion[] =
    "When choosing Auto Replace Spare drive type, selecting spare drives of a larger size than existing data drives "
    "may cause some operations to become unavailable. Any existing spare drives of a different spare type will be "
    "removed. Continue? (y/n)";
const char kEnablingQuestion[] =
    "Enabling Predictive Spare Activation Mode on an array that contains physical drives in predictive failure state "
    "will trigger an immediate rebuild of the spare drive.\n\nContinue? (y/n) ";
const char kDisablingQuestion[] =
    "Disabling Predictive Spare Activation Mode will remove all spare drive(s) from arrays that contain only RAID 0 "
    "logical drives.  Any spare rebuilds currently under way will complete and the predictive failure drive will be "
    "put offline, even after Predictive Spare Activation Mode is disabled.\n\nContinue? (y/n)";
const char kAddFailed[] =
    "One or more drives could not be added as spares because either they are in a bad state or are too small for the "
    "targeted array. Check the status of the drives and make sure that the size of each spare specified is greater "
    "than or equal to the smallest physical drive on the array. If any existing spares are in predictive failure, "
    "they must be removed before attempting to add new spares.";
const char kNotEligible[] =
    " can not be added to the array as a spare. This drive is not an existing spare, is not an unassigned drive or is "
    "in a state that is preventing the operation from completing. Use the \"show\" command to check the status of the "
    "drive you are attempting to use.";
const char kTooSmall[] =
    " can not be added to the array as a spare. Make sure that the size of each spare specified is greater than or "
    "equal to the smallest physical drive on the array.";

void Error(CLIPrinter& printer, const std::string& text) { CError::PrintError(printer, text, "", 1); }

double SmallestDataDrive(const DeviceHandle& array) {
  double smallest = DBL_MAX;
  for (const DeviceHandle& drive : AssociationOf(array, kDataAssociation)) smallest = std::min(smallest, SizeInMB(drive));
  return smallest;
}

// A spare counts as failed by its status as read: one whose identify was
// refused (its status unread) is never told as failed; the spare write that
// names it fails, and that failure is told.
bool IsFailed(const DeviceHandle& drive) { return drive->GetValueFor(kStatus) == kFailed; }

// The port:box:bay text of a spare, as "spares=" takes it; a part the
// drive does not carry is left out with its ":".
std::string SpareLocation(const DeviceHandle& spare) {
  std::string text;
  if (spare->HasAttribute(PD::ATTR_NAME_PORT)) text += spare->GetValueFor(PD::ATTR_NAME_PORT) + ":";
  if (spare->HasAttribute(PD::ATTR_NAME_BOX)) text += spare->GetValueFor(PD::ATTR_NAME_BOX) + ":";
  if (spare->HasAttribute(PD::ATTR_NAME_BAY)) text += spare->GetValueFor(PD::ATTR_NAME_BAY);
  return text;
}

DeviceHandle FindArrayById(const DeviceHandle& controller, const std::string& id) {
  return Operations::FindFirstDevice(controller, {Core::Attribute(Dev::ATTR_NAME_TYPE, Core::AttributeValue(kArrayType)),
                                                  Core::Attribute(kUniqueId, Core::AttributeValue(id))});
}

bool IsTransforming(const DeviceHandle& array) {
  return array->HasAttributeAndIs(Interface::StorageMod::Array::ATTR_NAME_IS_ARRAY_TRANSFORMING,
                                  Interface::StorageMod::Array::ATTR_VALUE_IS_ARRAY_TRANSFORMING_TRUE);
}

// The drives below controller whose identify failed and that the spare
// operation would look at (unassigned drives and spares).
Drives UnreadSpareCandidates(const DeviceHandle& controller) {
  return UnreadDrivesOfType(controller, {PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED, PD::ATTR_VALUE_DRIVE_TYPE_SPARE});
}

std::vector<std::string> AddressParts(const std::string& token) { return SplitQuoted(token, true, ':'); }

// The drives chosen for one array and whether one is larger than its
// smallest data drive.
struct Selection {
  Drives chosen;
  bool larger = false;
};

// StorageCLI::SelectSpareDrives: picks the drives of the "spares" list
// (already parsed) for one array. Returns false when the list refused the
// command (an error printed, or a token refused with its own error). A
// drive that ends the list (drive mixing, not offered) still lets the
// too-small warning of the drives read before it show.
bool SelectSpareDrives(CLIPrinter& printer, const DeviceHandle& array, const DeviceHandle& controller,
                       const CapabilityHandle& typeInstance, double smallest, const std::string& listing,
                       const std::string& list, Selection& selection) {
  const CapabilityHandle typeDrives = ChildClass(typeInstance, kUniqueId);
  if (list == "allunassigned") {
    const std::vector<DeviceHandle> found = Operations::FindDevices(
        controller, {Core::Attribute(Dev::ATTR_NAME_TYPE, Core::AttributeValue(PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE)),
                     Core::Attribute(kDriveType, Core::AttributeValue(PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED))});
    // A drive whose identify failed is unread, not in a state that is not
    // OK: its failed read is told (exit 1) and it is left out of the
    // warning; the drives that fit are still chosen. Passed over, "array B
    // add spares=allunassigned forced" on spares-lab.json with drive 5's
    // identify refused ended 0 under the "Only those drives" warning, the
    // unread drive told as one not in an OK state.
    const Drives unread = UnreadDrivesOfType(controller, {PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED});
    ReportListedDriveReadFailures(printer, unread);
    bool skipped = false;
    for (const DeviceHandle& drive : found) {
      if (std::find(unread.begin(), unread.end(), drive) != unread.end()) continue;
      const double size = SizeInMB(drive);
      if (!CheckSameDriveInterface(drive, array) || drive->GetValueFor(kStatus) != PD::ATTR_VALUE_STATUS_OK ||
          size < smallest) {
        skipped = true;
        continue;
      }
      selection.larger = selection.larger || size > smallest;
      selection.chosen.push_back(drive);
    }
    if (skipped)
      printer.PrintLine("\n\nWarning: Only those drives which were in an OK state and either\n"
                        "         unassigned or previously designated as a spare were added\n"
                        "         to the array.\n");
    return true;
  }
  std::size_t counted = 0;
  bool tokenError = false;
  bool stop = false;
  std::string tooSmall;
  for (const std::string& token : SplitString(list, ",")) {
    if (stop) break;
    if (token.empty()) continue;
    ++counted;
    const std::vector<std::string> parts = AddressParts(token);
    const std::string address = StorageUTILS::JoinDriveAddress(parts);
    const bool wildcard = !parts.empty() && parts.back().find('*') != std::string::npos;
    const DeviceHandle drive = FindPhysicalDriveByAddress(controller, parts);
    if (drive && !CheckSameDriveInterface(drive, array)) {
      Error(printer, "Could not add drive " + address + " due to drive mixing.");
      printer.PrintLine(listing);
      stop = true;
      continue;
    }
    if (typeInstance && !Offers(typeDrives, drive)) {
      Error(printer, "Invalid parameters. " + address);
      printer.PrintLine(listing);
      stop = true;
      continue;
    }
    const std::string status = drive ? drive->GetValueFor(kStatus) : "";
    const std::string type = drive ? drive->GetValueFor(kDriveType) : "";
    const bool eligible = drive &&
                          (status == PD::ATTR_VALUE_STATUS_OK || status == PD::ATTR_VALUE_STATUS_PREDICTIVE_FAILURE) &&
                          (type == PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED || type == PD::ATTR_VALUE_DRIVE_TYPE_SPARE);
    if (!eligible) {
      // A drive whose identify failed, named as the listing names it, is
      // unread, not ineligible: its failed read is told in place of a state
      // it does not have ("array A add spares=1:4" with drive 4's identify
      // refused). A wildcard passes an unfit drive over, but an unread one
      // it names is told (exit 1) and the list goes on: passed over, "array
      // B add spares=1:5* forced" on spares-lab.json without roaming spares
      // and drive 5's identify refused ended 0 with nothing said.
      if (!drive && ToldUnreadDrivesNamed(printer, controller, token)) {
        if (!wildcard) tokenError = true;
      } else if (!wildcard) {
        Error(printer, "Drive " + address + kNotEligible);
        tokenError = true;
      }
      continue;
    }
    const double size = SizeInMB(drive);
    if (size < smallest) {
      if (wildcard) {
        tooSmall += " " + address;
      } else {
        Error(printer, "Drive " + address + kTooSmall);
        tokenError = true;
      }
      continue;
    }
    selection.larger = selection.larger || size > smallest;
    selection.chosen.push_back(drive);
  }
  if (!tooSmall.empty())
    printer.Print(WrapText(std::string("Warning: The following drive(s)") + kTooSmall + "\n" + tooSmall + "\n", "", 79));
  // A list that names no drive is refused, and so is one of which a
  // piece was refused: nothing is half-applied.
  if (counted == 0) {
    Error(printer, "Invalid parameters. No valid drives specified.");
    return false;
  }
  return !stop && !tokenError;
}

// The arguments of one spare operation, in the order they are given.
using SpareArguments = std::vector<std::pair<const char*, std::string>>;

SpareArguments SpareIds(const std::vector<std::string>& ids) {
  SpareArguments arguments;
  for (const std::string& id : ids) arguments.emplace_back(kUniqueId, id);
  return arguments;
}

// Runs the spare operation of array with the given arguments (the spare
// set's ids and, where a command gives one, the spare type). True on
// success.
bool RunSpareOperation(CLIPrinter& printer, const DeviceHandle& array, const SpareArguments& arguments,
                       const char* failure) {
  const Common::shared_ptr<Core::DeviceOperation> operation = array->GetOperation(kManageSpares);
  if (!operation) {
    CError::PrintOperationNotSupported(printer, array, kManageSpares);
    return false;
  }
  for (const auto& argument : arguments) SetExplicitArgument(operation, argument.first, argument.second);
  const ChangeNames names(array);
  const Core::OperationReturn result = array->Perform(operation);
  operation->ClearArguments();
  if (result.IsSuccess()) return true;
  // The command's own failure text, followed by what a change stopped
  // midway left behind, when it left anything.
  if (failure != nullptr) {
    names.CheckChangeReturn(printer, result, "given the new spares", failure);
  } else {
    CMFacade facade(printer);
    facade.CheckOperationReturn(result);
  }
  return false;
}

// Says which arrays were given their new spares (givenIds) and which of
// the targets from the one at `from` on were left as they were.
void TellGivenAndLeft(CLIPrinter& printer, const DeviceHandle& controller, const std::vector<std::string>& givenIds,
                      const StorageUTILS::SelectedDevices& targets, std::size_t from) {
  std::vector<std::string> leftIds;
  for (std::size_t i = from; i < targets.size(); ++i) {
    const std::string id = GetArrayOfDevice(targets[i].first)->GetValueFor(kUniqueId);
    if (std::find(givenIds.begin(), givenIds.end(), id) == givenIds.end() &&
        std::find(leftIds.begin(), leftIds.end(), id) == leftIds.end())
      leftIds.push_back(id);
  }
  DeviceHandle root = controller;
  while (root->GetParent()) root = root->GetParent();
  CError::PrintError(printer, ChangeNames::OfTree(root).Tell(givenIds, leftIds, "given the new spares"), "", 1);
}

}  // namespace

void StorageCLI::AddSpares(bool replace, bool forced) {
  StorageUTILS& utils = *m_pUtils;
  CMFacade facade(m_printer);
  bool stop = false;
  const DeviceHandle first = utils.m_selectedDevices.empty() ? DeviceHandle() : utils.m_selectedDevices.front().first;
  if (!first || (!facade.IsDeviceOfType(first, kLogicalDriveType) && !facade.IsDeviceOfType(first, kArrayType))) {
    Error(m_printer, kArrayOrLogicalDrive);
    stop = true;
  }
  std::string spares = TakeParameterValue(utils.m_parameters, "spares", "");
  const std::string activation = TakeParameterValue(utils.m_parameters, "spareactivationmode", "");
  std::string spareType = TakeParameterValue(utils.m_parameters, "sparetype", "default");
  utils.CheckUnusedParameters(stop);
  if (!stop && spares.empty()) {
    Error(m_printer, "Expecting \"<target> add [param[=value]]\"");
    stop = true;
  }
  // With no target device there is no controller for the activation mode
  // nor an array for the spare type: the steps below would use a null
  // device (a crash), so the command ends with its error.
  if (!first) return;

  if (!activation.empty()) {
    if (activation != "predictive" && activation != "failure") {
      const DeviceHandle controller = GetControllerOfDevice(first);
      // A word the command does not take is refused, the listing showing
      // what it takes; only "?" asks for the listing alone. With the
      // listing alone, "spareactivationmode=bogus" would end in exit 0 with
      // nothing set, which a script reads as done.
      if (activation != "?")
        CError::PrintError(m_printer, CMFacade::FormatInvalidOptionMessage(controller, kSpareMode, activation), "", 1);
      StorageCLI::ModifySpareMode(utils, controller);
      stop = true;
    } else if (spares != "?" && spareType != "?") {
      // A "?" answers and changes nothing: with "spares=?" or "sparetype=?"
      // the mode would be set before the listing that ends the command.
      // The question is asked also after an error that ends the command;
      // the mode is then not set.
      if (!Ask(forced, activation == "predictive" ? kEnablingQuestion : kDisablingQuestion)) stop = true;
      if (!stop) {
        // The mode is set now, before the spares; a failure here is told
        // and the spares are not set (the drive list stops the command on
        // the error code).
        const DeviceHandle controller = GetControllerOfDevice(first);
        if (!controller->HasOperation(kSetSpareMode)) {
          CError::PrintOperationNotSupported(m_printer, controller, kSetSpareMode);
        } else {
          const Common::shared_ptr<Core::DeviceOperation> setMode = controller->GetOperation(kSetSpareMode);
          SetExplicitArgument(setMode, kSpareMode, CMFacade::TranslateParameterValue(kSpareMode, activation));
          const Core::OperationReturn result = controller->Perform(setMode);
          setMode->ClearArguments();
          if (!result.IsSuccess()) facade.CheckOperationReturn(result);
        }
        (void)Operations::ReenumerateAll(controller);
      }
    }
  }

  if (spareType == "default")
    spareType = first->HasAttribute(kRebuildMode) ? CMFacade::GetParameterWord(first->GetValueFor(kRebuildMode))
                                                  : "dedicated";
  if (spareType != "dedicated" && spareType != "autoreplace") {
    const DeviceHandle array = GetArrayOfDevice(first);
    // As for the activation mode: only "?" is answered by the listing alone
    // ("sparetype=bogus" would otherwise end in exit 0, nothing added).
    if (spareType != "?")
      CError::PrintError(m_printer, CMFacade::FormatInvalidOptionMessage(array, kRebuildMode, spareType), "", 1);
    if (!array->HasOperation(kManageSpares)) {
      CError::PrintOperationNotSupported(m_printer, array, kManageSpares);
      return;
    }
    const Common::shared_ptr<Core::DeviceOperation> operation = array->GetOperation(kManageSpares);
    const CapabilityHandle modes = ChildClass(operation ? operation->pCapabilitiesImpl(array) : CapabilityHandle(),
                                              kRebuildMode);
    std::string listing = "Available options are:";
    if (CMFacade::FindCapabilityInstanceForValue(modes, kRebuildMode, A::ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED))
      listing += "\n   dedicated";
    if (CMFacade::FindCapabilityInstanceForValue(modes, kRebuildMode, A::ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING))
      listing += "\n   autoreplace";
    m_printer.PrintLine(listing);
    return;
  }
  if (stop) return;
  const std::string modeValue = CMFacade::TranslateParameterValue(kRebuildMode, spareType);
  bool parsed = false;
  // The arrays given their spares so far, and whether the error code was
  // last set by a drive's failed read, told while drives were chosen.
  std::vector<std::string> givenIds;
  bool toldRead = false;

  for (std::size_t at = 0; at < utils.m_selectedDevices.size(); ++at) {
    if (stop) return;
    DeviceHandle array = GetArrayOfDevice(utils.m_selectedDevices[at].first);
    const std::string arrayId = array->GetValueFor(kUniqueId);
    const DeviceHandle controller = GetControllerOfDevice(array);
    // The controller is read again and the array found anew before its
    // state is looked at.
    (void)Operations::ReenumerateAll(controller);
    array = FindArrayById(controller, arrayId);
    // A transforming array takes no spare: it is given up to five waits of
    // 3 seconds to finish, the controller read again after each.
    bool waited = false;
    for (int wait = 0; wait < 5 && array && IsTransforming(array); ++wait) {
      waited = true;
      Interface::SysMod::Platform::Get().SleepMicroseconds(3000000u);
      (void)Operations::ReenumerateAll(controller);
      array = FindArrayById(controller, arrayId);
    }
    if (!waited) (void)Operations::ReenumerateAll(controller);
    array = FindArrayById(controller, arrayId);
    // An array gone when the controller is read again (deleted meanwhile by
    // another tool) would be used as a null device below, a crash: the
    // command ends with this error.
    if (!array) {
      Error(m_printer, "The array " + arrayId + " is no longer present.");
      return;
    }
    if (!array->HasOperation(kManageSpares)) {
      const std::string reason = CError::GetUnavailableReason(array, kManageSpares);
      if (reason == Interface::ConfigMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_TRANSFORMING) {
        const bool ok = array->HasAttributeAndIs(Interface::StorageMod::Array::ATTR_NAME_STATUS,
                                                 Interface::StorageMod::Array::ATTR_VALUE_STATUS_OK);
        Error(m_printer, (ok ? MapString(reason) : std::string("The array status is NOT okay. Cannot perform operation")) +
                             ". Spare is not allowed.");
      } else {
        CError::PrintOperationNotSupported(m_printer, array, kManageSpares);
      }
      return;
    }
    const Common::shared_ptr<Core::DeviceOperation> operation = array->GetOperation(kManageSpares);
    const CapabilityHandle root = operation ? operation->pCapabilitiesImpl(array) : CapabilityHandle();
    CapabilityHandle typeInstance;
    CapabilityHandle drives;
    if (controller->HasAttributeAndIs(AC::ATTR_NAME_ROAMING_SPARES_SUPPORTED, AC::ATTR_VALUE_ROAMING_SPARES_SUPPORTED_TRUE)) {
      typeInstance = CMFacade::FindCapabilityInstanceForValue(ChildClass(root, kRebuildMode), kRebuildMode, modeValue);
      if (!typeInstance) {
        Error(m_printer, "Invalid spare type specified.");
        return;
      }
      drives = ChildClass(typeInstance, kUniqueId);
    } else {
      drives = ChildClass(root, kUniqueId);
    }
    const std::string listing = "\nAvailable options are:\n" + FormatPhysicalDriveList(controller, drives);
    if (spares == "?") {
      m_printer.PrintLine(listing);
      // A drive whose identify failed is never offered (its size and
      // interface unread) and would fall out of the answer untold: "array B
      // add spares=?" on spares-lab.json with drive 5's identify refused
      // listed 1I:1:7 alone and ended 0. Its failed read is told after the
      // listing, as the drive listing tells it.
      ReportListedDriveReadFailures(m_printer, UnreadSpareCandidates(controller));
      return;
    }
    Drives existing;
    bool failedSpare = false;
    for (const DeviceHandle& spare : AssociationOf(array, kSpareAssociation)) {
      if (IsFailed(spare)) failedSpare = true;
      else existing.push_back(spare);
    }
    const double smallest = SmallestDataDrive(array);
    if (!parsed) {
      spares = ParsePhysicalDriveList(spares, m_printer, true);
      parsed = true;
    }
    if (CError::GetErrorCode() != 0) {
      // A failed read told while an earlier array's drives were chosen ends
      // the command here with no failure of its own, so the arrays given
      // their spares and those left are said: unsaid, "array all add
      // spares=1:5*,1I:1:9 forced" on spares-lab.json without roaming
      // spares and drive 5's identify refused told only the read, array A
      // given its spare and array B left as it was.
      if (toldRead && !givenIds.empty()) TellGivenAndLeft(m_printer, controller, givenIds, utils.m_selectedDevices, at);
      return;
    }
    Selection selection;
    if (!SelectSpareDrives(m_printer, array, controller, typeInstance, smallest, listing, spares, selection)) return;
    toldRead = CError::GetErrorCode() != 0;
    if (failedSpare && !Ask(forced, kFailedSparesQuestion)) return;
    const bool changed = array->GetValueFor(kRebuildMode) != modeValue;
    std::vector<std::string> ids;
    if (!changed && !replace)
      for (const DeviceHandle& spare : existing) ids.push_back(spare->GetValueFor(kUniqueId));
    for (const DeviceHandle& drive : selection.chosen) {
      const std::string id = drive->GetValueFor(kUniqueId);
      if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
    const bool largerAutoReplace = selection.larger && spareType == "autoreplace";
    if ((changed || largerAutoReplace) && !Ask(forced, largerAutoReplace ? kLargerAutoReplaceQuestion : kTypeChangeQuestion))
      return;
    // A failed set ends nothing here: the next array is read again, and its
    // drive list then stops the command on the error code.
    // One id per drive of the new spare set, then the spare type.
    SpareArguments arguments = SpareIds(ids);
    arguments.emplace_back(kRebuildMode, modeValue);
    if (RunSpareOperation(m_printer, array, arguments, kAddFailed)) {
      givenIds.push_back(arrayId);
    } else {
      toldRead = false;
    }
  }
}

void StorageCLI::Remove(bool removeAllSpares, bool forced) {
  StorageUTILS& utils = *m_pUtils;
  CMFacade facade(m_printer);
  if (!forced) forced = TakeFlagParameter(utils.m_parameters, "forced");
  if (m_commandWords.size() >= 2 && m_commandWords[1].find("drives") != std::string::npos) {
    RemoveArrayDrives(forced);
    return;
  }
  std::string spares = TakeParameterValue(utils.m_parameters, "spares", "");
  bool stop = utils.ReportUnusedParameters();
  if (spares.empty()) {
    Error(m_printer, ArrayShrink::kRemoveUsage);
    stop = true;
  }
  const DeviceHandle first = utils.m_selectedDevices.empty() ? DeviceHandle() : utils.m_selectedDevices.front().first;
  if (!first || (!facade.IsDeviceOfType(first, kLogicalDriveType) && !facade.IsDeviceOfType(first, kArrayType))) {
    Error(m_printer, kArrayOrLogicalDrive);
    return;
  }
  if (stop) return;
  for (const auto& selected : utils.m_selectedDevices) {
    if (stop) return;
    const DeviceHandle array = GetArrayOfDevice(selected.first);
    if (!array->HasOperation(kManageSpares)) {
      CError::PrintOperationNotSupported(m_printer, array, kManageSpares);
      continue;
    }
    Drives usable;
    bool failedSpares = false;
    std::string listing;
    for (const DeviceHandle& spare : AssociationOf(array, kSpareAssociation)) {
      if (IsFailed(spare)) failedSpares = true;
      else usable.push_back(spare);
      if (listing.empty()) listing = "Available options are:\n";
      listing += "   " + GetPhysicalDriveDisplayName(spare, 0, true) + "\n";
    }
    if (usable.empty() && !failedSpares) {
      Error(m_printer, "No spares found on " + GetDeviceTypeText(array, 0));
      stop = true;
    } else if (spares == "?") {
      m_printer.PrintLine(listing);
      // Untold, "array B remove spares=?" (spares-lab.json, drive 6's identify refused) ended 0 over an empty line.
      ReportListedDriveReadFailures(m_printer, AssociationOf(array, kSpareAssociation));
      stop = true;
    }
    // The list is read for this array too after a stop: its syntax errors
    // still show, and any error of this command ends it here.
    spares = ParsePhysicalDriveList(spares, m_printer, true);
    if (CError::GetErrorCode() != 0) return;
    if (stop) return;
    const DeviceHandle controller = GetControllerOfDevice(array);
    Drives chosen;
    if (spares == "all" || removeAllSpares) {
      chosen = usable;
    } else {
      bool failedPiece = false;
      for (const std::string& piece : SplitString(spares, ",")) {
        if (piece.empty()) continue;
        const std::vector<std::string> parts = AddressParts(piece);
        // CollectPhysicalDrivesByAddress: the first drive at the address.
        const DeviceHandle drive = FindPhysicalDriveByAddress(controller, parts);
        const std::string number = drive ? drive->GetValueFor(PD::ATTR_NAME_DEVICE_NUMBER) : "";
        const bool isUsable = drive && std::any_of(usable.begin(), usable.end(), [&](const DeviceHandle& spare) {
                                return spare->GetValueFor(PD::ATTR_NAME_DEVICE_NUMBER) == number;
                              });
        if (isUsable) {
          chosen.push_back(drive);
          continue;
        }
        if (drive && failedSpares) continue;
        if (parts.size() > 1 && parts.back().find('*') != std::string::npos) continue;
        Error(m_printer, "This array does not contain spare " + piece);
        if (!listing.empty()) m_printer.PrintLine(listing);
        failedPiece = true;
      }
      if (failedPiece) {
        // The listing printed with the refusal holds a spare whose
        // identify failed as its indent alone; that read is told after
        // it, as the query tells it. Untold, "array B remove
        // spares=1I:1:9" on spares-lab.json with drive 6's identify
        // refused listed B's spare 1I:1:7 as an empty line, unexplained.
        ReportListedDriveReadFailures(m_printer, AssociationOf(array, kSpareAssociation));
        return;
      }
    }
    if (failedSpares && !Ask(forced, kFailedSparesQuestion)) return;
    std::vector<std::string> kept;
    for (const DeviceHandle& spare : usable) {
      const std::string number = spare->GetValueFor(PD::ATTR_NAME_DEVICE_NUMBER);
      const bool gone = std::any_of(chosen.begin(), chosen.end(), [&](const DeviceHandle& drive) {
        return drive->GetValueFor(PD::ATTR_NAME_DEVICE_NUMBER) == number;
      });
      if (!gone) kept.push_back(spare->GetValueFor(kUniqueId));
    }
    // The spare type stays as it is: the operation keeps the array's.
    RunSpareOperation(m_printer, array, SpareIds(kept), nullptr);
  }
}

void StorageCLI::ModifySpareType(bool forced) {
  StorageUTILS& utils = *m_pUtils;
  CMFacade facade(m_printer);
  const std::string type = TakeParameterValue(utils.m_parameters, "sparetype", "");
  const std::string spares = TakeParameterValue(utils.m_parameters, "spares", "");
  const DeviceHandle array = utils.m_selectedDevices.empty() ? DeviceHandle() : utils.m_selectedDevices.front().first;
  if (!array || !facade.IsDeviceOfType(array, kArrayType)) {
    Error(m_printer, kMustBeArray);
    return;
  }
  const double smallest = SmallestDataDrive(array);
  CMFacade::ParameterList parameters;
  parameters.push_back(Common::pair<std::string, std::string>(kRebuildMode, type));
  if (!facade.ValidateParameters(array, kManageSpares, parameters)) return;
  // Only the first array is changed: "ctrl slot=0 array all modify
  // sparetype=dedicated forced" would end in exit 0 with every other array
  // left as it was, told as done, so a change of several is refused.
  if (utils.TargetDeviceCount() > 1) {
    Error(m_printer, "The specified target must be a single device.");
    return;
  }
  const Drives all = AssociationOf(array, kSpareAssociation);
  if (all.empty()) {
    Error(m_printer, "No spares found on " + GetDeviceTypeText(array, 0));
    return;
  }
  bool failed = false;
  bool declined = false;
  bool larger = false;
  bool conversion = false;
  const std::string arrayId = array->GetValueFor(kUniqueId);
  std::vector<std::string> kept;
  for (const DeviceHandle& spare : all) {
    if (IsFailed(spare)) failed = true;
    if (array->GetValueFor(kRebuildMode) == A::ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED && type == "autoreplace") {
      conversion = true;
      const Drives served = AssociationOf(spare, kSpareAssociation);
      if (served.empty()) continue;
      const bool isShared = std::any_of(served.begin(), served.end(), [&](const DeviceHandle& other) {
        return other->GetValueFor(kUniqueId) != arrayId;
      });
      // A shared spare leaves this array at its own question, through the
      // remove handler; it stays removed whatever follows.
      if (isShared) {
        if (!Ask(forced, "Setting the sparetype mode to \"autoreplace\" will cause all shared dedicated spares to be "
                         "removed from this array. Continue? (y/n) ")) {
          declined = true;
          continue;
        }
        utils.m_parameters.push_back(ParameterList::value_type("spares", SpareLocation(spare)));
        Remove(false, forced);
        continue;
      }
      if (declined) continue;
      kept.push_back(spare->GetValueFor(kUniqueId));
      larger = larger || SizeInMB(spare) > smallest;
    } else if (!declined) {
      kept.push_back(spare->GetValueFor(kUniqueId));
    }
  }
  // A failed spare refuses the change after the questions, whatever the
  // answers.
  const bool largerAutoReplace = larger && type == "autoreplace";
  if (!declined && (conversion || largerAutoReplace) &&
      !Ask(forced, largerAutoReplace ? kLargerAutoReplaceQuestion : kTypeChangeQuestion))
    declined = true;
  if (failed) {
    Error(m_printer, "One or more spare drives are currently failed. Please remove any failed spares and try again.");
    return;
  }
  if (declined) return;
  if (!spares.empty()) {
    // The new spares come with the new type.
    utils.m_parameters.push_back(ParameterList::value_type("sparetype", type));
    utils.m_parameters.push_back(ParameterList::value_type("spares", spares));
    AddSpares(true, forced);
    return;
  }
  // The spare type first, then one id per kept spare in list order.
  SpareArguments arguments{{kRebuildMode, CMFacade::TranslateParameterValue(kRebuildMode, type)}};
  for (const auto& id : SpareIds(kept)) arguments.push_back(id);
  RunSpareOperation(m_printer, array, arguments, nullptr);
}
