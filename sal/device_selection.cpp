// The device manager's selection: one device (and with it its master
// device), the change and reset of the master device, and the rescan.

#include <algorithm>

#include "common/logger.h"
#include "core/attributes/configmod_array.h"
#include "core/attributes/configmod_array_controller.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/controller_lock.h"
#include "core/device_finder.h"
#include "core/root_settings.h"
#include "sal/device_manager.h"
#include "sal/event_log.h"
#include "sal/reenumerate_predicates.h"
#include "sal/sal_clock.h"
#include "sal/sal_globals.h"

namespace VLKSAL_PRIVATE {

namespace {

const char kRootId[] = "MR:0";

typedef Common::list<DevicePtr> EventList;

// Uses master untested; callers ask OffersLogout first, which also covers an empty pointer.
void Logout(const DevicePtr& master) {
  namespace Config = Interface::ConfigMod::ArrayController;
  Common::shared_ptr<Core::DeviceOperation> logout = master->GetOperation(Config::OPERATION_WRITE_SET_ENCRYPTION_LOGOUT);
  if (logout) master->Perform(logout);
}

bool OffersLogout(const DevicePtr& master) {
  return master && master->HasOperation(Interface::ConfigMod::ArrayController::OPERATION_WRITE_SET_ENCRYPTION_LOGOUT);
}

bool HasChildren(const DevicePtr& device) { return device->ChildrenBegin() != device->ChildrenEnd(); }

}  // namespace

// The event goes out with an empty device list, even if nothing was selected.
void ClearDeviceSelection() {
  SALGlobals.m_selectedDeviceIds.clear();
  LogSALEvent(kEventSelectionCleared, EventList());
}

// Returns right after the erase, which invalidates the iterator. The master device and its lock
// stay as they are.
bool _SALDeviceManager::DeselectDevice(const std::string& id) {
  Common::vector<std::string>& selected = SALGlobals.m_selectedDeviceIds;
  for (auto it = selected.begin(); it != selected.end(); ++it) {
    if (*it == id) {
      selected.erase(it);
      return true;
    }
  }
  return false;
}

// Entries are emptied rather than erased: GetDevice then returns an empty device instead of
// falling back to the master's, which makes ReenumerateDevice read the tree again. The master ids
// stay, as that read needs them.
void _SALDeviceManager::EmptyRegistryButRoot() {
  for (auto it = m_devices.begin(); it != m_devices.end(); ++it) {
    if (it->first != kRootId) it->second = DevicePtr();
  }
}

void _SALDeviceManager::DeleteEmptyArrays(const DevicePtr& controller) {
  namespace Type = Interface::NIMBMod::Device;
  if (!controller->HasAttributeAndIs(Type::ATTR_NAME_TYPE,
                                     Interface::StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) {
    return;
  }
  // Judged from what the controller reports now, not from the tree as it
  // was last read: an array empty in that tree may since have been given a
  // logical drive by another process, and deleting the array would delete
  // that logical drive with its data.
  VLKCOMMON::FlushDeviceCache(controller);
  Core::Device::ReenumeratePredicate everything;
  controller->Reenumerate(everything);

  // The search must follow the re-enumeration above, since HasChildren below judges each array by
  // the tree just read.
  Core::DeviceFinder finder(controller);
  finder.AddCriterion(Core::Attribute(Type::ATTR_NAME_TYPE, Interface::StorageMod::Array::ATTR_VALUE_TYPE_ARRAY));
  Core::DeviceFinder::DeviceList arrays;
  finder.Find(arrays, Core::DeviceFinder::kDepthFirst);
  for (auto it = arrays.begin(); it != arrays.end(); ++it) {
    const DevicePtr& array = *it;
    if (HasChildren(array)) continue;
    if (!array->HasOperation(Interface::ConfigMod::Array::OPERATION_WRITE_DELETE_ARRAY)) continue;
    array->Perform(array->GetOperation(Interface::ConfigMod::Array::OPERATION_WRITE_DELETE_ARRAY));
  }
}

// Returns the selection to the root. The event list is filled first, while m_masterDevice still
// names the old master; it holds the new master, then the old one. The logout also has to come
// before the lock is released.
void _SALDeviceManager::ResetMasterDevice() {
  ClearDeviceSelection();
  EventList events;
  events.push_back(m_rootDevice);
  events.push_back(m_masterDevice);
  if (OffersLogout(m_masterDevice)) Logout(m_masterDevice);
  VLKCOMMON::ReleaseControllerLock(m_masterDevice);
  // With the root already current, the registry is kept. The second test covers the case where
  // both pointers are empty and so compare equal.
  if (m_masterDevice.get() != m_rootDevice.get() || !m_masterDevice) {
    EmptyRegistryButRoot();
    if (m_masterDevice) DeleteEmptyArrays(m_masterDevice);
  }
  m_masterDevice = m_rootDevice;
  m_reenumerateBeforeNextOperation = false;
  LogSALEvent(kEventMasterDeviceChanged, events);
}

void _SALDeviceManager::RescanTopLevelDevices() {
  ResetMasterDevice();
  // The reset above takes effect even when the read is skipped: with the last rescan ended at
  // second 100, a call at 102 stops here and one at 103 goes on.
  if (CurrentTime() - gLastRescanTime <= 2) return;
  FlushCommandCache();
  VLKCOMMON::Logger::LogAlways("SAL: Reenumerate top level devices");
  if (!m_discoveryRescanDisabled) SetBusRescanType(false);
  ReenumerateTopLevel();
}

// Selects the device with this id, reading its master's tree first if the registry has lost it,
// and switches the master device when the selection moves to another one. An id with no recorded
// master id fails at once.
bool _SALDeviceManager::ReenumerateDevice(const std::string& id) {
  SALGlobals.m_lastErrorMessage.clear();
  DevicePtr device = GetDevice(id);
  const std::string masterId = GetMasterId(id);
  if (masterId.empty()) return false;

  if (!device) {
    VLKCOMMON::Logger::LogAlways("SAL: Reenumerate Device: %s", masterId.c_str());
    if (masterId == kRootId) {
      if (m_rootDevice) {
        VLKCOMMON::FlushDeviceCache(m_rootDevice);
        VLKCOMMON::TopLevelReenumeratePredicateWithCallback predicate(m_rootDevice, &RegisterDeviceCallback);
        m_rootDevice->Reenumerate(predicate);
      }
    } else {
      DevicePtr master = GetDevice(masterId);
      if (master) {
        VLKCOMMON::FlushDeviceCache(master);
        VLKCOMMON::ReenumeratePredicateWithCallback predicate(&RegisterDeviceCallback);
        master->Reenumerate(predicate);
      }
    }
    // Noting the time here lets ReadMasterDeviceTree, called further down, skip a second read of
    // the same tree.
    gMasterDeviceRefreshTimeTable[masterId] = CurrentTime();
    device = GetDevice(id);
    if (!device) return false;
  }

  // Both records go, so a later call with this id fails at the master id test unless the device is
  // registered again.
  if (!device->IsValid()) {
    m_masterIds.erase(id);
    m_devices.erase(id);
    return false;
  }

  DevicePtr master = FindMasterDevice(device);
  Common::vector<std::string>& selected = SALGlobals.m_selectedDeviceIds;
  EventList selection;
  selection.push_back(device);
  if (selected.size() == 1 && selected[0] == id) {
    LogSALEvent(kEventDeviceReselected, selection);
  } else {
    selected.clear();
    selected.push_back(id);
    LogSALEvent(kEventDevicesSelected, selection);
  }
  // Moving between two drives of one controller ends here, keeping its lock and any login.
  if (master.get() == m_masterDevice.get()) return true;

  EventList events;
  events.push_back(master);
  events.push_back(m_masterDevice);
  if (OffersLogout(m_masterDevice)) {
    // A time of 0 lies outside the nine-second window, so the tree of the master being logged out
    // is read afresh when it is next selected.
    gMasterDeviceRefreshTimeTable[GetMasterDeviceId()] = 0;
    Logout(m_masterDevice);
  }
  VLKCOMMON::ReleaseControllerLock(m_masterDevice);
  // Must precede ReadMasterDeviceTree, whose FlushCommandCache works on the current master device.
  m_masterDevice = master;
  m_reenumerateBeforeNextOperation = false;
  if (id == kRootId) EmptyRegistryButRoot();
  LogSALEvent(kEventMasterDeviceChanged, events);
  ReadMasterDeviceTree(master);
  return true;
}

void _SALDeviceManager::ReadMasterDeviceTree(const DevicePtr& master) {
  if (!master) return;
  const std::string masterId = DeviceId(master);
  auto entry = gMasterDeviceRefreshTimeTable.find(masterId);
  // A tree read at second 100 is reused up to 109 and read again from 110. A master without an
  // entry is read at once.
  if (entry != gMasterDeviceRefreshTimeTable.end() && CurrentTime() - entry->second <= 9) {
    return;
  }
  VLKCOMMON::Logger::LogAlways("SAL: Reenumerate Device: %s", masterId.c_str());
  FlushCommandCache();
  // The root gets the top-level predicate, a controller or adapter the general one; both register
  // what they find through the callback.
  if (masterId == kRootId) {
    VLKCOMMON::TopLevelReenumeratePredicateWithCallback predicate(m_rootDevice, &RegisterDeviceCallback);
    m_rootDevice->Reenumerate(predicate);
  } else {
    VLKCOMMON::ReenumeratePredicateWithCallback predicate(&RegisterDeviceCallback);
    master->Reenumerate(predicate);
  }
  gMasterDeviceRefreshTimeTable[masterId] = CurrentTime();
}

}  // namespace VLKSAL_PRIVATE
