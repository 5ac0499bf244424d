// The device manager's re-enumerations: the top level, the master device
// around an operation, one device's refresh, and the bus-rescan setting
// that brackets a top-level re-enumeration.

#include "common/logger.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_mod_root.h"
#include "core/mod_root.h"
#include "core/operation_arguments.h"
#include "sal/device_manager.h"
#include "sal/reenumerate_predicates.h"
#include "sal/sal_clock.h"
#include "sal/sal_globals.h"
#include "sal/sal_types.h"

namespace VLKSAL_PRIVATE {

namespace Root = Interface::StorageMod::ModRoot;

namespace {

// Within the window of time since `since` (in whole seconds, inclusive),
// as a signed difference: a clock set back below `since` is within too.
bool Within(RefreshTime since, RefreshTime seconds) { return CurrentTime() - since <= seconds; }

}  // namespace

void _SALDeviceManager::SetBusRescanType(bool afterReenumeration) {
  if (!m_rootDevice) return;
  Common::shared_ptr<Core::DeviceOperation> operation = m_rootDevice->GetOperation(Root::OPERATION_WRITE_BUS_RESCAN_TYPE);
  if (!operation) return;
  const char* value = !afterReenumeration        ? Root::ATTR_VALUE_BUS_RESCAN_TYPE_ALL_DISABLED
                      : m_discoveryRescanDisabled ? Root::ATTR_VALUE_BUS_RESCAN_TYPE_DISCOVERY_DISABLED
                                                  : Root::ATTR_VALUE_BUS_RESCAN_TYPE_ALL_ENABLED;
  Core::SetExplicitArgument(operation, Root::ATTR_NAME_BUS_RESCAN_TYPE, value);
  m_rootDevice->Perform(operation);
}

void _SALDeviceManager::RefreshTopLevelDevices() {
  VLKCOMMON::Logger::LogAlways("SAL: Reenumerate top level devices");
  if (Within(gLastRescanTime, 2)) return;
  if (!m_discoveryRescanDisabled) SetBusRescanType(false);
  ReenumerateTopLevel();
}

void _SALDeviceManager::ReenumerateTopLevel() {
  if (m_rootDevice) {
    VLKCOMMON::TopLevelReenumeratePredicateWithCallback predicate(m_rootDevice, &RegisterDeviceCallback);
    m_rootDevice->Reenumerate(predicate);
  }
  SetBusRescanType(true);
  gLastRescanTime = CurrentTime();
}

void _SALDeviceManager::PrepareDeviceList(const std::string& category, bool refreshTopLevel) {
  const Common::vector<std::string>& selected = SALGlobals.m_selectedDeviceIds;
  if (selected.size() != 1) return;
  // Only a registered device counts: an id known by its master id alone
  // selects no device of its own.
  const auto entry = m_devices.find(selected[0]);
  if (entry == m_devices.end() || !entry->second || !Core::IsModRoot(*entry->second)) return;
  const bool topLevelCategory = category == VLKSAL::SALTypeCorvexController || category == VLKSAL::SALTypeHostBusAdapter;
  if (!topLevelCategory) {
    if (!m_rootDevice) return;
    VLKCOMMON::ReenumeratePredicateWithCallback predicate(&RegisterDeviceCallback);
    m_rootDevice->Reenumerate(predicate);
    return;
  }
  if (refreshTopLevel) {
    FlushCommandCache();
    RefreshTopLevelDevices();
  }
}

void _SALDeviceManager::ReenumerateAfterOperation(const DevicePtr& device, const std::string& operationName) {
  m_reenumerateBeforeNextOperation =
      operationName == "OPERATION_WRITE_ERASE_DRIVE" && device &&
      device->HasAttributeAndIs(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                                Interface::StorageMod::LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE);
  ReenumerateMasterDevice("SAL: Reenumerate Device After operation: %s");
}

void _SALDeviceManager::ReenumerateBeforeOperation() {
  if (!m_reenumerateBeforeNextOperation) return;
  m_reenumerateBeforeNextOperation = false;
  ReenumerateMasterDevice("SAL: Reenumerate Device Before operation: %s");
}

DevicePtr _SALDeviceManager::ReenumerateBeforeOperation(const DevicePtr& device, const std::string& /*operationName*/) {
  if (!device) return DevicePtr();
  m_reenumerateBeforeNextOperation = false;
  ReenumerateMasterDevice("SAL: Reenumerate Device Before operation: %s");
  // The read registers again every device still below the master; an
  // entry it emptied names a device that is gone. A device the registry
  // never held is judged by itself.
  const std::string id = DeviceId(device);
  const auto entry = m_devices.find(id);
  const DevicePtr now = entry != m_devices.end() ? entry->second : device;
  return now && now->IsValid() ? now : DevicePtr();
}

void _SALDeviceManager::ReenumerateMasterDevice(const char* logFormat) {
  // The routines around an operation run on a selection, which always has
  // a master device; without one there is nothing to re-enumerate.
  if (!m_masterDevice) return;
  const std::string masterId = GetMasterDeviceId();
  for (auto it = m_masterIds.begin(); it != m_masterIds.end(); ++it) {
    if (it->second != masterId) continue;
    auto entry = m_devices.find(it->first);
    if (entry != m_devices.end()) entry->second = DevicePtr();
  }
  VLKCOMMON::Logger::LogAlways(logFormat, masterId.c_str());
  FlushCommandCache();
  DevicePtr master = m_masterDevice;
  VLKCOMMON::ReenumeratePredicateWithCallback predicate(&RegisterDeviceCallback);
  master->Reenumerate(predicate);
  gMasterDeviceRefreshTimeTable[masterId] = CurrentTime();
}

void _SALDeviceManager::RefreshDevice(const DevicePtr& device) {
  if (!device) return;
  const std::string id = DeviceId(device);
  VLKCOMMON::Logger::LogAlways("SAL: Refresh Device: %s", id.c_str());
  if (m_masterDevice && GetMasterDeviceId() == id) {
    auto entry = gMasterDeviceRefreshTimeTable.find(id);
    if (entry != gMasterDeviceRefreshTimeTable.end() && Within(entry->second, 2)) return;
  }
  FlushCommandCache();
  Core::Device::ReenumeratePredicate everything;
  device->Reenumerate(everything);
}

}  // namespace VLKSAL_PRIVATE
