// The "create" handler and its parsers for logical drives and RAID 0
// arrays.
#include "cli/dispatch/create_command.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "cli/session/operation_arguments.h"
#include "common/string_utils.h"

#include "cli/dispatch/create_op.h"
#include "cli/dispatch/encryption_frame.h"
#include "cli/dispatch/free_text_query.h"
#include "cli/facade/device_names.h"
#include "cli/facade/device_relations.h"
#include "cli/facade/mfacade.h"
#include "cli/strings/string_mapper.h"
#include "cli/targets/controller_warnings.h"
#include "cli/targets/drive_list.h"
#include "cli/targets/drive_lists.h"
#include "cli/targets/unread_drives.h"
#include "cli/words/cli_error.h"
#include "cli/words/command_words.h"
#include "cli/words/prompts.h"
#include "core/attributes/configmod_array_controller.h"
#include "core/attributes/configmod_create_logical_drive.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_features.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/capability_finder.h"
#include "operations/encryption/encryption_login_status.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/change_record.h"

namespace {

namespace Dev = Interface::NIMBMod::Device;
namespace Cap = Interface::NIMBMod::Capability;
namespace A = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Config = Interface::ConfigMod::ArrayController;
typedef Common::shared_ptr<Core::Device> Handle;

const char kTargetMessage[] = "The specified target must either be a controller or an array.";
const char kOnOff[] = "\nAvailable options are:\n   on\n   off\n";
const char* const kArrayR0 = Config::OPERATION_WRITE_CREATE_ARRAY_AND_RAID0;

bool IsDigits(const std::string& text) {
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

bool IsControllerOrArray(CMFacade& facade, const Handle& target) {
  return facade.IsDeviceOfType(target, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER) ||
         facade.IsDeviceOfType(target, A::ATTR_VALUE_TYPE_ARRAY);
}

Handle FirstTarget(StorageUTILS& utils) {
  return utils.m_selectedDevices.empty() ? Handle() : utils.m_selectedDevices.front().first;
}

// After a refused or failed create: whatever the controller did, the tree
// shows it as it is now.
void RereadTargetController(StorageUTILS& utils) {
  const Handle controller = GetControllerOfDevice(FirstTarget(utils));
  if (!controller) return;
  Core::Device::ReenumeratePredicate predicate;
  const Core::Device::ResultList reread = controller->Reenumerate(predicate);
  (void)reread;
}

// A drive-type word that names no interface ("?" and none pass):
// "Invalid parameters. <word>", code 1; true when so refused.
bool RefusedDriveType(CLIPrinter& printer, const std::string& driveType) {
  if (driveType.empty() || driveType == "?" ||
      CMFacade::TranslateParameterValue(PD::ATTR_NAME_INTERFACE, driveType) != driveType)
    return false;
  CError::PrintError(printer, "Invalid parameters. " + driveType, "", 1);
  return true;
}

// A creation that went through, with a read the controller refused
// meanwhile (the re-reads between and after its writes): what was made
// stays, and the refused read is told after it; true when so. Unsaid,
// with logical drive 0's configuration read refused after three reads,
// "ctrl slot=1 create type=arrayr0 drives=1I:1:1-1I:1:3" (and "create
// type=ld drives=1I:1:1 raid=0") on create-lab.json ended 0.
bool ToldReadRefusedMeanwhile(StorageUTILS& utils, CLIPrinter& printer) {
  return CError::GetErrorCode() == 0 && ToldUnreadDriveList(printer, GetControllerOfDevice(FirstTarget(utils)), "");
}

}  // namespace

void CreateCommand(StorageUTILS& utils, CLIPrinter& printer) {
  ParameterList& parameters = utils.m_parameters;
  const std::string kind = parameters.empty() || parameters.front().first != "type" ? std::string()
                                                                                     : parameters.front().second;
  if (kind == "logicaldrive") {
    parameters.pop_front();
    CreateLogicalDriveCommand(utils, printer);
    (void)ToldReadRefusedMeanwhile(utils, printer);
    return;
  }
  if (kind == "arrayr0") {
    parameters.pop_front();
    // Refused, asked or failed, the controller is read again; a creation
    // that went through is not read again, a read refused meanwhile told.
    if (!CreateArrayR0Command(utils, printer))
      RereadTargetController(utils);
    else
      (void)ToldReadRefusedMeanwhile(utils, printer);
    return;
  }
  if (kind == "ldcache") {
    parameters.pop_front();
    // Refused or failed, the controller is read again; as for arrayr0.
    if (!CreateCachingLogicalDriveCommand(utils, printer))
      RereadTargetController(utils);
    else
      (void)ToldReadRefusedMeanwhile(utils, printer);
    return;
  }
  CError::PrintError(printer, "Expecting \"type=logicaldrive\" | \"type=ldcache\" | \"type=arrayr0\"", "", 1);
}

// StorageUTILS::CreateLogicalDrive: the parser of "create type=logicaldrive".
void CreateLogicalDriveCommand(StorageUTILS& utils, CLIPrinter& printer) {
  ParameterList& p = utils.m_parameters;
  CCreateOp::Texts t;
  t.raid = TakeParameterValue(p, "raid", "default");
  t.numberParityGroups = TakeParameterValue(p, "numberparitygroups", "default");
  t.parityInitializationMethod = TakeParameterValue(p, "parityinitializationmethod", "default");
  const std::string oldStripSize = TakeParameterValue(p, "stripesize", "");
  t.ssdFlintpath = TakeParameterValue(p, "ssdflintpath", "default");
  t.plaintextVolume = TakeParameterValue(p, "plaintextvolume", "");
  // The password leaves the parameter list wiped and is wiped again on
  // every way out of the command.
  t.password = EncryptionFrame::TakeSecret(p, "password");
  const EncryptionFrame::SecretWipe passwordWipe(t.password);
  t.user = TakeParameterValue(p, "user", "");
  t.ssdOverprovisioningOptimization = TakeParameterValue(p, "ssdoverprovisioningoptimization", "");
  t.volatileEncryptionKeys = TakeParameterValue(p, "volatileencryptionkeys", "");
  t.logicalDriveLabel = TakeParameterValue(p, "logicaldrivelabel", "");
  const bool forced = TakeFlagParameter(p, "forced");
  if (oldStripSize.empty()) {
    t.stripSize = TakeParameterValue(p, "stripsize", "default");
  } else {
    t.stripSize = oldStripSize;
    if (oldStripSize != "default") printer.Print("Warning: stripesize is deprecated. Use stripsize instead.\n");
  }
  t.sectors = TakeParameterValue(p, "sectors", "default");
  t.size = TakeParameterValue(p, "size", "default");
  t.caching = TakeParameterValue(p, "arrayaccelerator", "");
  if (t.caching.empty()) {
    t.caching = TakeParameterValue(p, "caching", "default");
    if (t.caching.empty()) t.caching = TakeParameterValue(p, "arrayaccelerator", "default");
  }
  const std::string typedDrives = TakeParameterValue(p, "drives", "");
  t.driveType = TakeParameterValue(p, "drivetype", "");

  // The drive list, its ranges expanded.
  t.drives = typedDrives.empty() ? typedDrives : ParsePhysicalDriveList(typedDrives, printer, false);
  if (CError::GetErrorCode() != 0) return;
  // The target and its controller; a parameter no check took is refused.
  const Handle target = FirstTarget(utils);
  const Handle controller = GetControllerOfDevice(target);
  bool failed = false;
  utils.CheckUnusedParameters(failed);
  CMFacade facade(printer);
  // A logical drive is made on a controller or an array only.
  if (!failed && !IsControllerOrArray(facade, target)) {
    CError::PrintError(printer, kTargetMessage, "", 1);
    failed = true;
  }
  // "?" is a query whatever the keyword: a label, an account or a password
  // of "?" answers with the keyword's form and creates nothing (handed on,
  // "logicaldrivelabel=?" would make a drive labelled "?" for a query).
  if (!failed && (t.logicalDriveLabel == "?" || t.user == "?" || t.password == "?")) {
    if (t.logicalDriveLabel == "?")
      AnswerFreeTextQuery(printer, "logicaldrivelabel=<STRING>", {});
    else if (t.user == "?")
      printer.PrintLine("Available options are:\n   crypto\n   user");
    else
      AnswerFreeTextQuery(printer, "password=<PASSWORD STRING>", {});
    return;
  }
  // A size is whole megabytes or a size word: what follows a "." is
  // dropped. Cut to nothing ("size=.5"), it passes here as digits and the
  // create refuses it as a size it does not offer.
  if (t.size.find('.') != std::string::npos) t.size.erase(t.size.find('.'));
  if (!failed && t.size != "?" && t.size != "default" && t.size != "max" && t.size != "min" && t.size != "maxmbr" &&
      !IsDigits(t.size)) {
    CError::PrintError(printer, "Syntax error at \"" + t.size + "\", expecting numeric characters (implied size is MB).",
                       "", 1);
    failed = true;
  }
  // An array target brings its own drives, so drive parameters are
  // refused with it; an unsupported configuration asks before going on.
  const bool driveParameters = !t.drives.empty() || !t.driveType.empty();
  if (!failed) {
    if (driveParameters && facade.IsDeviceOfType(target, A::ATTR_VALUE_TYPE_ARRAY)) {
      CError::PrintError(printer,
                         "If you target an array when creating a logical drive, you cannot specify any physical drive "
                         "parameters. This is because the logical drive will be created using the physical drives "
                         "contained in the array.",
                         "", 1);
      failed = true;
    } else if (ReportUnsupportedConfiguration(printer, target, true)) {
      ConfirmUnlessForced(failed, forced,
                          "Any previously existing data on the logical drive may not be valid or recoverable. "
                          "Continue? (y/n) ");
    }
  }
  // "forced" skips the drive checks and the capacity question; the create
  // itself still refuses a failed drive or a mix of drive types.
  if (!failed && !forced && !t.drives.empty()) {
    if (utils.CheckDrivesForNewArray(controller, t.drives, t.driveType)) {
      failed = true;
    } else if (utils.DrivesDifferInCapacity(controller, t.drives, t.driveType)) {
      ConfirmUnlessForced(failed, forced,
                          "To avoid wasting drive capacity, select physical drives that are the same size for the new "
                          "array. Continue (y/n)?");
    }
  }
  // Rapid parity initialization overwrites the drives: asked for the
  // word "rapid" exactly (the command line has lowered its case already).
  if (!failed && !forced && t.parityInitializationMethod == "rapid") {
    ConfirmUnlessForced(failed, forced,
                        "The new drive will not be available to the operating system until the parity initialization "
                        "process completes.  The array's physical drives will be overwritten as part of the parity "
                        "initialization process. Any existing data will be lost.\n\nContinue(y/n)?");
  }
  // ssdoverprovisioningoptimization takes on or off, and only where the
  // controller supports it; "?" lists the two words.
  const std::string on = CMFacade::GetParameterWord(LD::ATTR_VALUE_OVERPROVISIONING_OPTIMIZATION_ENABLED_TRUE);
  const std::string off = CMFacade::GetParameterWord(LD::ATTR_VALUE_OVERPROVISIONING_OPTIMIZATION_ENABLED_FALSE);
  const std::string& op = t.ssdOverprovisioningOptimization;
  if (!failed && !op.empty() && op != on && op != off) {
    if (!controller || !controller->HasAttributeAndIs(AC::ATTR_NAME_OVERPROVISIONING_OPTIMIZATION_SUPPORTED,
                                                      AC::ATTR_VALUE_OVERPROVISIONING_OPTIMIZATION_SUPPORTED_TRUE))
      CError::PrintError(printer, "Overprovisioning optimization is not supported on this controller.", "", 1);
    else if (op == "?")
      printer.PrintLine(kOnOff);
    else
      CError::PrintError(printer, std::string("Invalid parameters. ssdoverprovisioningoptimization\n") + kOnOff, "", 1);
    failed = true;
  }
  // volatileencryptionkeys takes on or off; "?" lists them only on a
  // controller with encryption enabled and the crypto user logged in.
  const std::string& keys = t.volatileEncryptionKeys;
  if (!failed && !keys.empty() && keys != "on" && keys != "off") {
    if (keys != "?") {
      CError::PrintError(printer, std::string("Invalid parameters. volatileencryptionkeys\n") + kOnOff, "", 1);
    } else if (!controller ||
               !controller->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_SUPPORTED, AC::ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE)) {
      CError::PrintError(printer, "Encryption not supported.", "", 1);
    } else if (!controller->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_ENABLED, AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE)) {
      CError::PrintError(printer, "Encryption not enabled.", "", 1);
    } else if (!IsCryptoLoginInForce(controller)) {
      CError::PrintError(printer, "This option/operation requires the crypto user to login.", "", 1);
    } else {
      printer.PrintLine(kOnOff);
    }
    failed = true;
  }
  // Every check passed: the logical drive is made on the first target.
  if (failed) return;
  CCreateOp create(t, printer);
  create.SetForced(forced);
  create.ExecuteOnTarget(utils.m_selectedDevices.front());
}

namespace {

// The arrays that lie on the drives of driveIds in the tree as it is.
std::vector<Handle> ArraysOnDrives(const Handle& controller, const std::vector<std::string>& driveIds) {
  std::vector<Handle> arrays;
  for (const std::string& id : driveIds) {
    const Handle drive = Operations::FindFirstDevice(controller, {Operations::Criterion(Dev::ATTR_NAME_UNIQUE_ID, id)});
    const Handle array = drive ? GetArrayOfDevice(drive) : Handle();
    if (array && array->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, A::ATTR_VALUE_TYPE_ARRAY) &&
        std::find(arrays.begin(), arrays.end(), array) == arrays.end())
      arrays.push_back(array);
  }
  return arrays;
}

// The arrays that now lie on the drives of driveIds, all unassigned
// before the command: what a failed arrayr0 made goes again.
void RemoveArraysOnDrives(CMFacade& facade, CLIPrinter& printer, const Handle& controller,
                          const std::vector<std::string>& driveIds) {
  if (!controller) return;
  // Named as the run left the tree, should the controller not be read
  // again: a failed read holds none of them, which is no deletion. An
  // array without a logical drive is in the tree only, never on the
  // controller.
  std::vector<Handle> reached;
  for (const Handle& array : ArraysOnDrives(controller, driveIds))
    if (CountArrayLogicalDrives(array) > 0) reached.push_back(array);
  const std::vector<std::string> made = NamesOfArraysAndLogicalDrives(reached);
  (void)Operations::ReenumerateAll(controller);
  if (ToldMadeArraysUnread(printer, controller, made)) return;
  const std::vector<Handle> arrays = ArraysOnDrives(controller, driveIds);
  if (!arrays.empty()) RemoveMadeArrays(facade, printer, controller, arrays);
}

}  // namespace

bool CreateArrayR0Command(StorageUTILS& utils, CLIPrinter& printer) {
  // A change under way: an interruption waits for the next controller
  // command and then names the arrays made so far.
  const Operations::ChangeRecord underWay;
  ParameterList& p = utils.m_parameters;
  const bool forced = TakeFlagParameter(p, "forced");
  const std::string typedDrives = TakeParameterValue(p, "drives", "");
  std::string driveType = TakeParameterValue(p, "drivetype", "");
  const std::string drives = typedDrives.empty() ? typedDrives : ParsePhysicalDriveList(typedDrives, printer, false);
  if (CError::GetErrorCode() != 0) return false;
  bool failed = false;
  utils.CheckUnusedParameters(failed);
  CMFacade facade(printer);
  const Handle target = FirstTarget(utils);
  if (!failed && !IsControllerOrArray(facade, target)) {
    CError::PrintError(printer, kTargetMessage, "", 1);
    failed = true;
  }
  if (RefusedDriveType(printer, driveType)) failed = true;
  if (!target || !target->HasOperation(kArrayR0)) {
    // The creation is offered from the drives the controller read as
    // unassigned: with its logical drives' read refused, "ctrl slot=0 create
    // type=arrayr0 drives=1I:1:3" on single-controller said "Unassigned
    // drives for creation not available" with 1I:1:3 unassigned. The
    // controller's failed read is told instead.
    if (target && ToldUnreadDriveList(printer, GetControllerOfDevice(target), "")) return false;
    CError::PrintOperationNotSupported(printer, target, kArrayR0);
    return false;
  }
  const Common::shared_ptr<Core::DeviceOperation> operation = target->GetOperation(kArrayR0);
  if (!operation) return false;
  std::string options = "\n\"drives\" Available options are:\n";
  driveType = CMFacade::TranslateParameterValue(PD::ATTR_NAME_INTERFACE, driveType);
  // With no class stating a maximum, the maximum is 0.
  long long maximum = 0;
  std::string maximumText = "0";
  const Common::shared_ptr<Core::Capability> root = operation->pCapabilities(target);
  const Common::shared_ptr<Core::Capability> first = root ? Core::CapabilityFinder(root).FindFirst() : Common::shared_ptr<Core::Capability>();
  if (first) {
    for (Core::Capability::Iterator kind = first->Begin(); kind != first->End(); ++kind) {
      const std::string interfaceText = (*kind)->GetValueFor(PD::ATTR_NAME_INTERFACE);
      if (!driveType.empty() && driveType != interfaceText && driveType != "?") continue;
      options.append("\n").append(MapString(interfaceText)).append("\n");
      for (Core::Capability::Iterator cls = (*kind)->Begin(); cls != (*kind)->End(); ++cls) {
        options.append(FormatPhysicalDriveList(target, *cls));
        if ((*cls)->HasAttribute(Cap::ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM)) {
          maximumText = (*cls)->GetValueFor(Cap::ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM);
          maximum = Common::StringToNumber(maximumText);
        }
      }
    }
  }
  if (drives == "?") {
    printer.PrintLine(options);
    (void)ToldUnreadUnassignedDrives(printer, GetControllerOfDevice(target));
    failed = true;
  }
  if (driveType == "?") {
    ProcessDriveTypeParameter(facade, target, driveType, false);
    failed = true;
  }
  // The resolver's out flags are not used. An address that names no drive,
  // or a drive named twice, ends the list; a drive the operation does not
  // offer is passed over. Either refuses the command when other drives
  // were taken: made on them alone, "drives=1I:1:8,1I:1:99" on
  // create-lab.json made 1I:1:8's array and ended 0, 1I:1:99 unsaid.
  // Where no drive is taken, "No valid drives specified." says so below.
  std::vector<std::string> ids;
  bool exposed = false;
  if (!failed) {
    std::string error;
    bool unassigned = false;
    bool wildcard = false;
    const DeviceList found = ParseDriveList(target, error, drives, "", unassigned, wildcard);
    if (RefusedPartOfDriveList(printer, target, error, !found.empty())) failed = true;
    // Named alone, a drive whose identify failed is unread, not "No valid
    // drives specified.": "drives=1:4" with drive 4's identify refused
    // (ssd-caching-lab.json) said so. Its failed read is told.
    else if (!error.empty() && ToldUnreadDriveList(printer, target, error))
      failed = true;
    std::string notOffered;
    for (auto it = found.begin(); !failed && it != found.end(); ++it) {
      const Handle& drive = *it;
      if (!drive) {
        CError::PrintError(printer, "Invalid drive(s) specified", "", 1);
        failed = true;
        break;
      }
      const std::string id = drive->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID);
      if (!CMFacade::IsCapabilityInstanceAvailable(target, operation, id)) {
        // Not offered for its failed identify: the read is told.
        if (ToldUnreadDrive(printer, drive)) {
          failed = true;
          break;
        }
        if (notOffered.empty()) notOffered = kNoSuchDriveError + GetPhysicalDriveDisplayName(drive, 0, false);
        continue;
      }
      if (!forced && drive->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED) &&
          drive->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_EXPOSED_TO_OS, PD::ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE))
        exposed = true;
      if (driveType.empty() || drive->HasAttributeAndIs(PD::ATTR_NAME_INTERFACE, driveType)) ids.push_back(id);
    }
    if (!failed && RefusedPartOfDriveList(printer, target, notOffered, !ids.empty())) failed = true;
  }
  if (!failed && exposed &&
      !ConfirmUnlessForced(failed, forced,
                           "One or more selected drive are currently exposed to the OS. This action will cause the "
                           "physical drive(s) to be removed from the operating system. Continue? (y/n)")) {
    CError::PrintError(printer, "Array not created.", "", 1);
  }
  if (failed) return false;
  if (ids.empty()) {
    CError::PrintError(printer, "No valid drives specified.", "", 1);
    printer.PrintLine(options);
    return false;
  }
  if (static_cast<long long>(ids.size()) > maximum) {
    CError::PrintError(printer,
                       "The number of drives specified exceeds the maximum number of drives per array for this "
                       "controller which is " +
                           maximumText,
                       "", 1);
    return false;
  }
  // A controller whose logical drives' read failed in this command's own
  // read has the creation refused with the failed read told, nothing sent:
  // made anyway, the controller's refused read goes untold and the command
  // ends 0. "ctrl slot=0 show config ; rescan ; ctrl slot=0 create
  // type=arrayr0 drives=1I:1:13,1I:1:14 forced" on extend-lab.json with
  // logical drive 2's configuration read refused twice in this command made
  // both arrays with their logical drives and ended 0, the refusal unsaid.
  if (ToldUnreadDriveList(printer, GetControllerOfDevice(target), "")) return false;
  operation->ClearArguments();
  for (const std::string& id : ids)
    SetExplicitArgument(operation, Dev::ATTR_NAME_UNIQUE_ID, id);
  const Core::OperationReturn result = target->Perform(operation);
  operation->ClearArguments();
  // A refused create is told: unsaid, "drives=1I:1:1-1I:1:3" on
  // create-lab.json with the first logical drive's write refused ended 1
  // with no array made and not a word of the refused write.
  facade.CheckOperationReturn(result);
  // A create refused midway leaves what it made: "drives=1I:1:1-1I:1:3"
  // refused at the third logical drive keeps arrays A and B with their
  // logical drives, which the command would not name. They are deleted
  // again, and those the controller keeps are named.
  if (!result.IsSuccess()) {
    RemoveArraysOnDrives(facade, printer, GetControllerOfDevice(target), ids);
    return false;
  }
  return true;
}
