// The registry, master devices, controller locks and start-up of the
// device manager.

#include "sal/device_manager.h"

#include "common/logger.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_global_capability_mask_class.h"
#include "core/attributes/storagemod_host_bus_adapter.h"
#include "core/attributes/storagemod_mod_root.h"
#include "core/controller_lock.h"
#include "core/device_factory.h"
#include "core/operation_arguments.h"
#include "core/root_settings.h"
#include "sal/sal_globals.h"

namespace VLKSAL_PRIVATE {

namespace {

bool IsMasterType(const DevicePtr& device) {
  const std::string type = device->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_TYPE);
  return type == Interface::StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER ||
         type == Interface::StorageMod::HostBusAdapter::ATTR_VALUE_TYPE_HBA;
}

}  // namespace

RefreshTime gLastRescanTime = 0;
Common::map<std::string, RefreshTime> gMasterDeviceRefreshTimeTable;

std::string DeviceId(const DevicePtr& device) {
  return device ? device->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID) : std::string();
}

_SALDeviceManager::_SALDeviceManager() : m_reenumerateBeforeNextOperation(false), m_discoveryRescanDisabled(false) {}

_SALDeviceManager::~_SALDeviceManager() = default;

// Later steps work on the copied root, so without one the start-up ends here with nothing
// registered. The offline capability, the discovery mask and the cache settings are written before
// the first top-level read.
void _SALDeviceManager::Initialize(bool discoveryRescanDisabled) {
  m_discoveryRescanDisabled = discoveryRescanDisabled;
  DevicePtr factoryRoot = Core::DeviceFactory().GetRootDevice();
  m_rootDevice = factoryRoot ? factoryRoot->CloneTree() : DevicePtr();
  if (!m_rootDevice) return;
  m_rootDevice->Refresh();
  AddDevice(DeviceId(m_rootDevice), m_rootDevice);

  if (SALGlobals.m_offline) {
    VLKCOMMON::Logger::LogAlways("SAL: Enable offline operations");
    namespace Root = Interface::StorageMod::ModRoot;
    namespace Mask = Interface::StorageMod::GlobalCapabilityMask;
    // The operation may be absent, or come back empty; start-up then goes on without it.
    if (m_rootDevice->HasOperation(Root::OPERATION_WRITE_SET_CAPABILITY_MASK)) {
      Common::shared_ptr<Core::DeviceOperation> operation =
          m_rootDevice->GetOperation(Root::OPERATION_WRITE_SET_CAPABILITY_MASK);
      if (operation) {
        Core::SetExplicitArgument(operation, Mask::ATTR_NAME_CAPABILITY_MASK_OFFLINE,
                                  Mask::ATTR_VALUE_CAPABILITY_MASK_OFFLINE_ENABLE);
        m_rootDevice->Perform(operation);
      }
    }
  }

  VLKCOMMON::Logger::Log(0, "SAL: Register supported controllers");
  VLKCOMMON::WriteAllowedControllerDiscovery(m_rootDevice);
  VLKCOMMON::EnableModRootCaches(m_rootDevice);
  // gLastRescanTime is still 0 at process start, so the two-second window has long passed and this
  // read is not skipped.
  RefreshTopLevelDevices();
}

// Also refills an entry that a re-enumeration emptied, and records the master id anew each time.
// The master is found through parent links, so a device should already hang in its tree when it is
// registered.
void _SALDeviceManager::AddDevice(const std::string& id, const DevicePtr& device) {
  if (!device) return;
  m_masterIds[id] = DeviceId(FindMasterDevice(device));
  DevicePtr& entry = m_devices[id];
  if (entry.get() != device.get()) entry = device;
}

DevicePtr _SALDeviceManager::GetDevice(const std::string& id) {
  auto it = m_devices.find(id);
  if (it != m_devices.end()) return it->second;
  // An id that was only given a master id (SetMasterId: an item of a
  // client's list that stands for its controller) leads to the master's
  // device. An emptied entry does not: its device is to be found again.
  auto master = m_masterIds.find(id);
  if (master == m_masterIds.end()) return DevicePtr();
  it = m_devices.find(master->second);
  return it != m_devices.end() ? it->second : DevicePtr();
}

void _SALDeviceManager::SetMasterId(const std::string& id, const std::string& masterId) { m_masterIds[id] = masterId; }

// Looks up with find, because indexing the map would insert an empty master id for an unknown id.
std::string _SALDeviceManager::GetMasterId(const std::string& id) {
  auto it = m_masterIds.find(id);
  return it != m_masterIds.end() ? it->second : std::string();
}

std::string _SALDeviceManager::GetMasterDeviceId() { return DeviceId(m_masterDevice); }

// Walks up from the device: for a logical drive in an array of a controller it passes the drive
// and the array and returns the controller. If the walk ends without a match, the result is the
// device it started from, not the last one visited.
DevicePtr _SALDeviceManager::FindMasterDevice(const DevicePtr& device) {
  if (!device) return device;
  if (IsMasterType(device)) return device;
  DevicePtr current = device;
  while (current->HasParent()) {
    if (IsMasterType(current)) return current;
    current = current->GetParent();
    if (!current) break;
  }
  // The parent link is tested before the type: a parentless device ends
  // the walk as its own master.
  return device;
}

// Tests in order: a lock already held gives true, one held elsewhere gives false. With take false,
// a true result therefore means only that no other holder was seen; the lock itself is not taken.
// With neither a device nor a master device the answer is false.
bool _SALDeviceManager::AcquireControllerLock(const DevicePtr& device, bool take) {
  const DevicePtr& controller = device ? device : m_masterDevice;
  if (!controller) return false;
  if (VLKCOMMON::HoldsControllerLock(controller)) return true;
  if (VLKCOMMON::IsControllerLockedElsewhere(controller)) return false;
  if (!take) return true;
  return VLKCOMMON::AcquireControllerLock(controller);
}

// Follows m_masterDevice, so which cache is flushed depends on whether the caller has already
// switched the master device.
void _SALDeviceManager::FlushCommandCache() {
  const DevicePtr& device = m_masterDevice ? m_masterDevice : m_rootDevice;
  if (device) VLKCOMMON::FlushDeviceCache(device);
}

// A plain function that can be handed to the re-enumeration predicates; it reaches the registry
// through the globals. An empty device is ignored by AddDevice.
void RegisterDeviceCallback(DevicePtr device) {
  SALGlobals.m_deviceManager.AddDevice(DeviceId(device), device);
}

}  // namespace VLKSAL_PRIVATE
