#include "report/library/sdl_interface.h"

#include <cstdio>

#include "common/debug_log.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_mod_root.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_failed_array_controller.h"
#include "core/attributes/storagemod_host_bus_adapter.h"
#include "core/device_factory.h"
#include "core/device_finder.h"
#include "core/root_settings.h"
#include "operations/registration/registration_entry_points.h"
#include "report/library/rules/diagnostic_messages.h"
#include "report/library/sdl_globals.h"
#include "report/library/selected_ids.h"
#include "sal/reenumerate_predicates.h"
#include "sal/sal_globals.h"

namespace VLKSDL {

const std::string SDLClassYRNReport = "SDLClassYRNReport";
const std::string SDLClassSSDReport = "SDLClassSSDReport";
const std::string SDLClassHasConsole = "SDLClassHasConsole";
const std::string SDLClassAllDevices = "SDLClassAllDevices";

}  // namespace VLKSDL

namespace VLKSDL_PRIVATE {

_SDLGlobals SDLGlobals;

namespace {

namespace Dev = Interface::NIMBMod::Device;
namespace SM = Interface::StorageMod;

bool IsReportClass(const std::string& reportClass) {
  return reportClass == VLKSDL::SDLClassYRNReport || reportClass == VLKSDL::SDLClassSSDReport ||
         reportClass == VLKSDL::SDLClassHasConsole || reportClass == VLKSDL::SDLClassAllDevices;
}

void RecordCallback(Common::shared_ptr<Core::Device> device) { RecordReportDevice(device); }

// The snapshot's top level re-read, each device reached recorded.
void RefreshTopLevelWithRecording() {
  const Common::shared_ptr<Core::Device>& root = SDLGlobals.m_root;
  if (!root) return;
  VLKCOMMON::FlushDeviceCache(root);
  VLKCOMMON::TopLevelReenumeratePredicateWithCallback predicate(root, &RecordCallback);
  root->Reenumerate(predicate);
}

void StartRun(bool topLevelOnly, bool wearGauge, bool writeFiles, VLKSDL::ReportCallback callback, void* context) {
  SDLGlobals.m_reportHelper.StartReport(SDLGlobals.m_root, JoinDeviceIds(SDLGlobals.m_reportDevices), topLevelOnly,
                                        wearGauge, writeFiles, callback != nullptr, callback, context);
}

}  // namespace

_SDLGlobals::_SDLGlobals() : m_initialized(false) {}

_SDLGlobals::~_SDLGlobals() {
  m_consoleMonitor = Common::shared_ptr<ConsoleMonitor>();
  m_devicesById.clear();
  m_reportDevices.clear();
}

void _SDLGlobals::Initialize() {
  m_initialized = true;
  Operations::RegisterStorageModOperations();
  Operations::RegisterDiagnosticModOperations();
  // The report starts from what the application knows, devices below the
  // controllers included, so that a controller that answers one read badly
  // keeps in the report the devices the listings show for it. Copied from
  // the factory's root instead, a controller whose identify fails from its
  // fourth send on would be reported with its expander alone: its arrays,
  // logical and physical drives, listed by "show config", would be lost.
  Common::shared_ptr<Core::Device> applicationRoot = VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice();
  if (!applicationRoot) applicationRoot = Core::DeviceFactory().GetRootDevice();
  m_root = applicationRoot ? applicationRoot->CloneTree() : Common::shared_ptr<Core::Device>();
  if (m_root) m_root->Refresh();
}

void RecordReportDevice(const Common::shared_ptr<Core::Device>& device) {
  if (!device) return;
  Common::shared_ptr<Core::Device>& entry = SDLGlobals.m_devicesById[device->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID)];
  if (entry.get() != device.get()) entry = device;
}

}  // namespace VLKSDL_PRIVATE

namespace VLKSDL {

using VLKSDL_PRIVATE::SDLGlobals;

bool Initialize(bool logToConsole, bool keepDiscoveryMask, bool setUpRoot, const char* version) {
  if (SDLGlobals.m_initialized) return true;
  SDLGlobals.Initialize();
  if (logToConsole) {
    Common::DebugLog::AddOutputStream(1, Common::shared_ptr<Common::OutputStream>(new Common::OutputStreamToConsole()));
  }
  if (setUpRoot && SDLGlobals.m_root) {
    if (!keepDiscoveryMask) VLKCOMMON::WriteAllowedControllerDiscovery(SDLGlobals.m_root);
    VLKCOMMON::EnableModRootCaches(SDLGlobals.m_root);
  }
  char text[48];
  std::snprintf(text, sizeof text, "%d.%d.%d.%d", 2, 40, 13, 0);
  SDLGlobals.m_reportHelper.Generator().SetVersion("YRN Version", version != nullptr ? version : text);
  return true;
}

bool GetReportDevices(const std::string& reportClass) {
  SDLGlobals.m_reportDevices.clear();
  if (!VLKSDL_PRIVATE::IsReportClass(reportClass)) return false;
  VLKSDL_PRIVATE::RefreshTopLevelWithRecording();
  const Common::shared_ptr<Core::Device>& root = SDLGlobals.m_root;
  if (!root) return true;
  for (Core::Device::ChildIterator it = root->ChildrenBegin(); it != root->ChildrenEnd(); ++it) {
    const std::string type = (*it)->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_TYPE);
    const bool selected =
        type == Interface::StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER ||
        (type == Interface::StorageMod::HostBusAdapter::ATTR_VALUE_TYPE_HBA && reportClass != SDLClassHasConsole) ||
        type == Interface::StorageMod::FailedArrayController::ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER;
    if (selected) SDLGlobals.m_reportDevices.push_back((*it)->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID));
  }
  return true;
}

Common::vector<std::string> SelectReportDevices(const std::string& reportClass) {
  Common::vector<std::string> ids;
  if (!VLKSDL_PRIVATE::IsReportClass(reportClass)) return ids;
  VLKSDL_PRIVATE::RefreshTopLevelWithRecording();
  if (!SDLGlobals.m_root) return ids;
  Core::DeviceFinder finder(SDLGlobals.m_root);
  finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                                      Core::AttributeValue(Interface::StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)));
  Core::DeviceFinder::DeviceList found;
  finder.Find(found, Core::DeviceFinder::kDepthFirst);
  for (Core::DeviceFinder::DeviceList::iterator it = found.begin(); it != found.end(); ++it)
    ids.push_back((*it)->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID));
  return ids;
}

bool SetReportDevice(const std::string& uniqueId) {
  if (SDLGlobals.m_devicesById.find(uniqueId) == SDLGlobals.m_devicesById.end()) return false;
  SDLGlobals.m_reportDevices.clear();
  SDLGlobals.m_reportDevices.push_back(uniqueId);
  return true;
}

void ClearReportDevices() { SDLGlobals.m_reportDevices.clear(); }

Common::vector<std::string> ReportDevices() { return SDLGlobals.m_reportDevices; }

void GenerateYRNReport(bool writeFiles, ReportCallback callback, void* context) {
  VLKSDL_PRIVATE::StartRun(false, false, writeFiles, callback, context);
}

void GenerateSSDWearReport(bool writeFiles, ReportCallback callback, void* context) {
  VLKSDL_PRIVATE::StartRun(false, true, writeFiles, callback, context);
}

void GenerateTopLevelReport(ReportCallback callback, void* context) {
  VLKSDL_PRIVATE::StartRun(true, false, false, callback, context);
}

void CancelReport() { SDLGlobals.m_reportHelper.CancelReport(); }

ReportStatus GetReportStatus() {
  ReportStatus status;
  VLKSDL_PRIVATE::SDReportHelper& helper = SDLGlobals.m_reportHelper;
  if (!helper.Running()) {
    status.m_code = 2;
  } else if (!helper.Complete()) {
    status.m_code = 0;
    helper.GetReportStatus(status.m_activity, status.m_topLevelName, status.m_deviceIndex, status.m_deviceCount,
                           status.m_visitedDevices, status.m_totalDevices);
  } else {
    status.m_code = 1;
  }
  if (!helper.Continuing()) status.m_code = 3;
  return status;
}

std::string GetReportText(int32_t format) {
  return VLKSDL_PRIVATE::WriteReportText(SDLGlobals.m_reportHelper.Generator(), format);
}

// Tells the caller whether a whole archive went out: a run that built no
// tree or broke off while packing leaves nothing that could pass as a report.
bool SaveReport(Common::OutputStream& out) { return SDLGlobals.m_reportHelper.WriteZip(out); }

bool ReportRanOutOfMemory() { return SDLGlobals.m_reportHelper.OutOfMemory(); }

Common::vector<ErrorReportDevice> GetErrorReportDevices() {
  Common::vector<ErrorReportDevice> messages;
  if (SDLGlobals.m_reportDevices.size() != 1) return messages;
  auto found = SDLGlobals.m_devicesById.find(SDLGlobals.m_reportDevices[0]);
  if (found == SDLGlobals.m_devicesById.end() || !found->second) return messages;
  Common::shared_ptr<Core::Device> device = found->second;
  VLKCOMMON::FlushDeviceCache(device);
  VLKCOMMON::ReenumeratePredicateWithCallback predicate(&VLKSDL_PRIVATE::RecordCallback);
  device->Reenumerate(predicate);
  VLKSDL_PRIVATE::CollectDiagnosticMessages(device, messages);
  return messages;
}

}  // namespace VLKSDL
