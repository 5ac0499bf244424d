/*
 * Holds the application layer's single globals object and the entry points that work on it.
 * Initialize registers the operations and then sets up the device manager, handler factory and
 * hint table; Shutdown ends the blinks the LED manager is responsible for. SelectDevices checks a
 * list of ids against the device manager and replaces the stored selection only when every id
 * passes.
 */
#include "sal/sal_globals.h"

#include "common/debug_log.h"
#include "common/logger.h"
#include "common/output_stream.h"
#include "operations/registration/registration_entry_points.h"
#include "sal/event_log.h"

namespace VLKSAL_PRIVATE {

_SALGlobals::_SALGlobals() : m_initialized(false), m_offline(false), m_debugLogToConsole(false) {}

_SALGlobals SALGlobals;

}  // namespace VLKSAL_PRIVATE

namespace VLKSAL {

using VLKSAL_PRIVATE::SALGlobals;

void Initialize(const std::string& applicationName, bool debugLogToConsole, bool offline,
                bool discoveryRescanDisabled) {
  // Only the first call takes effect; later calls return here and their arguments are ignored.
  if (SALGlobals.m_initialized) return;
  SALGlobals.m_initialized = true;
  SALGlobals.m_applicationName = applicationName;
  SALGlobals.m_debugLogToConsole = debugLogToConsole;
  if (debugLogToConsole) {
    Common::DebugLog::AddOutputStream(1, Common::shared_ptr<Common::OutputStream>(new Common::OutputStreamToConsole));
  }
  VLKCOMMON::Logger::LogAlways("SAL: Register Operations");
  SALGlobals.m_offline = offline;
  // The name decides the set: "qmvlk" adds the configuration operations, "qmvlkcli" adds those and
  // the diagnostic ones, and any other name gets the storage operations alone.
  if (applicationName == "qmvlk" || applicationName == "qmvlkcli") Operations::RegisterConfigModOperations();
  if (applicationName == "qmvlkcli") Operations::RegisterDiagnosticModOperations();
  Operations::RegisterStorageModOperations();
  if (SALGlobals.m_offline) {
    VLKCOMMON::Logger::LogAlways("SAL: Register Offline Operations");
    Operations::RegisterOfflineOperations();
  }
  SALGlobals.m_deviceManager.Initialize(discoveryRescanDisabled);
  SALGlobals.m_operationHandlerFactory =
      Common::shared_ptr<VLKSAL::SALOperationHandlerFactory>(new VLKSAL::SALOperationHandlerFactory);
  VLKSAL::InitOperationHints(SALGlobals.m_operationHints);
}

void Shutdown() {
  SALGlobals.m_ledManager.StopBlinking(true);
  if (SALGlobals.m_debugLogToConsole) Common::DebugLog::RemoveAllOutputStreams();
}

std::string GetLastErrorMessage() { return SALGlobals.m_lastErrorMessage; }

bool SelectDevices(const Common::vector<std::string>& requested) {
  Common::vector<std::string> ids;
  for (auto it = requested.begin(); it != requested.end(); ++it) {
    bool seen = false;
    // Repeats are dropped and first-seen order kept, so A, A counts as one id and takes the
    // single-device path below.
    for (auto kept = ids.begin(); kept != ids.end() && !seen; ++kept) seen = *kept == *it;
    if (!seen) ids.push_back(*it);
  }
  VLKSAL_PRIVATE::_SALDeviceManager& manager = SALGlobals.m_deviceManager;
  if (ids.size() == 1) return manager.ReenumerateDevice(ids[0]);
  // Cleared before the checks, so a successful multiple selection leaves no old message behind.
  SALGlobals.m_lastErrorMessage.clear();
  if (ids.empty()) {
    SALGlobals.m_lastErrorMessage = "Invalid device ID";
    return false;
  }
  Common::list<VLKSAL_PRIVATE::DevicePtr> devices;
  for (auto it = ids.begin(); it != ids.end(); ++it) {
    // Each id must be registered itself: an id known only by its master
    // id names no device of its own to select.
    const auto entry = manager.m_devices.find(*it);
    const VLKSAL_PRIVATE::DevicePtr device = entry != manager.m_devices.end() ? entry->second : VLKSAL_PRIVATE::DevicePtr();
    if (!device) {
      SALGlobals.m_lastErrorMessage = "Invalid device ID";
      return false;
    }
    // Each device's master is compared by pointer with the one the manager holds, not with the
    // other devices' masters. Devices that share a different master are therefore refused too.
    if (manager.FindMasterDevice(device).get() != manager.m_masterDevice.get()) {
      SALGlobals.m_lastErrorMessage = "Selected devices do not have the same master device";
      return false;
    }
    devices.push_back(device);
  }
  Common::vector<std::string>& selected = SALGlobals.m_selectedDeviceIds;
  // The ids are distinct by now, so equal sizes plus every id found means the same set in any
  // order: B, A matches a stored A, B and is logged as a reselection.
  bool same = selected.size() == ids.size();
  for (auto it = ids.begin(); it != ids.end() && same; ++it) {
    bool found = false;
    for (auto s = selected.begin(); s != selected.end() && !found; ++s) found = *s == *it;
    same = found;
  }
  if (same) {
    VLKSAL_PRIVATE::LogSALEvent(VLKSAL_PRIVATE::kEventDeviceReselected, devices);
    return true;
  }
  // Reached only after every id has passed; the failing returns above leave the earlier selection
  // in place.
  selected = ids;
  VLKSAL_PRIVATE::LogSALEvent(VLKSAL_PRIVATE::kEventDevicesSelected, devices);
  return true;
}

}  // namespace VLKSAL
