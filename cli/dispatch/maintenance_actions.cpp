#include "cli/dispatch/maintenance_actions.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli/facade/change_names.h"
#include "cli/facade/device_names.h"
#include "cli/facade/device_relations.h"
#include "cli/facade/mfacade.h"
#include "core/attributes/configmod_cache_operations.h"
#include "core/attributes/diagnosticmod_array_controller.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/capability_finder.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/device_finder.h"
#include "operations/framework/device_lookup.h"
#include "cli/words/cli_error.h"
#include "cli/words/command_words.h"
#include "cli/words/prompts.h"
#include "common/interruption.h"
#include "operations/framework/change_record.h"

namespace A = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace Config = Interface::ConfigMod::ArrayController;
namespace DA = Interface::DiagnosticMod::Array;
namespace DAC = Interface::DiagnosticMod::ArrayController;
namespace DPD = Interface::DiagnosticMod::PhysicalDrive;
namespace Dev = Interface::NIMBMod::Device;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;

namespace {

const char* const kControllerType = AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER;
const char* const kArrayType = A::ATTR_VALUE_TYPE_ARRAY;
const char* const kPhysicalDriveType = PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE;
const char kControllerMessage[] = "The specified target must be a controller.";
const char kArrayMessage[] = "The specified target must be an array.";
const char kPhysicalDriveMessage[] = "The specified target must be a physical drive.";

const char* const kRescan = DAC::OPERATION_WRITE_RESCAN_PHYSICAL_DEVICES;
const char* const kRefresh = DA::OPERATION_WRITE_REFRESH_LOGICAL_DRIVES;
const char* const kFail = DPD::OPERATION_WRITE_FAIL_PHYSICAL_DRIVE;
const char* const kRecover = DAC::OPERATION_WRITE_RECOVER_CACHE_MODULE;
const char* const kFlushDisable = Config::OPERATION_WRITE_FLUSH_DISABLE_CACHE;
const char* const kCacheFlag = Config::ATTR_NAME_CACHE_FLAG;

const char kFailQuestion[] =
    "The physical drive will be disabled until the next reboot, if the drive is replaced, or if the drive is hot "
    "plugged. The failed drive LED will display amber while the drive is in this state. Continue? (y/n)";

using DeviceHandle = Common::shared_ptr<Core::Device>;

// The write cache is in use (a ratio that is not all read) and a logical
// drive of array, the first in order, has its array accelerator enabled.
bool WriteCacheHoldsDataFor(const DeviceHandle& controller, const DeviceHandle& array) {
  if (!controller->HasAttribute(AC::ATTR_NAME_CACHE_RATIO) ||
      controller->HasAttributeAndIs(AC::ATTR_NAME_CACHE_RATIO, AC::ATTR_VALUE_CACHE_RATIO_100_0))
    return false;
  Core::DeviceFinder finder(array);
  finder.AddCriterion(Core::Attribute(Dev::ATTR_NAME_TYPE, LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE));
  Core::DeviceFinder::DeviceList logicalDrives;
  finder.Find(logicalDrives, Core::DeviceFinder::kDepthFirst);
  for (const DeviceHandle& logicalDrive : logicalDrives)
    if (logicalDrive->HasAttributeAndIs(LD::ATTR_NAME_ARRAY_ACCELERATOR, LD::ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED))
      return true;
  return false;
}

// The array drive belongs to (as a data, transient data or spare drive);
// null for a drive in no array, which GetArrayOfDevice answers with the
// drive itself.
DeviceHandle DrivesArray(const DeviceHandle& drive) {
  const DeviceHandle array = drive ? GetArrayOfDevice(drive) : DeviceHandle();
  return array && array->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, kArrayType) ? array : DeviceHandle();
}

// "setcache action=<action>" on controller alone, the command's selection
// and parameters kept; true when it succeeded. Runs from a clean error
// code and leaves it as it found it.
bool RunSetCache(StorageUTILS& utils, CLIPrinter& printer, const DeviceHandle& controller, const char* action) {
  const StorageUTILS::SelectedDevices selection = utils.m_selectedDevices;
  const ParameterList parameters = utils.m_parameters;
  const int code = CError::GetErrorCode();
  CError::SetErrorCode(0);
  utils.m_selectedDevices = {TargetEntry(controller, false)};
  utils.m_parameters = {{"action", action}};
  SetCache(utils, printer, false);
  const bool succeeded = CError::GetErrorCode() == 0;
  utils.m_selectedDevices = selection;
  utils.m_parameters = parameters;
  CError::SetErrorCode(code);
  return succeeded;
}

}  // namespace

namespace {

// The physical drives below controller.
std::vector<DeviceHandle> PhysicalDrivesOf(const DeviceHandle& controller) {
  return Operations::FindDevices(
      controller, {Operations::Criterion(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                                         Interface::StorageMod::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE)});
}

// The drives of controller read again that were not among before: those
// the rescan brought in. Each is recorded in found, which an interruption
// tells.
std::vector<DeviceHandle> DrivesFound(const DeviceHandle& controller, const std::set<std::string>& before,
                                      Operations::ChangeRecord& found) {
  (void)Operations::ReenumerateAll(controller);
  std::vector<DeviceHandle> drives;
  for (const DeviceHandle& drive : PhysicalDrivesOf(controller)) {
    const std::string id = drive->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID);
    if (before.count(id) != 0) continue;
    drives.push_back(drive);
    found.ChangedHow(id, Operations::ChangeRecord::kHowFoundByRescan);
  }
  return drives;
}

// A rescan that failed after the controller brought drives in names them:
// "physicaldrive 1I:1:12 was found by the rescan."
void TellDrivesFound(CLIPrinter& printer, const std::vector<DeviceHandle>& drives) {
  std::vector<std::string> found;
  for (const DeviceHandle& drive : drives) found.push_back(GetDeviceTypeText(drive, 0));
  if (found.empty()) return;
  CError::PrintError(printer,
                     ListOfNames(found) + (found.size() == 1 ? " was" : " were") + " found by the rescan.", "", 1);
}

}  // namespace

void ModifyRescanOrRefresh(StorageUTILS& utils, const std::string& word) {
  const bool rescan = word == "pdrescan";
  bool failed = false;
  utils.RequireTargetType(failed, rescan ? kControllerType : kArrayType, rescan ? kControllerMessage : kArrayMessage);
  // The keyword and any further parameter stay unreported, except one
  // asked with "?": "pdrescan=?" or "pdrescan raid=?" would otherwise
  // rescan the controller, where "?" answers and changes nothing
  // (actions-lab: the drive that appears at the next rescan is taken).
  // That parameter is reported as one the command does not use.
  bool asked = false;
  for (const auto& parameter : utils.m_parameters) asked = asked || parameter.second == "?";
  if (asked) {
    TakeFlagParameter(utils.m_parameters, word);
    utils.CheckUnusedParameters(failed);
  }
  if (failed) return;
  std::vector<std::pair<DeviceHandle, std::set<std::string> > > drives;
  if (rescan)
    for (const auto& selected : utils.m_selectedDevices) {
      std::set<std::string> ids;
      for (const DeviceHandle& drive : PhysicalDrivesOf(selected.first))
        ids.insert(drive->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID));
      drives.emplace_back(selected.first, ids);
    }
  if (!rescan) {
    // A refresh keeps the array's settings; the logical drives it brings
    // back are its own change's.
    utils.PerformOperation(kRefresh, CMFacade::ParameterList(), false);
    return;
  }
  // The drives a rescan brings in join the controller for good: an
  // interruption names them. It is taken once they are read, so that the
  // re-read runs whole.
  Operations::ChangeRecord found;
  std::vector<std::vector<DeviceHandle> > foundOf;
  {
    const Common::Interruption::Hold hold;
    utils.PerformOperation(kRescan, CMFacade::ParameterList());
    if (CError::GetErrorCode() == 0 && Common::Interruption::Pending() == 0) return;
    for (const auto& [controller, before] : drives) foundOf.push_back(DrivesFound(controller, before, found));
  }
  if (CError::GetErrorCode() == 0) return;
  for (const std::vector<DeviceHandle>& each : foundOf) TellDrivesFound(utils.m_printer, each);
}

void ModifyFailPhysicalDrives(StorageUTILS& utils, CLIPrinter& printer, bool forced) {
  TakeFlagParameter(utils.m_parameters, "failpd");
  TakeFlagParameter(utils.m_parameters, "disablepd");
  bool failed = false;
  utils.CheckUnusedParameters(failed);
  utils.RequireTargetType(failed, kPhysicalDriveType, kPhysicalDriveMessage);
  if (failed) return;
  const DeviceHandle first = utils.m_selectedDevices.front().first;
  const DeviceHandle controller = first ? GetControllerOfDevice(first) : DeviceHandle();
  const DeviceHandle array = DrivesArray(first);
  if (!ConfirmUnlessForced(failed, forced, kFailQuestion)) return;
  // A drive in no array (or with no controller) stops the command here.
  // Said and ended non-zero: stopped in silence, "pd 1I:1:9 modify failpd"
  // on an unassigned drive would end in success with the drive still in
  // service.
  if (!controller || !array) {
    CError::PrintError(printer,
                       "Physical drive " + GetPhysicalDriveDisplayName(first, 0, false) +
                           " is in no array; it was not disabled.",
                       "", 1);
    return;
  }

  // The controller's write cache may still hold data for the drive's
  // array: it is flushed and disabled first, and then the first selected
  // drive alone is failed.
  bool anyFailed = false;
  bool cacheDisabled = false;
  bool firstOnly = false;
  if (controller->HasAttributeAndIs(AC::ATTR_NAME_CACHE_BOARD_PRESENT, AC::ATTR_VALUE_CACHE_BOARD_PRESENT_TRUE)) {
    if (WriteCacheHoldsDataFor(controller, array)) {
      // A cache that was already disabled is flushed and disabled as well,
      // but it was not disabled here, so it is not enabled again
      // afterwards: the enable would turn on a cache the user had off
      // ("pd 1I:1:3 modify failpd forced" on cache flags 0x10003 would
      // save 0x10001).
      const bool wasDisabled =
          controller->HasAttributeAndIs(AC::ATTR_NAME_CACHE_DISABLED, AC::ATTR_VALUE_CACHE_DISABLED_TRUE);
      {
        // Disabled again, such a cache is as it was: a signal that ends the
        // run does not name the controller as changed by the flush.
        std::optional<Operations::ChangeRecord> asItWas;
        if (wasDisabled) asItWas.emplace();
        if (!RunSetCache(utils, printer, controller, "flushdisable")) anyFailed = true;
      }
      cacheDisabled = !wasDisabled;
      firstOnly = true;
    } else {
      CError::PrintOperationNotSupported(printer, controller, kFlushDisable);
      anyFailed = true;
    }
  }

  // Each selected drive in order; one that cannot be failed does not stop
  // the others. After the flush the first selected drive alone is failed.
  const std::size_t count = firstOnly ? 1 : utils.m_selectedDevices.size();
  for (std::size_t i = 0; i < count; ++i) {
    const DeviceHandle& drive = utils.m_selectedDevices[i].first;
    const Common::shared_ptr<Core::DeviceOperation> operation =
        drive && drive->HasOperation(kFail) ? drive->GetOperation(kFail) : Common::shared_ptr<Core::DeviceOperation>();
    if (!operation) {
      CError::PrintError(printer, GetDeviceTypeText(drive, 0) + " does not have power down capability.", "", 1);
      anyFailed = true;
      continue;
    }
    CError::SetErrorCode(0);
    utils.PerformAndCheck(drive, operation);
    if (CError::GetErrorCode() != 0) anyFailed = true;
  }
  // The drives left in service are named and the command fails: in
  // silence, "pd 1I:1:3,1I:1:4 modify failpd forced" with the write cache
  // in use would end in success with 1I:1:4 still in service.
  std::vector<std::string> left;
  for (std::size_t i = count; i < utils.m_selectedDevices.size(); ++i)
    left.push_back(GetDeviceTypeText(utils.m_selectedDevices[i].first, 0));
  if (!left.empty()) {
    CError::PrintError(printer, ListOfNames(left) + (left.size() == 1 ? " was" : " were") + " not disabled.", "", 1);
    anyFailed = true;
  }

  if (cacheDisabled && !RunSetCache(utils, printer, controller, "flushenable")) anyFailed = true;
  CError::SetErrorCode(anyFailed ? 1 : 0);
}

void ReenableCache(StorageUTILS& utils, CLIPrinter& printer, bool physicalView) {
  utils.SortSelectedTargets(physicalView);
  if (!utils.m_parameters.empty()) {
    utils.ReportUnusedParameters();
    CError::PrintError(printer, "Invalid parameters.", "", 1);
    return;
  }
  bool failed = false;
  utils.RequireTargetType(failed, kControllerType, kControllerMessage);
  if (failed) return;
  // Only the first selected controller gets the command, under "controller
  // all" too: the others are left as they are.
  const Common::shared_ptr<Core::Device> controller = utils.m_selectedDevices.front().first;
  const Common::shared_ptr<Core::DeviceOperation> operation =
      controller->HasOperation(kRecover) ? controller->GetOperation(kRecover) : Common::shared_ptr<Core::DeviceOperation>();
  if (!operation) {
    CError::PrintOperationNotSupported(printer, controller, kRecover);
    return;
  }
  utils.PerformAndCheck(controller, operation);
  // The controllers left out that offer the recovery are named and the
  // command fails: in silence, "controller all reenablecache" would end in
  // success with the cache of slot 1 still disabled. A controller that does
  // not offer it has no cache to recover and is not named.
  if (CError::GetErrorCode() != 0) return;
  std::vector<std::string> left;
  for (std::size_t i = 1; i < utils.m_selectedDevices.size(); ++i)
    if (utils.m_selectedDevices[i].first->HasOperation(kRecover))
      left.push_back(GetDeviceTypeText(utils.m_selectedDevices[i].first, 0));
  if (left.empty()) return;
  CError::PrintError(printer,
                     ListOfNames(left) + (left.size() == 1 ? " was" : " were") + " not asked to recover the cache.", "",
                     1);
}

void SetCache(StorageUTILS& utils, CLIPrinter& printer, bool physicalView) {
  utils.SortSelectedTargets(physicalView);
  if (utils.m_parameters.empty() || utils.m_parameters.front().first != "action") {
    CError::PrintError(printer, "Invalid parameters.", "", 1);
    return;
  }
  const std::string value = utils.m_parameters.front().second;
  if (value == "flushdisable" || value == "flushenable") {
    utils.PerformSingleParameterOperation("action", kCacheFlag, kFlushDisable, kControllerType, kControllerMessage);
    return;
  }
  // Any other value gets what the controller offers.
  const Common::shared_ptr<Core::Device> controller = GetControllerOfDevice(utils.m_selectedDevices.front().first);
  if (!controller || !controller->HasOperation(kFlushDisable)) {
    CError::PrintOperationNotSupported(printer, controller ? controller : utils.m_selectedDevices.front().first,
                                       kFlushDisable);
    return;
  }
  const Common::shared_ptr<Core::DeviceOperation> operation = controller->GetOperation(kFlushDisable);
  Common::shared_ptr<Core::Capability> flags;
  if (operation) {
    if (const Common::shared_ptr<Core::Capability> root = operation->pCapabilities(controller)) {
      Core::CapabilityFinder finder(root);
      finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Capability::ATTR_NAME_ATTRIBUTE_NAME, kCacheFlag));
      flags = finder.FindFirst();
    }
  }
  // A word the command does not take is refused, the listing showing what
  // it takes; only "?" asks for the listing alone. With the listing alone,
  // "setcache action=flushdisble" (a typing slip) would end in exit 0 with
  // the cache left as it was, which a script reads as done.
  if (value != "?") CError::PrintError(printer, CMFacade::FormatInvalidOptionMessage(controller, kCacheFlag, value), "", 1);
  printer.PrintLine(CMFacade::FormatParameterOptions(flags, kCacheFlag, controller, "", "", false));
}
