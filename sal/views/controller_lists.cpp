#include "sal/views/controller_lists.h"

#include "core/device_finder.h"
#include "sal/sal_globals.h"
#include "sal/views/adapter_port_tape_records.h"
#include "sal/views/array_lists.h"
#include "sal/views/device_sort_orders.h"
#include "sal/views/sal_categories.h"

namespace VLKSAL_PRIVATE {

namespace {

typedef Common::shared_ptr<Core::Device> Handle;

const char kController[] = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";

bool IsOfType(const Handle& device, const char* type) { return device && device->HasAttributeAndIs("ATTR_NAME_TYPE", type); }

void Append(const Handle& device, Common::vector<std::string>& ids) {
  const std::string id = device->GetValueFor("ATTR_NAME_UNIQUE_ID");
  ids.push_back(id);
  SALGlobals.m_deviceManager.AddDevice(id, device);
}

void FindBelow(const Handle& start, const char* type, DeviceSearchResult& found) {
  if (!start) return;
  Core::DeviceFinder finder(start);
  finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", type));
  finder.Find(found, Core::DeviceFinder::kDepthFirst);
}

// The one selected device; empty for no selection, several ids, or an id
// that no longer resolves.
Handle OnlySelected() {
  const Common::vector<std::string>& selected = SALGlobals.m_selectedDeviceIds;
  return selected.size() == 1 ? SALGlobals.m_deviceManager.GetDevice(selected[0]) : Handle();
}

bool HasInterface(const Handle& drive, std::initializer_list<const char*> interfaces) {
  for (const char* text : interfaces) {
    if (drive->HasAttributeAndIs("ATTR_NAME_INTERFACE", text)) return true;
  }
  return false;
}

// The solid state drives of one controller or adapter.
void SolidStateDevicesOf(const Handle& device, Common::vector<std::string>& ids) {
  DeviceSearchResult drives;
  if (IsOfType(device, kController)) {
    FindBelow(device, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", drives);
    SortDevicesByDriveLocation(drives);
    for (const Handle& drive : drives) {
      if (HasInterface(drive, {"ATTR_VALUE_INTERFACE_SAS_SSD", "ATTR_VALUE_INTERFACE_SATA_SSD"})) Append(drive, ids);
    }
  } else if (IsOfType(device, "ATTR_VALUE_TYPE_HBA")) {
    FindBelow(device, "ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE", drives);
    SortDevicesBySerialNumber(drives);
    for (const Handle& drive : drives) {
      if (HasInterface(drive, {"ATTR_VALUE_INTERFACE_SAS_SSD", "ATTR_VALUE_INTERFACE_SATA_SSD", "ATTR_VALUE_INTERFACE_NVME"})) {
        Append(drive, ids);
      }
    }
  }
}

}  // namespace

void SortDevicesByDriveLocation(DeviceSearchResult& devices) { NeighbourExchangeSort(devices, DriveLocationLess); }

void SortDevicesBySerialNumber(DeviceSearchResult& devices) { NeighbourExchangeSort(devices, SerialNumberSortPredicate); }

void CollectControllers(Common::vector<std::string>& ids) {
  if (SALGlobals.m_selectedDeviceIds.size() == 1) {
    const std::string& id = SALGlobals.m_selectedDeviceIds[0];
    const Handle device = SALGlobals.m_deviceManager.GetDevice(id);
    if (IsOfType(device, kController)) {
      ids.push_back(id);
      SALGlobals.m_deviceManager.AddDevice(id, device);
    } else if (IsOfType(device, "ATTR_VALUE_TYPE_ARRAY") || IsOfType(device, "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE")) {
      const Handle parent = device->GetParent();
      if (parent) Append(parent, ids);
    }
    return;
  }
  if (!SALGlobals.m_selectedDeviceIds.empty()) return;
  const Handle root = SALGlobals.m_deviceManager.GetRootDevice();
  DeviceSearchResult controllers;
  FindBelow(root, kController, controllers);
  FindBelow(root, "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER", controllers);
  SortDevicesBySlot(controllers);
  for (const Handle& controller : controllers) Append(controller, ids);
}

void CollectSolidStateDevices(Common::vector<std::string>& ids) {
  if (SALGlobals.m_selectedDeviceIds.size() == 1) {
    SolidStateDevicesOf(OnlySelected(), ids);
    return;
  }
  if (!SALGlobals.m_selectedDeviceIds.empty()) return;
  // Each controller and adapter is read from the controller in turn: a
  // tree that start-up discovered only to the top level holds no drive
  // yet. It is read, not selected: selecting each one in turn (and
  // clearing the selection after) makes each the master device, and
  // leaving a master device logs its encryption user out and releases its
  // controller lock. With a login on the master, listing the solid state
  // devices with nothing selected would send that logout, and the user's
  // next encryption change on the page they were shown would be refused as
  // not logged in. Read so, the lists, their order and the re-read of each
  // controller and adapter stay; the selection stays empty and the master
  // device and its login stay as they were.
  Common::vector<std::string> owners;
  CollectControllers(owners);
  CollectHostBusAdapters(owners);
  for (unsigned int i = 0; i < owners.size(); ++i) {
    const Handle owner = SALGlobals.m_deviceManager.GetDevice(owners[i]);
    if (!owner) continue;
    SALGlobals.m_deviceManager.ReadMasterDeviceTree(owner);
    SolidStateDevicesOf(owner, ids);
  }
}

void CollectTapeDrives(Common::vector<std::string>& ids) {
  if (SALGlobals.m_selectedDeviceIds.size() == 1) {
    const Handle device = OnlySelected();
    if (IsOfType(device, kController) || IsOfType(device, "ATTR_VALUE_TYPE_ARRAY")) {
      CollectArraysAndLogicalDrives(device, "ATTR_VALUE_TYPE_TAPE_DRIVE", ids);
    }
    return;
  }
  if (!SALGlobals.m_selectedDeviceIds.empty()) return;
  DeviceSearchResult controllers;
  FindBelow(SALGlobals.m_deviceManager.GetRootDevice(), kController, controllers);
  for (const Handle& controller : controllers) CollectArraysAndLogicalDrives(controller, "ATTR_VALUE_TYPE_TAPE_DRIVE", ids);
}

}  // namespace VLKSAL_PRIVATE
