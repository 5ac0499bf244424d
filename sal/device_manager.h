// _SALDeviceManager: the application layer's registry of devices.
//
// It holds the application's own copy of the device tree (m_rootDevice),
// the map from device id (the text of ATTR_NAME_UNIQUE_ID; the module
// root's is "MR:0") to device that lets front ends find a device again by
// the id they were given, the map from device id to the id of its master
// device, and the current master device: the nearest array controller or
// host bus adapter at or above a device (a device without one, such as the
// root, is its own master).
//
// The re-enumeration routines (before and after operations, the top level,
// the rescan) and the selection live here too, because they empty and
// refill the registry; they are in device_reenumeration.cpp and
// device_selection.cpp.
//
// One instance, in the application globals (sal_globals.h). No lock: its
// callers run one at a time (the command executor's thread).

#ifndef QMVLK_SAL_DEVICE_MANAGER_H_
#define QMVLK_SAL_DEVICE_MANAGER_H_

#include <cstdint>
#include <ctime>
#include <string>

#include "common/map.h"
#include "common/shared_ptr.h"
#include "core/device.h"
#include "core/event_source.h"

namespace VLKSAL_PRIVATE {

typedef Common::shared_ptr<Core::Device> DevicePtr;

// Wall-clock seconds since the epoch (sal_clock.h).
typedef std::time_t RefreshTime;

// The end of the last top-level re-enumeration; 0 at process start.
extern RefreshTime gLastRescanTime;
// For each master device id, when it was last re-enumerated; 0 marks a
// master device to be re-enumerated when it is next selected.
extern Common::map<std::string, RefreshTime> gMasterDeviceRefreshTimeTable;

class _SALDeviceManager : public Core::CloneConsumer {
 public:
  _SALDeviceManager();
  ~_SALDeviceManager() override;

  // Start-up: the root from Core::DeviceFactory, copied and refreshed,
  // registered; the offline capability when offline; the discovery mask
  // and cache settings; then the top-level re-enumeration.
  void Initialize(bool discoveryRescanDisabled);

  // Registry.
  void AddDevice(const std::string& id, const DevicePtr& device);
  // The device registered under id, empty when its entry was emptied; for
  // an id without an entry, the device registered under the master id
  // recorded for it; else empty.
  DevicePtr GetDevice(const std::string& id);
  void SetMasterId(const std::string& id, const std::string& masterId);
  std::string GetMasterId(const std::string& id);
  // The current master device's id; empty while there is none.
  std::string GetMasterDeviceId();
  DevicePtr FindMasterDevice(const DevicePtr& device);
  // Whether this process may work on device's controller (the current
  // master device when device is empty); with take, it takes the lock.
  bool AcquireControllerLock(const DevicePtr& device, bool take);
  // Flushes the command cache of the master device, else of the root.
  void FlushCommandCache();

  // Re-enumeration.
  void SetBusRescanType(bool afterReenumeration);
  void RefreshTopLevelDevices();
  // Before the client lists a category (sal_types.h) while only the root
  // is selected: the controllers' and adapters' own lists may refresh the
  // top level; any other category needs the whole tree discovered.
  // Also named `RefreshBeforeListing`.
  void PrepareDeviceList(const std::string& category, bool refreshTopLevel);
  void ReenumerateAfterOperation(const DevicePtr& device, const std::string& operationName);
  void ReenumerateBeforeOperation();
  // Before a dialog's operation runs on device: its master device read
  // again, so that what was removed since the page was opened is seen;
  // returns device as the registry now holds it, or null when it is gone.
  DevicePtr ReenumerateBeforeOperation(const DevicePtr& device, const std::string& operationName);
  void RefreshDevice(const DevicePtr& device);

  // Selection and rescan.
  bool DeselectDevice(const std::string& id);
  // Also named `ReleaseMasterDevice`.
  void ResetMasterDevice();
  void RescanTopLevelDevices();
  bool ReenumerateDevice(const std::string& id);
  // Reads the tree of master (a master device: the root, a controller or
  // an adapter) from the controller and registers its devices, unless it
  // was read in the last nine seconds; the master device, the selection
  // and any login stay as they are.
  void ReadMasterDeviceTree(const DevicePtr& master);

  const DevicePtr& GetRootDevice() const { return m_rootDevice; }
  const DevicePtr& GetMasterDevice() const { return m_masterDevice; }

  // The members keep the names under which the layer's routines use them.
  DevicePtr m_rootDevice;
  Common::map<std::string, DevicePtr> m_devices;
  Common::map<std::string, std::string> m_masterIds;
  DevicePtr m_masterDevice;
  bool m_reenumerateBeforeNextOperation;
  bool m_discoveryRescanDisabled;

 private:
  // What the routines before and after an operation share: the master
  // device's registry entries emptied, the command cache flushed, the
  // master device re-enumerated and its refresh time noted.
  void ReenumerateMasterDevice(const char* logFormat);
  // The top level from its log line on (after any time rule was applied).
  void ReenumerateTopLevel();
  // Empties every registry entry but the root's.
  void EmptyRegistryButRoot();
  // Deletes the arrays without a logical drive of a controller, read again.
  void DeleteEmptyArrays(const DevicePtr& controller);
};

// Registers device under its own id in the globals' device manager; the
// callback of the application layer's re-enumerations.
void RegisterDeviceCallback(DevicePtr device);

// The text of device's unique-id attribute; empty for an empty device.
std::string DeviceId(const DevicePtr& device);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_DEVICE_MANAGER_H_
