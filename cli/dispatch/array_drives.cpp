// "modify drives=" and "drivetype=" on an array: the array moves onto the
// named drives (the move operation), or, where it cannot move, its data is
// placed on a new array of them (the replace operation). A list that only
// drops some of the array's drives goes to "remove", one that only adds
// drives goes to "add"; "?" lists the drives or drive types on offer.
//
// Nothing runs on a list with a refused entry. A list with a drive the
// move does not offer, or with another number of drives than the array
// has, goes to the replacement, which makes a new array of the drives or
// refuses them; a move the controller was sent and failed is told, never
// retried as something else.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "cli/dispatch/move_options.h"
#include "cli/dispatch/storage_cli.h"
#include "cli/facade/change_names.h"
#include "cli/facade/device_names.h"
#include "cli/facade/device_relations.h"
#include "cli/session/operation_arguments.h"
#include "cli/targets/drive_list.h"
#include "cli/targets/drive_lists.h"
#include "cli/words/cli_error.h"
#include "cli/words/command_words.h"
#include "cli/words/prompts.h"
#include "core/attributes/configmod_array_move.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/capability_finder.h"
#include "operations/framework/device_lookup.h"

namespace A = Interface::StorageMod::Array;
namespace CA = Interface::ConfigMod::Array;
namespace Cap = Interface::NIMBMod::Capability;
namespace Dev = Interface::NIMBMod::Device;
namespace PD = Interface::StorageMod::PhysicalDrive;

namespace {

using DeviceHandle = Common::shared_ptr<Core::Device>;
using Drives = std::vector<DeviceHandle>;

const char* const kMoveArray = CA::OPERATION_WRITE_MOVE_ARRAY;
const char* const kReplaceArray = CA::OPERATION_WRITE_REPLACE_ARRAY;
const char* const kUniqueId = Dev::ATTR_NAME_UNIQUE_ID;
const char* const kInterface = PD::ATTR_NAME_INTERFACE;
const char kAcceptedDriveTypes[][14] = {"parallelscsi", "sas", "saslogical", "sata", "satalogical", "ss_sas",
                                        "ss_sata", "?"};

bool IsAcceptedDriveType(const std::string& word) {
  for (const char* accepted : kAcceptedDriveTypes)
    if (word == accepted) return true;
  return false;
}

// The port:box:bay text of a drive, as "drives=" takes it.
std::string AddressOf(const DeviceHandle& drive) {
  const std::string text = GetDeviceTypeText(drive, 0);
  const std::string prefix = "physicaldrive ";
  return text.rfind(prefix, 0) == 0 ? text.substr(prefix.size()) : text;
}

bool HasDrive(const Drives& drives, const DeviceHandle& drive) {
  for (const DeviceHandle& d : drives)
    if (d->GetValueFor(kUniqueId) == drive->GetValueFor(kUniqueId)) return true;
  return false;
}

// Every drive of part is in whole, and whole has more.
bool IsProperSubset(const Drives& part, const Drives& whole) {
  if (part.size() >= whole.size()) return false;
  for (const DeviceHandle& drive : part)
    if (!HasDrive(whole, drive)) return false;
  return true;
}

std::string JoinAddressesNotIn(const Drives& drives, const Drives& others) {
  std::string list;
  for (const DeviceHandle& drive : drives) {
    if (HasDrive(others, drive)) continue;
    if (!list.empty()) list += ",";
    list += AddressOf(drive);
  }
  return list;
}

DeviceList FindDrivesBelow(const DeviceHandle& root) {
  DeviceList drives;
  for (const DeviceHandle& drive :
       Operations::FindDevices(root, {Core::Attribute(Dev::ATTR_NAME_TYPE, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE)}))
    drives.push_back(drive);
  return drives;
}

// Reads the controller of device again, with everything below it.
void Reenumerate(const DeviceHandle& device) {
  const DeviceHandle controller = GetControllerOfDevice(device);
  if (controller) (void)Operations::ReenumerateAll(controller);
}

// The drive types the controller's drives have, as "drivetype=" words.
std::string ControllerDriveTypeListing(const DeviceHandle& device) {
  std::set<std::string> interfaces;
  for (const DeviceHandle& drive : FindDrivesBelow(GetControllerOfDevice(device)))
    if (drive->HasAttribute(kInterface)) interfaces.insert(drive->GetValueFor(kInterface));
  if (interfaces.empty()) return "\n   There are no options currently available.\n";
  std::string text = "\nAvailable options are:";
  for (const std::string& value : interfaces) text += "\n   " + DriveTypeWordOf(value);
  return text + "\n";
}

}  // namespace

void StorageCLI::ModifyArrayDrives(bool replace, bool forced, bool exposureAsked) {
  StorageUTILS& utils = *m_pUtils;
  const std::string operationName = replace ? kReplaceArray : kMoveArray;
  const bool leadingSpares = !utils.m_parameters.empty() && utils.m_parameters.front().first == "spares";
  const std::string sparesValue = leadingSpares ? utils.m_parameters.front().second : "";
  const std::string typedDrives = TakeParameterValue(utils.m_parameters, "drives", "");
  std::string driveType = TakeParameterValue(utils.m_parameters, "drivetype", "");
  // A refused drive type is answered with the options and then exits 1,
  // whichever way the command ends: a script would read 0 as done.
  struct ExitOneAfter {
    bool on = false;
    ~ExitOneAfter() {
      if (on) CError::SetErrorCode(1);
    }
  } refusedType;
  if (!driveType.empty() && !IsAcceptedDriveType(driveType)) {
    m_printer.PrintLine("Invalid drive type specified.");
    driveType.assign(1, '?');
    refusedType.on = true;
  }
  const std::string typeArgument = driveType.empty() ? kAnyDriveType : driveType;
  const std::string parityGroups = TakeParameterValue(utils.m_parameters, "modifyparitygroups", "default");
  if (utils.m_selectedDevices.empty() || !utils.m_selectedDevices.front().first) return;
  const DeviceHandle first = utils.m_selectedDevices.front().first;
  const DeviceHandle array = GetArrayOfDevice(first);
  // A target in no array ("ctrl slot=0 modify drives=1I:1:8") has no
  // array whose controller and drives the steps below read: reading them
  // from nothing would crash, so it is refused here.
  if (!array || !array->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, A::ATTR_VALUE_TYPE_ARRAY)) {
    CError::PrintError(m_printer, "The specified target must be an array.", "", 1);
    return;
  }
  const DeviceHandle controller = array->GetParent();
  const DeviceList controllerDrives = FindDrivesBelow(controller);
  const std::string translatedType = CMFacade::TranslateParameterValue(kInterface, driveType);
  Drives current;
  bool typeMatch = true;
  for (const DeviceHandle& drive : controllerDrives) {
    const auto data = drive->GetAssociation(PD::ASSOCIATION_DATA_DRIVE);
    if (!drive->HasAssociation(PD::ASSOCIATION_DATA_DRIVE) || !data || data->Begin() == data->End() || !*data->Begin() ||
        (*data->Begin())->GetValueFor(kUniqueId) != array->GetValueFor(kUniqueId))
      continue;
    current.push_back(drive);
    if (!driveType.empty() && driveType != "?" && drive->GetValueFor(kInterface) != translatedType) typeMatch = false;
  }

  const std::string drives = ParsePhysicalDriveList(typedDrives, m_printer, true);
  if (CError::GetErrorCode() != 0) return;
  std::string error;
  bool unassigned = false;
  bool wildcard = false;
  Drives named;
  for (const DeviceHandle& drive : ParseDriveList(controller, error, drives, "", unassigned, wildcard))
    if (driveType.empty() || driveType == "?" || drive->GetValueFor(kInterface) == translatedType)
      named.push_back(drive);
  // A refused entry is told and stops the command: the checks below still
  // run and ask, but nothing is moved or replaced, and "remove" or "add"
  // stop after their own parameter checks since the error code is set.
  bool stop = false;
  if (!error.empty() && !drives.empty() && drives != "?") {
    if (!ToldUnreadDriveList(m_printer, controller, error)) CError::PrintError(m_printer, error, "", 1);
    stop = true;
  }
  const bool query = drives == "?" || driveType == "?";

  // Only a list that drops some of the array's drives and names no other
  // goes to "remove"; only one that keeps them all and names more goes to
  // "add". Handing on by count alone gives a plainly wrong result told as
  // done: "array A modify drives=1I:1:8" on A of 1I:1:1,1I:1:2 would remove
  // both drives and never take 1I:1:8, and drives=1I:1:8,1I:1:9,1I:1:16
  // would add all three beside the two it was to leave.
  if (!drives.empty() && !named.empty() && !query) {
    if (IsProperSubset(named, current)) {
      utils.m_parameters.push_back({"drives", JoinAddressesNotIn(current, named)});
      utils.m_parameters.push_back({"modifyparitygroups", parityGroups});
      RemoveArrayDrives(forced);
      return;
    }
    if (IsProperSubset(current, named)) {
      utils.m_parameters.push_back({"drives", JoinAddressesNotIn(named, current)});
      utils.m_parameters.push_back({"modifyparitygroups", parityGroups});
      if (forced) utils.m_parameters.push_back({"forced", ""});
      Add();
      return;
    }
  }

  const auto reenter = [&](const std::string& list, bool asked) {
    if (leadingSpares) utils.m_parameters.push_back({"spares", sparesValue});
    utils.m_parameters.push_back({"drives", list});
    utils.m_parameters.push_back({"drivetype", driveType});
    ModifyArrayDrives(true, forced, asked);
  };

  std::string optionText = "Available options are:";
  bool hasCandidates = false;
  std::string candidates;
  const auto addCandidate = [&](const DeviceHandle& drive, bool isCurrent) {
    optionText += "\n   " + GetDeviceTypeText(drive, 0) + (isCurrent ? " (current value)" : "");
    if (hasCandidates) candidates.push_back(',');
    candidates.append(AddressOf(drive));
    hasCandidates = true;
  };
  std::int32_t required = -1;
  if (!replace) {
    if (array->HasOperation(kMoveArray) && typeMatch) {
      const auto operation = array->GetOperation(kMoveArray);
      Core::CapabilityFinder finder(operation ? operation->pCapabilities(array) : Common::shared_ptr<Core::Capability>());
      finder.AddCriterion(Core::Attribute(Cap::ATTR_NAME_ATTRIBUTE_NAME, kUniqueId));
      const Common::shared_ptr<Core::Capability> offered = operation ? finder.FindFirst() : Common::shared_ptr<Core::Capability>();
      if (offered)
        for (auto it = offered->Begin(); it != offered->End(); ++it)
          for (const DeviceHandle& drive : controllerDrives)
            if (drive->GetValueFor(kUniqueId) == (*it)->GetValueFor(kUniqueId)) {
              addCandidate(drive, (*it)->HasAttributeAndIs(Cap::ATTR_NAME_CURRENT_VALUE, Cap::ATTR_VALUE_CURRENT_VALUE_TRUE));
              break;
            }
    }
  } else {
    std::vector<std::string> options;
    GetReplaceArrayOptions(array, typeArgument, options, required);
    if (!options.empty() && driveType == "?") {
      m_printer.PrintLine("Available options are:");
      for (const std::string& entry : options) {
        const std::string word = DriveTypeWordOf(entry);
        if (!word.empty()) m_printer.PrintLine("   " + word);
      }
      return;
    }
    for (const std::string& entry : options)
      for (const DeviceHandle& drive : controllerDrives)
        if (drive->GetValueFor(kUniqueId) == entry) {
          addCandidate(drive, false);
          break;
        }
  }

  if (query) {
    if (!replace && (!hasCandidates || driveType == "?")) {
      reenter(drives, exposureAsked);
    } else if (replace && driveType == "?") {
      m_printer.PrintLine(ControllerDriveTypeListing(first));
    } else if (!array->HasOperation(operationName)) {
      CError::PrintOperationNotSupported(m_printer, array, operationName);
    } else {
      m_printer.PrintLine(hasCandidates ? optionText : "There are no options currently available.");
    }
    return;
  }
  if (drives.empty()) {
    CError::PrintError(m_printer, "No drive list (drives=xxx) was supplied with the command.", "", 1);
    return;
  }

  // The move's questions about spares and capacity come first, then the
  // leftover and target checks; the drives' own questions are asked drive
  // by drive as each is looked up. The spares question is asked after a
  // refused entry too.
  if (!leadingSpares) {
    bool declined = false;
    if (!replace && array->HasAssociation(A::ASSOCIATION_SPARE_DRIVE) &&
        !ConfirmUnlessForced(declined, forced,
                             "The \"spares=\" keyword may be used to designate drives you wish to be added or "
                             "preserved as spares, otherwise any spare(s) assigned to this array will become "
                             "unassigned drive(s) after the array replacement.\n\nContinue? (y/n) "))
      return;
    utils.CheckUnusedParameters(stop);
  }
  if (!replace && !stop && utils.DrivesDifferInCapacity(GetControllerOfDevice(first), drives, driveType))
    ConfirmUnlessForced(stop, forced,
                        "To avoid wasting drive capacity, select physical drives that are the same size for the new "
                        "array. Continue (y/n)?");
  utils.RequireTargetType(stop, A::ATTR_VALUE_TYPE_ARRAY, "The specified target must be an array.");
  if (stop || CError::GetErrorCode() != 0) return;

  if (!replace && !array->HasOperation(kMoveArray)) {
    reenter(drives, exposureAsked);
    return;
  }
  // Without drives of the type asked for, the move has no candidates: run
  // without drive arguments it would be refused by its own drive count
  // before sending anything, and the replacement would run with the list
  // as typed. Going there at once keeps that output and those commands.
  // With no drive of that type named, the move is refused below as the
  // list typed.
  if (!replace && !typeMatch && !named.empty()) {
    reenter(typedDrives, exposureAsked);
    return;
  }
  if (!array->HasOperation(operationName)) {
    CError::PrintOperationNotSupported(m_printer, array, operationName);
    return;
  }
  const Common::shared_ptr<Core::DeviceOperation> operation = array->GetOperation(operationName);
  if (!operation) return;
  // Whatever ends the command from here on leaves the operation without
  // the arguments this run set.
  struct ClearOnExit {
    const Common::shared_ptr<Core::DeviceOperation>& operation;
    ~ClearOnExit() { operation->ClearArguments(); }
  } clear{operation};
  // A replacement takes the count its capability states, and any count
  // when it states none.
  const bool wrongCount = replace && required >= 0 && static_cast<std::int32_t>(named.size()) != required;
  if (named.empty() || wrongCount) {
    if (wrongCount)
      CError::PrintError(m_printer,
                         "Invalid number of drives specified. There must be " + std::to_string(required) +
                             " drives specified.",
                         "", 1);
    CError::PrintError(m_printer, "Invalid drive(s) specified: " + typedDrives, "", 1);
    Reenumerate(array);
    return;
  }
  std::string candidateError;
  const DeviceList candidateList =
      candidates.empty() ? DeviceList() : ParseDriveList(controller, candidateError, candidates, "", unassigned, wildcard);
  const Drives candidateSet(candidateList.begin(), candidateList.end());
  // Drive by drive: the boot-target question, the lookup among the
  // candidates, the exposed-drive question, then a drive not offered: the
  // move passes it over, the replacement refuses it.
  std::vector<std::string> selectedIds;
  bool interfaceSet = false;
  bool passedOver = false;
  bool lastAsked = false;
  for (const DeviceHandle& drive : named) {
    bool exposed = false;
    bool asked = false;
    if (!candidateSet.empty() && !forced) {
      exposed = drive->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_EXPOSED_TO_OS, PD::ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE);
      if (exposed && drive->HasAttributeAndIs(PD::ATTR_NAME_BOOT_TARGET, PD::ATTR_VALUE_BOOT_TARGET_TRUE)) {
        asked = true;
        if (!ConfirmUnlessForced(stop, forced,
                                 GetDeviceTypeText(drive, 0) +
                                     " This drive is visible to the OS and has been set as a boot target. This may "
                                     "result in data might be lost. Continue? (y/n)"))
          return;
      }
    }
    const bool found = HasDrive(candidateSet, drive);
    if (found) {
      selectedIds.push_back(drive->GetValueFor(kUniqueId));
      SetExplicitArgument(operation, kUniqueId, drive->GetValueFor(kUniqueId));
      if (replace && !interfaceSet) {
        SetExplicitArgument(operation, kInterface, drive->GetValueFor(kInterface));
        interfaceSet = true;
      }
    }
    if (exposed && !asked && !exposureAsked) {
      asked = true;
      if (!ConfirmUnlessForced(stop, forced,
                               "One or more selected drive are currently exposed to the OS. This action will "
                               "cause the physical drive(s) to be removed from the operating system. Continue? "
                               "(y/n)"))
        return;
    }
    lastAsked = asked;
    if (found) continue;
    if (!replace) {
      passedOver = true;
      continue;
    }
    CError::PrintError(m_printer, "Invalid drive specified: " + AddressOf(drive) + "\n", "", 1);
    m_printer.PrintLine(optionText);
    Reenumerate(drive);
    return;
  }
  bool unchanged = !current.empty() && selectedIds.size() == current.size();
  for (const DeviceHandle& drive : current) {
    bool found = false;
    for (const std::string& id : selectedIds) found = found || id == drive->GetValueFor(kUniqueId);
    unchanged = unchanged && found;
  }
  if (unchanged) {
    CError::PrintError(m_printer, "No changes to the current array configuration have been made.", "", 1);
    return;
  }
  // A drive the move does not offer was passed over, or the list holds
  // another number of drives than the array: the move's own count refuses
  // it before anything is sent, and the failed move goes to the
  // replacement. Going there at once keeps that output and those commands.
  if (!replace && (passedOver || selectedIds.size() != current.size())) {
    reenter(typedDrives, lastAsked);
    return;
  }
  if (replace) SetExplicitArgument(operation, CA::ATTR_NAME_REPLACE_TYPE, CA::ATTR_VALUE_REPLACE_TYPE_NEW_ARRAY);
  const ChangeNames names(array);
  const Core::OperationReturn result = array->Perform(operation);
  if (result.IsSuccess()) {
    if (leadingSpares && sparesValue != "none") {
      // The spares go to the array as the change left it: read as it was
      // before, the drives now under the array would still be offered as
      // unassigned and handed to it as spares.
      Reenumerate(array);
      AddSpares(true, forced);
    }
    return;
  }
  // A replacement refused after the controller took some of it (array B
  // of move-lab onto "drives=1I:2:1,1I:2:2", its second logical drive's
  // change refused) made the new array: told as invalid drives, the
  // half-done change would go unsaid.
  if (replace && names.Describe(result, "re-laid").empty()) {
    CError::PrintError(m_printer, "Invalid drive(s) specified: " + ParsePhysicalDriveList(typedDrives, m_printer, false),
                       "", 1);
    Reenumerate(array);
    return;
  }
  if (replace) {
    ChangeNames now = names;
    const DeviceHandle controller = GetControllerOfDevice(array);
    if (controller) {
      (void)Operations::ReenumerateAll(controller);
      now.NameMade(controller);
    }
    now.CheckChangeReturn(m_printer, result, "re-laid");
    return;
  }
  // A failed move is told, with what it changed, and not tried again as a
  // replacement: every refused write ends in an error. Retried, a move the
  // controller refused whole ("array A modify drives=1I:1:8,1I:1:9" on
  // move-lab with its first re-layout refused) would put A on the drives
  // as a new array and end 0 after the failed step; refused midway ("array
  // B modify drives=2I:1:11,2I:1:12,2I:1:13,2I:1:14" on transform-lab with
  // the second re-layout refused), logicaldrive 2 already lies on those
  // drives, and a new array made of them would lay over its data.
  names.CheckChangeReturn(m_printer, result, "re-laid");
  Reenumerate(array);
}
