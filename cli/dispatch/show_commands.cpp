// The "show" command: the choice of its form by the words after "show",
// the plain and detailed show of the selected devices, the status lines,
// the configuration listing of controllers, and the two special forms
// (erase patterns, SSD information). "show" takes no controller lock and
// changes nothing: it reads each selected controller once and prints what
// the tree holds.

#include <algorithm>
#include <string>
#include <vector>

#include "cli/dispatch/capability_mask_commands.h"
#include "cli/dispatch/storage_cli.h"
#include "cli/facade/mfacade.h"
#include "cli/targets/perform_op.h"
#include "cli/facade/device_names.h"
#include "cli/facade/device_relations.h"
#include "cli/targets/read_failure_report.h"
#include "cli/show/show_op.h"
#include "cli/show/show_text.h"
#include "cli/show/status_op.h"
#include "cli/words/cli_error.h"
#include "cli/words/command_words.h"
#include "cli/targets/display_order.h"
#include "cli/targets/reenumerate_predicate.h"
#include "core/attributes/configmod_physical_drive.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_read_failure.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_expander.h"
#include "core/attributes/storagemod_failed_array_controller.h"
#include "core/attributes/storagemod_host_bus_adapter.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_erase.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_port.h"
#include "core/attributes/storagemod_remote_volume.h"
#include "core/attributes/storagemod_sep.h"
#include "core/attributes/storagemod_storage_enclosure.h"
#include "core/device_association.h"
#include "core/device_finder.h"
#include "core/pass_memo.h"
#include "core/read_failures.h"

namespace {

namespace Device = Interface::NIMBMod::Device;
namespace Controller = Interface::StorageMod::ArrayController;
namespace ConfigPD = Interface::ConfigMod::PhysicalDrive;
using Handle = Common::shared_ptr<Core::Device>;

// The read of a controller's own information.
const char* const kControllerInfoRead = Controller::OPERATION_READ_ARRAY_CONTROLLER_INFO;

bool IsOfType(const Handle& device, const char* type) {
  return device && device->HasAttributeAndIs(Device::ATTR_NAME_TYPE, type);
}

// Reads the selected controller's subtree, once per command: the
// start-up discovered the controllers only. A controller named by its slot
// or serial number, which the target resolution read afresh, is read once
// more here: its re-enumerated flag is still false. Write
// operations are registered when first asked for: "show" needs none, and
// evaluating them all costs more than the reads.
// A controller whose own information cannot be read is not shown as if
// all were well: the failed read is reported (code 1).
void RefreshOnce(TargetEntry& entry, CLIPrinter& printer) {
  if (entry.second || !entry.first) return;
  entry.second = true;
  if (!IsControllerRefreshEnabled()) return;
  const Handle root = GetTargetRoot();  // the tree stays whole while it is read
  VLKCOMMON::DeferredReenumeratePredicate predicate;
  const Core::Device::ResultList results = entry.first->Reenumerate(predicate);
  const std::string id = entry.first->GetUniqueId();
  for (auto it = results.begin(); it != results.end(); ++it) {
    if (!it->ValueTextIs(Interface::NIMBMod::OperationReturn::ATTR_NAME_OPERATION_NAME, kControllerInfoRead) ||
        !it->ValueTextIs(Interface::NIMBMod::OperationReturn::ATTR_NAME_UNIQUE_ID, id) || it->IsSuccess()) {
      continue;
    }
    CMFacade(printer).CheckOperationReturn(*it);
    return;
  }
}

// Keeps each device of the selection once, at its first place.
void KeepFirstOfEach(TargetSelection& selection) {
  TargetSelection kept;
  for (const TargetEntry& entry : selection) {
    bool seen = false;
    for (const TargetEntry& k : kept) seen = seen || k.first.get() == entry.first.get();
    if (!seen) kept.push_back(entry);
  }
  selection.swap(kept);
}

// The drives an array is laid over, or kept as spares, and those of a
// logical drive's array.
std::vector<Handle> DrivesOfArray(const Handle& target) {
  std::vector<Handle> drives;
  const Handle array =
      IsOfType(target, Interface::StorageMod::LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE) ? GetArrayOfDevice(target) : target;
  if (!IsOfType(array, Interface::StorageMod::Array::ATTR_VALUE_TYPE_ARRAY)) return drives;
  for (const char* name : {Interface::StorageMod::Array::ASSOCIATION_DATA_DRIVE,
                           Interface::StorageMod::Array::ASSOCIATION_TRANSIENT_DATA_DRIVE,
                           Interface::StorageMod::Array::ASSOCIATION_SPARE_DRIVE}) {
    if (!array->HasAssociation(name)) continue;
    const Common::shared_ptr<Core::DeviceAssociation> association = array->GetAssociation(name);
    if (!association) continue;
    for (auto it = association->Begin(); it != association->End(); ++it) drives.push_back(*it);
  }
  return drives;
}

// The enclosure processors below an enclosure, whose details its show
// prints.
std::vector<Handle> SEPsOfEnclosure(const Handle& target) {
  std::vector<Handle> seps;
  if (!IsOfType(target, Interface::StorageMod::StorageEnclosure::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE)) return seps;
  Core::DeviceFinder finder(target);
  finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                                      Core::AttributeValue(Interface::StorageMod::SEP::ATTR_VALUE_TYPE_SEP)));
  Core::DeviceFinder::DeviceList found;
  finder.Find(found, Core::DeviceFinder::kDepthFirst);
  for (const Handle& sep : found) seps.push_back(sep);
  return seps;
}

// Reports the failed reads of every target and, once each, of the
// controller a target below it depends on, of the drives an array or
// logical drive target is laid over and of the SEPs an enclosure target
// shows: an array's interface, status and space come from its drives'
// reads, and with their identify refused "ctrl slot=2 array A show" on
// two-arrays.json printed the array as Parallel SCSI and Failed and ended
// 0, the refused reads unsaid. The marks in leftOut are those the lines
// printed do not rely on.
void ReportTargetReadFailures(const TargetSelection& targets, CLIPrinter& printer,
                              const std::vector<const char*>& leftOut = {}) {
  std::vector<const Core::Device*> controllersDone;
  std::vector<const Core::Device*> drivesDone;
  for (const TargetEntry& entry : targets) {
    if (!entry.first) continue;
    ReportReadFailures(printer, entry.first, false, leftOut);
    for (const Handle& sep : SEPsOfEnclosure(entry.first)) ReportReadFailures(printer, sep, false, leftOut);
    for (const Handle& drive : DrivesOfArray(entry.first)) {
      if (!drive || std::find(drivesDone.begin(), drivesDone.end(), drive.get()) != drivesDone.end()) continue;
      drivesDone.push_back(drive.get());
      ReportReadFailures(printer, drive, false, leftOut);
    }
    const Handle controller = GetControllerOfDevice(entry.first);
    if (!controller || controller.get() == entry.first.get()) {
      controllersDone.push_back(entry.first.get());
      continue;
    }
    if (std::find(controllersDone.begin(), controllersDone.end(), controller.get()) != controllersDone.end()) continue;
    controllersDone.push_back(controller.get());
    ReportReadFailures(printer, controller, false, leftOut);
  }
}

// A physical drive, of either block size.
bool IsPhysicalDriveEntry(const TargetEntry& entry) {
  return IsOfType(entry.first, Interface::StorageMod::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE) ||
         IsOfType(entry.first, Interface::StorageMod::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN);
}

// Runs a copy of show on every device of the list, in order; returns the
// copy, with the headers it remembers.
CShowOp ShowEachTarget(const DeviceList& devices, const CShowOp& show) {
  CShowOp copy(show);
  for (auto it = devices.begin(); it != devices.end(); ++it) copy.Execute(*it);
  return copy;
}

// The erase pattern words a drive listing takes.
const char* const kErasePatterns[] = {"overwrite", "block", "crypto", "random_random_zero", "random_zero", "zero"};

constexpr char kErasePatternOptions[] =
    "Available options are:\n   overwrite\n   block\n   crypto\n   random_random_zero\n   random_zero\n   zero";

}  // namespace

void ReadSelectedDeviceOnce(TargetEntry& entry, CLIPrinter& printer) { RefreshOnce(entry, printer); }

void StorageCLI::Show() {
  StorageUTILS& utils = *m_pUtils;
  utils.SortSelectedTargets(m_physicalView);
  const std::string first = utils.m_parameters.empty() ? std::string() : utils.m_parameters.front().first;
  if (first == "status") {
    ShowStatus();
    return;
  }
  if (first == "config") {
    TakeFlagParameter(utils.m_parameters, "config");
    bool detail = false;
    if (!utils.m_parameters.empty() && utils.m_parameters.front().first == "detail") {
      utils.m_parameters.pop_front();
      detail = true;
    }
    if (utils.ReportUnusedParameters()) return;
    ShowConfig(detail);
    return;
  }
  if (first == "ssdinfo") {
    TakeFlagParameter(utils.m_parameters, "ssdinfo");
    ShowSSDInfo();
    return;
  }
  if (first == "pdctrlinfo") {
    TakeFlagParameter(utils.m_parameters, "pdctrlinfo");
    ShowPhysicalDriveControllerInfo();
    return;
  }
  if (first == "erasepattern") {
    ShowErasePattern(false);
    return;
  }

  const bool detail = TakeFlagParameter(utils.m_parameters, "detail");
  const std::string driveType = TakeParameterValue(utils.m_parameters, "drivetype", "");
  if (!driveType.empty() && !utils.FilterByDriveType(driveType)) return;
  if (!utils.m_parameters.empty()) {
    const std::string next = utils.m_parameters.front().first;
    if (next == "config") {
      utils.m_parameters.pop_front();
      if (utils.ReportUnusedParameters()) return;
      ShowConfig(detail);
    } else if (next == "erasepattern") {
      ShowErasePattern(detail);
    } else {
      // A word no form takes ("show detail status", for one): reported as
      // a leftover, where ending without a word would exit 0 having shown
      // nothing, as if the show were done.
      utils.ReportUnusedParameters();
    }
    return;
  }

  // The plain show: a device named without a wildcard is always listed in
  // full.
  const bool wildcard = HasDriveWildcard(utils.m_commandText);
  CShowOp show(wildcard ? detail : true, m_printer, false, false, false, true, m_physicalView, false, false, false);
  show.SetTarget(m_targetText);
  m_printer.PrintLine("");
  ClearSortKeyLists();
  // Below a named array a shared spare is listed under that array, as the
  // target resolution recorded before the lists were cleared.
  if (!m_targetText.empty()) {
    for (const TargetEntry& entry : utils.m_selectedDevices) RecordSpareOutsideArray(entry.first, m_targetText);
  }
  utils.SortSelectedTargets(m_physicalView);
  // The printer hands a spare that serves several arrays to them in turn,
  // as the order above placed its listings: from a fresh start.
  ClearSortKeyLists();
  // The physical view groups drives by enclosure, not by array: a spare
  // that serves several arrays is one drive there.
  if (m_physicalView) KeepFirstOfEach(utils.m_selectedDevices);
  for (TargetEntry& entry : utils.m_selectedDevices) {
    if (IsOfType(entry.first, Controller::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) RefreshOnce(entry, m_printer);
  }
  CShowOp copy(show);
  for (const TargetEntry& entry : utils.m_selectedDevices) copy.ExecuteOnTarget(entry);
  // Controllers or physical drives listed one to a line ("ctrl all show",
  // "ctrl slot=0 pd all show"): their lines rest on no encryption status
  // sense, and the controllers' lines not on the physical LUN report.
  const auto allOf = [&](bool (*isOfKind)(const TargetEntry&)) {
    return std::all_of(utils.m_selectedDevices.begin(), utils.m_selectedDevices.end(), isOfKind);
  };
  const bool controllerLines = wildcard && !detail && allOf([](const TargetEntry& entry) {
    return IsOfType(entry.first, Controller::ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
  });
  const bool driveLines = wildcard && !detail && allOf(IsPhysicalDriveEntry);
  ReportTargetReadFailures(utils.m_selectedDevices, m_printer,
                           controllerLines || driveLines ? ReadsListingsDoNotRelyOn(driveLines)
                                                         : std::vector<const char*>());
  m_printer.PrintLine("");
}

void StorageCLI::ShowStatus() {
  StorageUTILS& utils = *m_pUtils;
  const std::string status = TakeParameterValue(utils.m_parameters, "status", "");
  const std::string driveType = TakeParameterValue(utils.m_parameters, "drivetype", "");
  if (!status.empty()) {
    CError::PrintError(m_printer, "Invalid parameters. status ", "", 1);
    return;
  }
  if (!driveType.empty() && !utils.FilterByDriveType(driveType)) return;
  if (utils.ReportUnusedParameters()) return;
  // A controller's status is that of a fresh read, as "show" has it: left
  // as the start-up read it, "ctrl all show status" on a controller whose
  // logical drives could not be read would print its status lines and exit
  // 0, the failed read unsaid. A controller its selection read afresh is
  // read no more.
  for (TargetEntry& entry : utils.m_selectedDevices) {
    if (IsOfType(entry.first, Controller::ATTR_VALUE_TYPE_ARRAY_CONTROLLER) && !m_target.WasReadAfresh(entry.first))
      RefreshOnce(entry, m_printer);
  }
  CStatusOp statusOp(m_printer);
  m_printer.PrintLine("");
  CStatusOp copy(statusOp);
  for (const TargetEntry& entry : utils.m_selectedDevices) copy.ExecuteOnTarget(entry);
  // A drive's status line rests on the physical LUN report.
  ReportTargetReadFailures(
      utils.m_selectedDevices, m_printer,
      ReadsListingsDoNotRelyOn(std::any_of(utils.m_selectedDevices.begin(), utils.m_selectedDevices.end(),
                                           IsPhysicalDriveEntry)));
  m_printer.PrintLine("");
}

bool StorageCLI::ShowConfig(bool detail) {
  StorageUTILS& utils = *m_pUtils;
  bool failed = false;
  utils.CheckUnusedParameters(failed);
  if (!failed && !utils.m_selectedDevices.empty()) {
    const Handle& first = utils.m_selectedDevices.front().first;
    if (first && first->HasAttribute(Device::ATTR_NAME_TYPE) &&
        !IsOfType(first, Controller::ATTR_VALUE_TYPE_ARRAY_CONTROLLER) &&
        !IsOfType(first, Interface::StorageMod::FailedArrayController::ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER)) {
      CError::PrintError(m_printer, "The target must be a controller when using the \"config\" parameter.", "", 1);
      failed = true;
    }
  }
  static const char* const kListedTypes[] = {
      Interface::StorageMod::Port::ATTR_VALUE_TYPE_PORT,
      Interface::StorageMod::Array::ATTR_VALUE_TYPE_ARRAY,
      Interface::StorageMod::LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE,
      Interface::StorageMod::RemoteVolume::ATTR_VALUE_TYPE_REMOTE_VOLUME,
      Interface::StorageMod::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN,
      Interface::StorageMod::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE,
      Interface::StorageMod::StorageEnclosure::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE,
      Interface::StorageMod::Expander::ATTR_VALUE_TYPE_EXPANDER,
      Interface::StorageMod::SEP::ATTR_VALUE_TYPE_SEP,
  };
  // An error stops the listing before the next controller; a controller
  // whose reads failed is still listed, with the failures reported after
  // its devices.
  for (TargetEntry& entry : utils.m_selectedDevices) {
    if (failed || CError::m_nErrorCode != 0) break;
    RefreshOnce(entry, m_printer);
    const Handle& controller = entry.first;
    CShowOp show(detail, m_printer, true, false, false, true, m_physicalView, false, false, true);
    m_printer.PrintLine("");
    show.Execute(controller);
    show.SetLastHeader(GetDeviceTypeText(controller, 0));
    m_printer.PrintLine("");
    DeviceList devices;
    // One walk of the controller's subtree files its devices by type for
    // every listed type.
    Core::PassMemo listing;
    for (const char* type : kListedTypes) DiscoverExpandersAndSEPs(listing, controller, type, devices);
    SortDevicesForDisplay(devices, false);
    ClearSortKeyLists();
    ShowEachTarget(devices, show);
    ReportReadFailures(m_printer, controller, true,
                       detail ? std::vector<const char*>() : ReadsListingsDoNotRelyOn(true));
    m_printer.PrintLine("");
  }
  return !failed;
}

void StorageCLI::DiscoverExpandersAndSEPs(Core::PassMemo& listing, const Handle& controller, const std::string& type,
                                          DeviceList& devices) {
  if (!controller) return;
  namespace Drive = Interface::StorageMod::PhysicalDrive;
  namespace Array = Interface::StorageMod::Array;
  namespace Enclosure = Interface::StorageMod::StorageEnclosure;
  const bool seps = type == Interface::StorageMod::SEP::ATTR_VALUE_TYPE_SEP;
  if (seps || type == Interface::StorageMod::Expander::ATTR_VALUE_TYPE_EXPANDER) {
    // Each storage enclosure, then the controller itself, runs
    // "OPERATION_DISCOVER_SEPS" (or "OPERATION_DISCOVER_EXPANDERS") afresh;
    // what a discovery comes to is not looked at: the listing holds the
    // devices that exist.
    const char* discover = seps ? Enclosure::OPERATION_DISCOVER_SEPS : Enclosure::OPERATION_DISCOVER_EXPANDERS;
    // The expander walks start afresh: the mark of an earlier failed
    // identify goes, and each walk of this listing that fails sets it
    // again, so that one passing walk never hides another that failed.
    if (!seps) Core::ClearReadFailure(*controller, Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_EXPANDERS);
    const DeviceList enclosures = listing.DevicesOfType(controller, Enclosure::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE);
    for (const Handle& enclosure : enclosures) ShowText::PerformIfOffered(enclosure, discover);
    ShowText::PerformIfOffered(controller, discover);
    // The discoveries changed the tree the memo filed: it is searched anew.
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE, type));
    DeviceList found;
    finder.Find(found, Core::DeviceFinder::kDepthFirst);
    for (const Handle& device : found) devices.push_back(device);
    return;
  }
  const DeviceList& all = listing.DevicesOfType(controller, type);
  if (type != Drive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE) {
    for (const Handle& device : all) {
      // A 4K-sector spare is listed after its array; listed among the
      // drives too, the same spare would show twice, once under no array.
      if (type == Drive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN && device->HasAssociation(Drive::ASSOCIATION_SPARE_DRIVE))
        continue;
      devices.push_back(device);
      // Each array is followed at once by its spares.
      if (type != Array::ATTR_VALUE_TYPE_ARRAY) continue;
      const Common::shared_ptr<Core::DeviceAssociation> spares = device->GetAssociation(Array::ASSOCIATION_SPARE_DRIVE);
      if (!spares) continue;
      for (auto spare = spares->Begin(); spare != spares->End(); ++spare) devices.push_back(*spare);
    }
    return;
  }
  // Of physical drives: the unassigned and HBA-mode drives, then the
  // drives an array is being moved or grown onto, then the data drives of
  // arrays. A spare is listed after its array, not here.
  DeviceList transient;
  DeviceList data;
  for (const Handle& drive : all) {
    const std::string driveType = drive->GetValueFor(Drive::ATTR_NAME_DRIVE_TYPE);
    if (driveType == Drive::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED || driveType == Drive::ATTR_VALUE_DRIVE_TYPE_HBA_MODE ||
        driveType == Drive::ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING)
      devices.push_back(drive);
    if (drive->HasAssociation(Array::ASSOCIATION_TRANSIENT_DATA_DRIVE)) transient.push_back(drive);
    if (drive->HasAssociation(Drive::ASSOCIATION_DATA_DRIVE)) data.push_back(drive);
  }
  for (const Handle& drive : transient) devices.push_back(drive);
  for (const Handle& drive : data) devices.push_back(drive);
}

void StorageCLI::ShowErasePattern(bool detail) {
  StorageUTILS& utils = *m_pUtils;
  const std::string word = TakeParameterValue(utils.m_parameters, "erasepattern", "");
  if (word == "?") {
    m_printer.PrintLine(kErasePatternOptions);
    return;
  }
  const char* pattern = nullptr;
  for (const char* p : kErasePatterns) {
    if (word == p) pattern = p;
  }
  if (pattern == nullptr) {
    m_printer.PrintLine("Error:  Invalid parameters. erasepattern ");
    // Only informative: the error code stays as it was.
    m_printer.PrintLine(kErasePatternOptions);
    return;
  }
  if (utils.ReportUnusedParameters()) return;
  utils.SelectDrivesOfferingValue(Interface::StorageMod::PhysicalDrive::ATTR_NAME_ERASE_PATTERN,
                                  ConfigPD::OPERATION_WRITE_ERASE_DRIVE, pattern);
  if (utils.m_selectedDevices.empty()) {
    CError::PrintError(m_printer, "The specified device does not have any supported physical drives.", "", 1);
    return;
  }
  CShowOp show(detail, m_printer, false, false, false, true, false, false, false, false);
  CShowOp copy(show);
  for (const TargetEntry& entry : utils.m_selectedDevices) copy.ExecuteOnTarget(entry);
}

void StorageCLI::ShowSSDInfo() {
  StorageUTILS& utils = *m_pUtils;
  const bool detail = TakeFlagParameter(utils.m_parameters, "detail");
  const bool summary = TakeFlagParameter(utils.m_parameters, "summary");
  if (detail && summary) CError::PrintError(m_printer, "Invalid parameters.", "", 1);
  if (utils.ReportUnusedParameters()) return;
  if (detail && summary) return;
  for (const TargetEntry& entry : utils.m_selectedDevices) {
    if (!IsOfType(entry.first, Controller::ATTR_VALUE_TYPE_ARRAY_CONTROLLER) &&
        !IsOfType(entry.first, Interface::StorageMod::HostBusAdapter::ATTR_VALUE_TYPE_HBA)) {
      CError::PrintError(m_printer, "The specified target must be a controller.", "", 1);
      return;
    }
  }
  // The report counts the drives below each controller and adapter, which
  // the start-up did not read; a controller its selection read afresh is
  // read no more.
  for (TargetEntry& entry : utils.m_selectedDevices)
    if (!m_target.WasReadAfresh(entry.first)) RefreshOnce(entry, m_printer);
  utils.SortSelectedTargets(m_physicalView);
  CShowOp show(detail, m_printer, false, false, false, true, false, true, summary, false);
  m_printer.PrintLine("");
  CShowOp copy(show);
  for (const TargetEntry& entry : utils.m_selectedDevices) copy.ExecuteOnTarget(entry);
  m_printer.PrintLine("");
  if (summary) copy.PrintSSDInfoSummary();
}

void StorageCLI::ShowPhysicalDriveControllerInfo() { ShowCreatingControllers(*m_pUtils, m_printer); }
