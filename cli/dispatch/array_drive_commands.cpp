// The handlers that change an array's data drives: "add drives=" grows an
// array (OPERATION_WRITE_EXPAND_ARRAY) and "heal" puts unassigned drives in
// the places of its failed ones (OPERATION_WRITE_HEAL_ARRAY). "remove
// drives=" lives with the spare handlers (spare_commands.cpp).
//
// Every check and question comes before the operation runs; a refused or
// declined command leaves the controller as it was.

#include <algorithm>
#include <cfloat>
#include <string>
#include <vector>

#include "cli/dispatch/array_members.h"
#include "cli/dispatch/parse_number.h"
#include "cli/dispatch/storage_cli.h"
#include "cli/dispatch/storage_utils.h"
#include "cli/facade/change_names.h"
#include "cli/facade/device_names.h"
#include "cli/facade/device_relations.h"
#include "cli/facade/mfacade.h"
#include "cli/facade/value_helpers.h"
#include "cli/session/operation_arguments.h"
#include "cli/strings/string_mapper.h"
#include "cli/targets/controller_warnings.h"
#include "cli/targets/drive_list.h"
#include "cli/targets/drive_lists.h"
#include "cli/targets/unread_drives.h"
#include "cli/words/cli_error.h"
#include "core/attributes/configmod_array_reshape.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller_features.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "cli/words/command_words.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_physical_drive_status.h"

namespace {

namespace Reason = Interface::ConfigMod::UnavailableOperationReason;
namespace A = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace Cap = Interface::NIMBMod::Capability;
namespace Dev = Interface::NIMBMod::Device;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;

using ArrayMembers::Ask;
using ArrayMembers::AssociationOf;
using ArrayMembers::ChildClass;
using ArrayMembers::SizeInMB;
using DeviceHandle = Common::shared_ptr<Core::Device>;
using CapabilityHandle = Common::shared_ptr<Core::Capability>;
using OperationHandle = Common::shared_ptr<Core::DeviceOperation>;

char const* const kExpand = Interface::ConfigMod::Array::OPERATION_WRITE_EXPAND_ARRAY;
char const* const kHeal = Interface::ConfigMod::Array::OPERATION_WRITE_HEAL_ARRAY;
char const* const kExpandType = Interface::ConfigMod::Array::ATTR_NAME_EXPAND_TYPE;
char const* const kUniqueId = Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID;
char const* const kInterface = Interface::StorageMod::PhysicalDrive::ATTR_NAME_INTERFACE;
char const* const kDriveType = Interface::StorageMod::PhysicalDrive::ATTR_NAME_DRIVE_TYPE;
char const* const kUnassigned = Interface::StorageMod::PhysicalDrive::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED;
char const* const kArrayType = Interface::StorageMod::Array::ATTR_VALUE_TYPE_ARRAY;
char const* const kLogicalDriveType = Interface::StorageMod::LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE;
char const* const kFailureReason = Interface::NIMBMod::OperationReturn::ATTR_NAME_OPERATION_FAILURE_REASON;
char const* const kStripExceeded = Interface::ConfigMod::Array::ATTR_VALUE_OPERATION_FAILURE_REASON_MAX_STRIP_SIZE_EXCEEDED;
const char kExposedQuestion[] =
    "One or more selected drive are currently exposed to the OS. This action will cause the physical drive(s) to be "
    "removed from the operating system. Continue? (y/n)";
const char kBootTargetQuestion[] =
    " This drive is visible to the OS and has been set as a boot target. This may result in data might be lost. "
    "Continue? (y/n)";
const char kHealUsage[] = "Expecting \"<target> heal [drives=value[,value]]\"";

void Error(CLIPrinter& printer, const std::string& text) { CError::PrintError(printer, text, "", 1); }

bool IsExposed(const DeviceHandle& drive) {
  return drive->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_EXPOSED_TO_OS, PD::ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE);
}
bool IsBootTarget(const DeviceHandle& drive) {
  return drive->HasAttributeAndIs(PD::ATTR_NAME_BOOT_TARGET, PD::ATTR_VALUE_BOOT_TARGET_TRUE);
}

// The word "drivetype=" shows for an array's interface.
std::string InterfaceWord(const std::string& interface) {
  static const struct {
    const char* value;
    const char* word;
  } kWords[] = {{PD::ATTR_VALUE_INTERFACE_PARALLEL, "parallelscsi"},  {PD::ATTR_VALUE_INTERFACE_SAS, "sas"},
                {PD::ATTR_VALUE_INTERFACE_SAS_LOGICAL, "saslogical"}, {PD::ATTR_VALUE_INTERFACE_SATA, "sata"},
                {PD::ATTR_VALUE_INTERFACE_SATA_LOGICAL, "satalogical"}, {PD::ATTR_VALUE_INTERFACE_SAS_SSD, "ss_sas"},
                {PD::ATTR_VALUE_INTERFACE_SATA_SSD, "ss_sata"},      {PD::ATTR_VALUE_INTERFACE_SATA_SMR_DM, "sata_smr_dm"},
                {PD::ATTR_VALUE_INTERFACE_SAS_SMR_DM, "sas_smr_dm"}};
  for (const auto& row : kWords)
    if (interface == row.value) return row.word;
  return "";
}

bool IsDriveTypeWord(const std::string& word) {
  for (const char* accepted : {"parallelscsi", "sas", "saslogical", "sata", "satalogical", "ss_sas", "ss_sata", "?"})
    if (word == accepted) return true;
  return false;
}

std::string ExpandTypeOf(const std::string& word) {
  if (word == "yes") return Interface::ConfigMod::Array::ATTR_VALUE_EXPAND_TYPE_ADD_PARITY_GROUPS;
  if (word == "no" || word == "default") return Interface::ConfigMod::Array::ATTR_VALUE_EXPAND_TYPE_ORIGINAL;
  if (word == "?") return "?";
  return "";
}

// The drives of the list that may join array, each set as an argument of
// operation; false (after a report, or a declined question) at the first
// that may not.
struct ExpansionSelection {
  CLIPrinter& printer;
  const DeviceHandle& array;
  const DeviceHandle& controller;
  const OperationHandle& operation;
  bool forced;
  double smallest;
  unsigned selected = 0;

  bool PredictiveRebuild() const {
    return controller->HasAttributeAndIs(AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED,
                                         AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_SUPPORTED_TRUE) &&
           controller->HasAttributeAndIs(AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD, AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED);
  }

  // The whole-controller form: every unassigned drive of the array's
  // interface that is not smaller than its smallest drive, in the order
  // found, with no other check, whatever the drive type. Its questions
  // alone are those a named drive gets: a drive the OS sees, or boots
  // from, never joins unasked (taken as found, "array B add
  // drives=allunassigned" beside an unassigned boot drive the host uses
  // would overwrite it, its data lost, with no question).
  bool SelectAllUnassigned() {
    bool exposed = false;
    for (const DeviceHandle& drive : DeviceListOf(controller)) {
      if (!drive->HasAttributeAndIs(kDriveType, kUnassigned) ||
          drive->GetValueFor(kInterface) != array->GetValueFor(kInterface) || SizeInMB(drive) < smallest)
        continue;
      if (!forced && IsExposed(drive)) {
        exposed = true;
        if (IsBootTarget(drive) && !Ask(false, GetDeviceTypeText(drive, 0) + kBootTargetQuestion)) return false;
      }
      SetExplicitArgument(operation, kUniqueId, drive->GetValueFor(kUniqueId));
      ++selected;
    }
    return forced || !exposed || Ask(false, kExposedQuestion);
  }

  // `StorageCLI::SelectExpansionDrives`.
  bool Select(const std::string& drives, const std::string& driveType) {
    if (drives == "allunassigned" || drives == "all") return SelectAllUnassigned();
    const bool predictiveRebuild = PredictiveRebuild();
    bool exposed = false;
    std::vector<std::string> taken;
    for (const std::string& word : SplitQuoted(drives, true, ',')) {
      if (word.empty()) continue;
      const std::vector<std::string> parts = SplitQuoted(word, true, ':');
      // A drive found is named by the word's address without a trailing
      // wildcard: 1I:1:1* gives 1I:1:1.
      const std::string address = StorageUTILS::JoinDriveAddress(parts);
      const DeviceHandle drive = FindPhysicalDriveByAddress(controller, parts);
      if (!drive) {
        if (!parts.empty() && parts.back().find('*') != std::string::npos) continue;
        // A drive whose identify failed is named by the listing's name,
        // which no address finds: its failed read is told, not an invalid
        // drive ("array A add drives=1:4" with drive 4's identify refused).
        if (!ToldUnreadDrivesNamed(printer, controller, word)) Error(printer, "Invalid drive specified: " + word);
        return false;
      }
      if (!driveType.empty() &&
          drive->GetValueFor(kInterface) != CMFacade::TranslateParameterValue(kInterface, driveType))
        continue;
      bool failed = false;
      if (!CheckSameDriveInterface(drive, array)) {
        Error(printer, "Could not add drive " + address +
                           " due to drive mixing. To move an array to a different drive type, the number of drives "
                           "specified for the new array must be the same as the existing array.");
        failed = true;
      } else if (SizeInMB(drive) < smallest) {
        Error(printer, "Drive " + address +
                           " can not be added to the array. Make sure that the size of each drive specified is "
                           "greater than or equal to the smallest physical drive on the array.");
        failed = true;
      }
      if (predictiveRebuild && drive->HasAttributeAndIs(PD::ATTR_NAME_STATUS, PD::ATTR_VALUE_STATUS_PREDICTIVE_FAILURE)) {
        Error(printer, "Drive " + address + " can not be added to the array because it is in predictive failure.");
        failed = true;
      }
      if (!failed && !forced && IsExposed(drive)) {
        exposed = true;
        if (IsBootTarget(drive) && !Ask(false, GetDeviceTypeText(drive, 0) + kBootTargetQuestion)) return false;
      }
      if (failed) return false;
      if (!drive->HasAttributeAndIs(kDriveType, kUnassigned)) {
        Error(printer, "Drive " + address + "  could not be added to the array because it is not an existing unassigned drive.");
        return false;
      }
      const std::string id = drive->GetValueFor(kUniqueId);
      const bool duplicate = std::find(taken.begin(), taken.end(), id) != taken.end();
      taken.push_back(id);
      if (duplicate) {
        Error(printer, "Duplicate PD specified: " + GetPhysicalDriveDisplayName(drive, 0, false));
        return false;
      }
      if (!CMFacade::IsCapabilityInstanceAvailable(array, operation, id)) {
        Error(printer, "Invalid drive specified: " + address);
        return false;
      }
      SetExplicitArgument(operation, kUniqueId, id);
      ++selected;
    }
    return forced || !exposed || Ask(false, kExposedQuestion);
  }

  static std::vector<DeviceHandle> DeviceListOf(const DeviceHandle& controller) {
    std::vector<DeviceHandle> drives;
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::Attribute(Dev::ATTR_NAME_TYPE, Core::AttributeValue(PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE)));
    Core::DeviceFinder::DeviceList found;
    finder.Find(found, Core::DeviceFinder::kDepthFirst);
    for (const DeviceHandle& drive : found) drives.push_back(drive);
    return drives;
  }
};

// The RAID 1(+0) question for n added drives; empty when none is asked.
std::string MirrorQuestion(const DeviceHandle& array, unsigned n) {
  bool mirror = false;
  bool triple = false;
  Core::DeviceFinder finder(array);
  finder.AddCriterion(Core::Attribute(Dev::ATTR_NAME_TYPE, Core::AttributeValue(kLogicalDriveType)));
  Core::DeviceFinder::DeviceList drives;
  finder.Find(drives, Core::DeviceFinder::kDepthFirst);
  for (const DeviceHandle& drive : drives) {
    const std::string raid = drive->GetValueFor(LD::ATTR_NAME_RAID);
    mirror = mirror || raid == LD::ATTR_VALUE_RAID_1 || raid == LD::ATTR_VALUE_RAID_10;
    triple = triple || raid == LD::ATTR_VALUE_RAID_1VOZ || raid == LD::ATTR_VALUE_RAID_10VOZ;
  }
  if (mirror && triple && (n % 3 != 0 || n % 2 != 0))
    return "The number of physical drives must be a multiple of 3 and an even number because this array contains "
           "both RAID 1(+0) and RAID 1(+0) (VOZ) logical drives. However, you can migrate all RAID 1(+0) (VOZ) "
           "logical drives on this array to the highest available fault tolerance. Would you like to migrate all "
           "RAID 1(+0) (VOZ) logical drives to the highest available fault tolerance? (y/n) ";
  if (mirror && !triple && n % 2 != 0)
    return "An even number of physical drives is required for this array because it has one or more logical drives "
           "with a fault tolerance of RAID 1(+0). However, you can migrate all RAID 1(+0) logical drives on this array "
           "to the highest available fault tolerance. Would you like to migrate all RAID 1(+0) logical drives to the "
           "highest available fault tolerance? (y/n) ";
  if (triple && !mirror && n % 3 != 0)
    return "The number of physical drives must be a multiple of 3 for this array because it has one or more logical "
           "drives with a fault tolerance of RAID 1(+0) (VOZ). However, you can migrate all RAID 1(+0) (VOZ) logical "
           "drives on this array to the highest available fault tolerance. Would you like to migrate all RAID 1(+0) "
           "(VOZ) logical drives to the highest available fault tolerance? (y/n) ";
  return "";
}

}  // namespace

void StorageCLI::Add() {
  StorageUTILS& utils = *m_pUtils;
  CMFacade facade(m_printer);
  const bool forced = TakeFlagParameter(utils.m_parameters, "forced");
  std::string parityWord = TakeParameterValue(utils.m_parameters, "modifyparitygroups", "default");
  const std::string typedParityWord = parityWord;
  std::string drives = TakeParameterValue(utils.m_parameters, "drives", "");
  std::string driveType = TakeParameterValue(utils.m_parameters, "drivetype", "");
  // A refused drive type is answered with the options and then exits 1,
  // whichever way the command ends: a script would read 0 as done.
  struct ExitOneAfter {
    bool on = false;
    ~ExitOneAfter() {
      if (on) CError::SetErrorCode(1);
    }
  } refusedType;
  if (!driveType.empty() && !IsDriveTypeWord(driveType)) {
    m_printer.PrintLine("Invalid drive type specified.");
    driveType.assign(1, '?');
    refusedType.on = true;
  }
  bool stop = utils.ReportUnusedParameters();
  drives = ParsePhysicalDriveList(drives, m_printer, true);
  if (CError::GetErrorCode() != 0) return;
  const DeviceHandle first = utils.m_selectedDevices.empty() ? DeviceHandle() : utils.m_selectedDevices.front().first;
  if (!first || (!facade.IsDeviceOfType(first, kLogicalDriveType) && !facade.IsDeviceOfType(first, kArrayType))) {
    Error(m_printer, "The specified target must be either an array or logical drive.");
    stop = true;
  }
  const DeviceHandle array = first ? GetArrayOfDevice(first) : DeviceHandle();
  const DeviceHandle controller = first ? GetControllerOfDevice(first) : DeviceHandle();
  if (!stop) {
    if (utils.TargetDeviceCount() > 1) {
      Error(m_printer, "You cannot add drives to more than one logicaldrive or array.");
      stop = true;
    } else if (drives.empty() && parityWord == "default") {
      Error(m_printer, "Expecting \"<target> add [param[=value]]\"");
      stop = true;
    }
  }
  if (driveType == "?" && array) {
    m_printer.PrintLine("\nAvailable options are:\n   " + InterfaceWord(array->GetValueFor(kInterface)));
    stop = true;
  }
  if (drives == "?" && parityWord == "?") parityWord = "default";
  if (stop || !array || !controller) return;

  if (!array->HasOperation(kExpand)) {
    CError::PrintOperationNotSupported(m_printer, array, kExpand);
    return;
  }
  const OperationHandle operation = array->GetOperation(kExpand);
  if (!operation) return;
  // Whatever ends the command from here on leaves the operation without
  // the arguments this run set.
  struct ClearOnExit {
    const OperationHandle& operation;
    ~ClearOnExit() { operation->ClearArguments(); }
  } clear{operation};
  CapabilityHandle types = ChildClass(operation->pCapabilitiesImpl(array), kExpandType);
  const CapabilityHandle firstInstance = CMFacade::FindCapabilityInstanceForValue(
      types, kExpandType, CMFacade::TranslateParameterValue(kExpandType, parityWord));
  const std::vector<DeviceHandle> members = AssociationOf(array, A::ASSOCIATION_DATA_DRIVE);
  double smallest = DBL_MAX;
  std::string capacityList;
  for (const DeviceHandle& drive : members) {
    if (SizeInMB(drive) >= smallest) continue;
    smallest = SizeInMB(drive);
    capacityList = GetPhysicalDriveNameById(controller, drive->GetValueFor(kUniqueId)) + ",";
  }
  ExpansionSelection selection{m_printer, array, controller, operation, forced, smallest};
  if (drives == "?") {
    if (firstInstance) {
      const CapabilityHandle list = firstInstance->Begin() == firstInstance->End() ? CapabilityHandle() : *firstInstance->Begin();
      m_printer.PrintLine(CMFacade::FormatParameterOptions(list, kUniqueId, array, "", "", true));
      return;
    }
  } else if (!drives.empty()) {
    if (!selection.Select(drives, driveType)) return;
  }
  capacityList += drives;
  if (!forced &&
      utils.DrivesDifferInCapacity(GetControllerOfDevice(first), capacityList, driveType) &&
      !Ask(false, "To avoid wasting drive capacity, select physical drives that are the same size for the new array. "
                  "Continue (y/n)?"))
    return;
  const std::string expandType = ExpandTypeOf(parityWord);
  const std::string mirrorQuestion = MirrorQuestion(array, selection.selected);
  if (!forced && !mirrorQuestion.empty() && !Ask(false, mirrorQuestion)) return;

  types = ChildClass(operation->pCapabilitiesImpl(array), kExpandType);
  const CapabilityHandle instance = CMFacade::FindCapabilityInstanceForValue(types, kExpandType, expandType);
  if (expandType.empty() || !types || (expandType != "?" && !instance)) {
    Error(m_printer, CMFacade::FormatInvalidOptionMessage(array, kExpandType, typedParityWord));
    m_printer.PrintLine(CMFacade::FormatParameterOptions(types, kExpandType, DeviceHandle(), "", "", false));
    return;
  }
  if (expandType == "?") {
    m_printer.PrintLine(CMFacade::FormatParameterOptions(types, kExpandType, DeviceHandle(), "", "", false));
    return;
  }
  SetExplicitArgument(operation, kExpandType, expandType);

  const CapabilityHandle driveClass = ChildClass(instance, kUniqueId);
  if (!driveClass) return;
  const unsigned increment = ParseNumber(driveClass->GetValueFor(Cap::ATTR_NAME_CARDINALITY_MULTIPLE_INCREMENT));
  const unsigned maximum = ParseNumber(driveClass->GetValueFor(Cap::ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM));
  const unsigned minimum = ParseNumber(driveClass->GetValueFor(Cap::ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM));
  const unsigned total = static_cast<unsigned>(members.size()) + selection.selected;
  // A class without a step cannot be counted against: nothing runs.
  if (increment == 0) {
    Error(m_printer, "The array does not say how many drives may be added to it.");
    return;
  }
  if (total < minimum || total % increment != 0) {
    // numSelected is the array's drive total after the expansion, the
    // count the minimum and the increment were tested on.
    const QMKWDCOMMON::StringMapper::Arguments numbers = {std::to_string(total), std::to_string(minimum),
                                                          std::to_string(maximum), std::to_string(increment)};
    Error(m_printer, defaultStringMapper->Format(
                         minimum == maximum
                             ? "You have selected <0numSelected> physical drive(s). In order to expand this array, "
                               "you must select exactly <1minDrives> physical drives."
                             : "You have selected <0numSelected> physical drive(s). In order to expand this array, "
                               "you must select at least <1minDrives> and at most <2maxDrives> physical drives in "
                               "multiples of <3minIncrement>.",
                         numbers));
    return;
  }
  if (selection.selected == 0) {
    Error(m_printer, "There are no unassigned physical drives of the desired size currently available for array "
                     "expansion.");
    return;
  }
  if (selection.selected > maximum) {
    Error(m_printer, "The maximum allowed number of physical drives for this array is " + std::to_string(maximum) +
                         " due to a controller hardware limitation.");
    return;
  }
  const ChangeNames names(array);
  const Core::OperationReturn result = array->Perform(operation);
  if (result.IsSuccess()) return;
  if (result.GetValueFor(kFailureReason) == kStripExceeded) {
    Error(m_printer, MapString(kStripExceeded));
    return;
  }
  names.CheckChangeReturn(m_printer, result, "re-laid");
}

void StorageCLI::Heal() {
  StorageUTILS& utils = *m_pUtils;
  CMFacade facade(m_printer);
  const DeviceHandle first = utils.m_selectedDevices.empty() ? DeviceHandle() : utils.m_selectedDevices.front().first;
  if (!first) return;
  const DeviceHandle controller = GetControllerOfDevice(first);
  const bool forced = TakeFlagParameter(utils.m_parameters, "forced");
  if (controller && controller->IsTrue(AC::ATTR_NAME_ENCRYPTION_ENABLED)) {
    // The login's result is not looked at: a login that failed has said
    // why and left its error code, which ends the heal road once the drive
    // list is read; a "?" query still lists the drives.
    bool handled = false;
    ImplicitLoginFor(first, &handled);
  }
  if (utils.m_parameters.empty()) {
    Error(m_printer, kHealUsage);
    return;
  }
  // The whole controller is examined, not the array as a controller: the
  // array holds no configuration status and no member drive of another
  // array, so with a logical drive of array B disabled (its drive 1I:1:5 an
  // unsupported member), "array A heal drives=1I:1:10" would run unasked
  // and, as the controller's report says, lose the data of the disabled
  // logical drive.
  if (controller && ReportUnsupportedConfiguration(m_printer, controller, true) && !forced &&
      !Ask(false, "Any previously existing data on the logical drive may not be valid or recoverable. Continue? (y/n) "))
    return;
  const auto road = utils.m_parameters.front();
  CMFacade::ParameterList arguments;
  bool refused = false;
  if (road.first == "drives" && road.second != "?") {
    if (!facade.IsDeviceOfType(first, kArrayType)) {
      Error(m_printer, "The specified target must be an array.");
      return;
    }
    std::string drives = TakeParameterValue(utils.m_parameters, "drives", "");
    if (drives.empty()) {
      Error(m_printer, kHealUsage);
      return;
    }
    drives = ParsePhysicalDriveList(drives, m_printer, true);
    if (CError::GetErrorCode() != 0) return;
    if (!first->HasOperation(kHeal)) {
      // The heal is offered from the array's logical drives as read: with
      // that read refused, "array A heal drives=1I:1:10" on transform-lab
      // (logical drive 0's configuration read refused) said "ACE not
      // supported", a state no read showed, where the heal would run. The
      // controller's failed read is told instead.
      if (ToldUnreadDriveList(m_printer, controller, "")) return;
      if (controller &&
          controller->HasAttributeAndIs(AC::ATTR_NAME_ACE_SUPPORTED, AC::ATTR_VALUE_ACE_SUPPORTED_FALSE))
        Error(m_printer, MapString(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ACE_NOT_SUPPORTED));
      else
        CError::PrintOperationNotSupported(m_printer, first, kHeal);
      return;
    }
    const OperationHandle operation = first->GetOperation(kHeal);
    const CapabilityHandle driveClass = operation ? ChildClass(operation->pCapabilitiesImpl(first), kUniqueId) : CapabilityHandle();
    const unsigned expected = driveClass ? ParseNumber(driveClass->GetValueFor(Cap::ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM)) : 0;
    std::string error;
    bool unassigned = false;
    bool wildcard = false;
    const DeviceList named = ParseDriveList(first->GetParent(), error, drives, "", unassigned, wildcard);
    // A list the parse refused (a drive named twice, a drive that is not
    // there) would heal with the drives before the refused one: for an
    // array with one failed drive, "drives=1I:1:10,1I:1:99" passes the
    // count check with 1I:1:10 alone and heals with it. It is refused
    // whole.
    if (!error.empty()) {
      // Its failed read is told for a drive whose identify failed, named
      // as the listing names it: "array A heal drives=1:9" on transform-lab
      // with drive 9's identify refused said it could not add 1:9.
      if (ToldUnreadDriveList(m_printer, first->GetParent(), error)) return;
      // A heal says heal: the list's words name the array it was to create.
      const std::string created(kNoSuchDriveError);
      if (error.compare(0, created.size(), created) == 0)
        error = "Cannot heal array. Cannot add physical drive " + error.substr(created.size());
      Error(m_printer, error);
      return;
    }
    bool exposed = false;
    for (const DeviceHandle& drive : named) {
      arguments.push_back(Common::pair<std::string, std::string>(kUniqueId, drive->GetValueFor(kUniqueId)));
      if (refused || forced || !IsExposed(drive)) continue;
      exposed = true;
      if (IsBootTarget(drive) && !Ask(false, GetDeviceTypeText(drive, 0) + kBootTargetQuestion)) refused = true;
    }
    if (!refused && !forced && exposed && !Ask(false, kExposedQuestion)) refused = true;
    if (arguments.empty()) {
      arguments.push_back(Common::pair<std::string, std::string>(kUniqueId, "Failure"));
    } else if (arguments.size() != expected) {
      Error(m_printer, "The number of unassigned drives specified to heal the array must be equal to the number of "
                       "failed physical drives in the array.");
      return;
    }
  } else if (road.second == "?") {
    arguments.push_back(Common::pair<std::string, std::string>(kUniqueId, "?"));
  } else {
    Error(m_printer, kHealUsage);
    return;
  }
  if (!refused) utils.PerformOperation(kHeal, arguments);
}
