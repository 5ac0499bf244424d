// Moving a logical drive with its data onto an existing array ("newarray=")
// or onto a new array built from unassigned drives ("drives=", with an
// optional "drivetype="), and the "?" answers of both: the destinations,
// drive types, drives and drive count come from the move operation's
// capability tree.
//
// The checks and questions are made for the first selected logical drive;
// the move is then performed on every selected one, each validated against
// its own move capabilities. A drive-list entry that names no drive ends
// the list there without a message: the drives before it are checked as
// the whole selection.

#include <cstdint>
#include <string>
#include <vector>

#include "cli/dispatch/move_options.h"
#include "cli/dispatch/storage_cli.h"
#include "cli/facade/device_names.h"
#include "cli/facade/device_relations.h"
#include "cli/targets/drive_list.h"
#include "cli/targets/drive_lists.h"
#include "cli/words/cli_error.h"
#include "cli/words/command_words.h"
#include "cli/words/prompts.h"
#include "common/string_utils.h"
#include "core/attributes/configmod_logical_drive_reshape.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/device_finder.h"

namespace A = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace CLD = Interface::ConfigMod::LogicalDrive;
namespace Dev = Interface::NIMBMod::Device;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;

namespace {

using DeviceHandle = Common::shared_ptr<Core::Device>;

const char* const kMoveLogicalDrive = CLD::OPERATION_WRITE_MOVE_LOGICAL_DRIVE;
const char* const kUniqueId = Dev::ATTR_NAME_UNIQUE_ID;
const char* const kInterface = PD::ATTR_NAME_INTERFACE;
const char* const kLabel = A::ATTR_NAME_ARRAY_LABEL;
const char kChoiceError[] =
    "Either an existing array must be specified using the 'newarray=' option, or a list of unassigned physical drive "
    "must be specified using the 'drives=' option.";

DeviceList FindBelow(const DeviceHandle& root, const char* type) {
  DeviceList found;
  if (!root) return found;
  Core::DeviceFinder finder(root);
  finder.AddCriterion(Core::Attribute(Dev::ATTR_NAME_TYPE, type));
  finder.Find(found, Core::DeviceFinder::kDepthFirst);
  return found;
}

DeviceHandle FindById(const DeviceList& devices, const std::string& id) {
  for (const DeviceHandle& device : devices)
    if (device->GetValueFor(kUniqueId) == id) return device;
  return DeviceHandle();
}

bool Contains(const std::vector<std::string>& texts, const std::string& text) {
  for (const std::string& entry : texts)
    if (entry == text) return true;
  return false;
}

// Two drives of one marketed size and interface that are not the same.
bool Alike(const DeviceHandle& a, const DeviceHandle& b) {
  const char* const kBlocks = PD::ATTR_NAME_MARKETING_BLOCKS;
  return b->HasAttribute(kBlocks) && a->GetValueFor(kBlocks) == b->GetValueFor(kBlocks) &&
         a->GetValueFor(kInterface) == b->GetValueFor(kInterface) && a->GetValueFor(kUniqueId) != b->GetValueFor(kUniqueId);
}

int GroupCount(const DeviceHandle& drive, const DeviceList& drives) {
  if (!drive->HasAttribute(PD::ATTR_NAME_MARKETING_BLOCKS) || !drive->HasAttribute(kInterface)) return 1;
  int count = 1;
  for (const DeviceHandle& other : drives)
    if (Alike(drive, other)) ++count;
  return count;
}

// The chosen drives are not all alike although the controller holds
// enough drives that are.
bool SameSizeQuestionDue(const DeviceList& selected, const DeviceList& controllerDrives, int required) {
  const int selection = GroupCount(*selected.begin(), selected);
  if (selection == required) return false;
  for (const DeviceHandle& drive : controllerDrives)
    if (GroupCount(drive, controllerDrives) >= required) return true;
  return false;
}

}  // namespace

void StorageCLI::MoveLogicalDrive(const Common::shared_ptr<Core::Device>& target, const std::string& newArray,
                                  std::string& drives, const std::string& driveType, bool forced) {
  StorageUTILS& utils = *m_pUtils;
  bool failed = false;
  std::string typeInEffect = driveType.empty() ? kAnyDriveType : driveType;
  utils.RequireTargetType(failed, LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, "The specified target must be a logicaldrive.");
  if (newArray.empty() == drives.empty() && driveType != "?" && drives != "?") {
    failed = true;
    CError::PrintError(m_printer, kChoiceError, "", 1);
  }
  const DeviceHandle currentArray = GetArrayOfDevice(target);
  const DeviceHandle controller = GetControllerOfDevice(target);
  const DeviceList controllerDrives = FindBelow(controller, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
  const DeviceList controllerArrays = FindBelow(controller, A::ATTR_VALUE_TYPE_ARRAY);
  const auto notSupported = [&] { CError::PrintOperationNotSupported(m_printer, target, kMoveLogicalDrive); };

  DeviceHandle destination;
  DeviceList selected;
  // "drives=?" is answered by the drive listing beside a destination label
  // too: read as a move onto the label, "ld 3 modify newarray=A drives=?
  // forced" moved logical drive 3 onto array A for a query.
  const bool driveQuery = drives == "?" && newArray != "?";
  if (!newArray.empty() && !driveQuery) {
    if (newArray == "?") {
      std::vector<std::string> arrays;
      int32_t unused = -1;
      if (!GetMoveLogicalDriveOptions(target, kMoveToExistingArray, typeInEffect, false, arrays, unused)) {
        notSupported();
        return;
      }
      if (arrays.empty()) {
        m_printer.PrintLine("There are no options currently available.");
        return;
      }
      m_printer.PrintLine("Available options are:");
      for (const std::string& id : arrays) {
        const DeviceHandle array = FindById(controllerArrays, id);
        if (array) m_printer.PrintLine("   array " + array->GetValueFor(kLabel));
      }
      return;
    }
    // `ToUpperCase`: Common::ToUpper turns a to z into A to Z only.
    for (const DeviceHandle& array : controllerArrays)
      if (array->GetValueFor(kLabel) == Common::ToUpper(newArray)) {
        destination = array;
        break;
      }
    // Looked up after a refused target or choice too, and reported.
    if (!destination) {
      CError::PrintError(m_printer, "Invalid array", "", 1);
      failed = true;
    }
  } else {
    drives = ParsePhysicalDriveList(drives, m_printer, true);
    if (CError::GetErrorCode() != 0) return;
    std::string error;
    bool unassigned = false;
    bool wildcard = false;
    selected = ParseDriveList(controller, error, drives, "", unassigned, wildcard);
    if (drives == "?") {
      std::vector<std::string> ids;
      int32_t unused = -1;
      if (!GetMoveLogicalDriveOptions(target, kMoveToNewArray, typeInEffect == "?" ? kAnyDriveType : typeInEffect, false,
                                      ids, unused)) {
        notSupported();
        return;
      }
      if (ids.empty()) {
        m_printer.PrintLine("   There are no options currently available.");
        return;
      }
      m_printer.PrintLine("Available options are:");
      for (const std::string& id : ids) {
        const DeviceHandle drive = FindById(controllerDrives, id);
        if (drive) m_printer.PrintLine("   " + GetPhysicalDriveDisplayName(drive, 0, true));
      }
      return;
    }
    // The resolver's error text is not told: the drives before a refused
    // entry stay selected, and the drive count and the offered drives
    // decide what follows.
    if (selected.empty()) {
      if (error.empty() || !ToldUnreadDriveList(m_printer, controller, error))
        CError::PrintError(m_printer, "Invalid parameters.", "", 1);
      return;
    }
  }
  if (failed) return;
  if (driveType == "?") {
    std::vector<std::string> interfaces;
    int32_t unused = -1;
    if (!GetMoveLogicalDriveOptions(target, kMoveToNewArray, typeInEffect, true, interfaces, unused)) {
      notSupported();
      return;
    }
    m_printer.PrintLine("Available options are:");
    for (const std::string& value : interfaces) {
      const std::string word = DriveTypeWordOf(value);
      if (!word.empty()) m_printer.PrintLine("   " + word);
    }
    return;
  }
  std::vector<std::string> arrayOptions;
  std::vector<std::string> driveOptions;
  int32_t unused = -1;
  int32_t required = -1;
  if (!GetMoveLogicalDriveOptions(target, kMoveToExistingArray, typeInEffect, false, arrayOptions, unused) ||
      !GetMoveLogicalDriveOptions(target, kMoveToNewArray, typeInEffect, false, driveOptions, required)) {
    notSupported();
    return;
  }

  CMFacade::ParameterList parameters;
  const auto add = [&](const std::string& name, const std::string& value) {
    parameters.push_back(Common::pair<std::string, std::string>(name, value));
  };
  if (destination) {
    bool offered = false;
    for (const DeviceHandle& array : controllerArrays)
      if (array->GetValueFor(kLabel) == Common::ToUpper(newArray) && Contains(arrayOptions, array->GetValueFor(kUniqueId)))
        offered = true;
    const auto refuse = [&](const char* message) {
      CError::PrintError(m_printer, message, "", 1);
      return;
    };
    if (!offered) return refuse("Invalid array");
    if (Common::StringToNumber<std::uint64_t>(destination->GetValueFor(A::ATTR_NAME_FREE_BLOCKS)) <
        Common::StringToNumber<std::uint64_t>(target->GetValueFor(LD::ATTR_NAME_USEABLE_BLOCKS)))
      return refuse("There is not enough free space on the destination array");
    if (!destination->HasAttributeAndIs(A::ATTR_NAME_STATUS, A::ATTR_VALUE_STATUS_OK) ||
        !currentArray->HasAttributeAndIs(A::ATTR_NAME_STATUS, A::ATTR_VALUE_STATUS_OK))
      return refuse("The array status is NOT okay. Cannot perform operation");
    if (!AreArrayLogicalDrivesOK(destination) || !AreArrayLogicalDrivesOK(currentArray))
      return refuse("One or more logical drives on the array is not okay. Cannot perform operation");
    if (CountArrayLogicalDrives(currentArray) == 1 &&
        !ConfirmUnlessForced(failed, forced,
                                   "Array " + currentArray->GetValueFor(kLabel) +
                                       " will be deleted as soon as the move operation is started.  The physical "
                                       "drives assigned to this array will be in a transient state will not be "
                                       "available until the move operation completes. Continue (y/n)?"))
      return;
    add(kUniqueId, destination->GetValueFor(kUniqueId));
    add(CLD::ATTR_NAME_MOVE_TYPE, kMoveToExistingArray);
  } else {
    const int count = static_cast<int>(selected.size());
    // A capability that states no drive count gives -1, which no selection
    // matches: the message then names "-1 drive(s)".
    if (count != required) {
      std::string message =
          "The number of physical drives you may select is constrained by the existing logical drive configuration to "
          "[x] drive(s).";
      if (controller->HasAttributeAndIs(AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD, AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED))
        message += "\nNote that predictive failure drive(s) cannot be used if the controller is in Predictive Spare "
                   "Activation mode";
      message.replace(message.find("[x]"), 3, std::to_string(required));
      CError::PrintError(m_printer, message, "", 1);
      return;
    }
    if (SameSizeQuestionDue(selected, controllerDrives, required) &&
        !ConfirmUnlessForced(failed, forced,
                                   "To avoid wasting drive capacity, select physical drives that are the same size "
                                   "for the new array. Continue (y/n)?"))
      return;
    add(CLD::ATTR_NAME_MOVE_TYPE, kMoveToNewArray);
    if (typeInEffect == kAnyDriveType) typeInEffect = (*selected.begin())->GetValueFor(kInterface);
    add(kInterface, typeInEffect);
    bool exposed = false;
    for (const DeviceHandle& drive : selected) {
      if (!Contains(driveOptions, drive->GetValueFor(kUniqueId))) {
        CError::PrintError(m_printer, "Invalid parameters.", "", 1);
        return;
      }
      if (!forced && drive->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_EXPOSED_TO_OS, PD::ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE)) {
        exposed = true;
        if (drive->HasAttributeAndIs(PD::ATTR_NAME_BOOT_TARGET, PD::ATTR_VALUE_BOOT_TARGET_TRUE) &&
            !ConfirmUnlessForced(failed, forced,
                                       GetDeviceTypeText(drive, 0) +
                                           " This drive is visible to the OS and has been set as a boot target. This "
                                           "may result in data might be lost. Continue? (y/n)"))
          return;
      }
      add(kUniqueId, drive->GetValueFor(kUniqueId));
    }
    if (exposed && !ConfirmUnlessForced(failed, forced,
                                              "One or more selected drive are currently exposed to the OS. This "
                                              "action will cause the physical drive(s) to be removed from the "
                                              "operating system. Continue? (y/n)"))
      return;
  }
  if (!ConfirmUnlessForced(failed, forced,
                                 "Moving a logical drive is a time-consuming operation. It may take a long time to "
                                 "complete. Continue (y/n)?"))
    return;
  utils.PerformOperation(kMoveLogicalDrive, parameters);
}
