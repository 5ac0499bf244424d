/*
 * Searches the device tree for devices of one type and turns them into unique ids, starting from
 * whatever the client has selected. GetLogicalArrayList chooses the starting point: one
 * controller, or the controllers below the root once they are sorted.
 * CollectArraysAndLogicalDrives then searches from there, asks Listed what may be shown and hands
 * the devices to the shared device manager, so that later calls can resolve the ids. The id
 * vectors are appended to and not cleared here.
 */
#include "sal/views/array_lists.h"

#include "core/attributes/nimbmod_device.h"
#include "core/device_finder.h"
#include "sal/sal_globals.h"
#include "sal/views/device_sort_orders.h"

namespace VLKSAL_PRIVATE {

namespace {

typedef Common::shared_ptr<Core::Device> Handle;

const char* const kType = Interface::NIMBMod::Device::ATTR_NAME_TYPE;
const char* const kUnsupported = "ATTR_VALUE_STATUS_UNSUPPORTED_ON_THIS_CONTROLLER";

Core::DeviceFinder::DeviceList Search(const Handle& root, const std::string& type) {
  Core::DeviceFinder finder(root);
  finder.AddCriterion(Core::Attribute(kType, type));
  Core::DeviceFinder::DeviceList found;
  finder.Find(found, Core::DeviceFinder::kDepthFirst);
  return found;
}

// A caching array shows only while one of its logical drives is not
// supported on its controller.
bool Listed(const Handle& device, const std::string& type) {
  if (type == "ATTR_VALUE_TYPE_ARRAY" && device->HasAttributeAndIs("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE")) {
    const Core::DeviceFinder::DeviceList drives = Search(device, "ATTR_VALUE_TYPE_LOGICAL_DRIVE");
    // One unsupported drive is enough to show the array. A caching array without logical drives
    // skips the loop and stays hidden.
    for (auto it = drives.begin(); it != drives.end(); ++it) {
      if ((*it)->HasAttributeAndIs("ATTR_NAME_STATUS", kUnsupported)) return true;
    }
    return false;
  }
  if (type == "ATTR_VALUE_TYPE_LOGICAL_DRIVE" &&
      device->HasAttributeAndIs("ATTR_NAME_LOGICAL_DRIVE_TYPE", "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE")) {
    return device->HasAttributeAndIs("ATTR_NAME_STATUS", kUnsupported);
  }
  return true;
}

// Answers true in both directions when a slot is missing, so this is not the strict weak ordering
// that std::sort requires; keep it with the neighbour-exchange sort. Slots compare as strings.
bool SlotBefore(const Handle& first, const Handle& second) {
  if (!first->HasAttribute("ATTR_NAME_SLOT") || !second->HasAttribute("ATTR_NAME_SLOT")) return true;
  return first->GetValueFor("ATTR_NAME_SLOT") < second->GetValueFor("ATTR_NAME_SLOT");
}

}  // namespace

void CollectArraysAndLogicalDrives(const Common::shared_ptr<Core::Device>& parent, const std::string& type,
                                   Common::vector<std::string>& ids) {
  if (!parent) return;
  const Core::DeviceFinder::DeviceList found = Search(parent, type);
  for (auto it = found.begin(); it != found.end(); ++it) {
    const std::string id = (*it)->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID);
    if (Listed(*it, type)) ids.push_back(id);
    // Stands outside the Listed test on purpose: a hidden caching device must still resolve by its
    // id.
    SALGlobals.m_deviceManager.AddDevice(id, *it);
  }
}

void SortControllersBySlot(Common::list<Common::shared_ptr<Core::Device> >::iterator first,
                           Common::list<Common::shared_ptr<Core::Device> >::iterator last) {
  NeighbourExchangeSort(first, last, SlotBefore);
}

void SortDevicesBySlot(Common::list<Common::shared_ptr<Core::Device> >& devices) {
  SortControllersBySlot(devices.begin(), devices.end());
}

void GetLogicalArrayList(Common::vector<std::string>& ids) {
  const Common::vector<std::string>& selected = SALGlobals.m_selectedDeviceIds;
  // Several selected ids name no single starting point, so the list stays as the caller passed it.
  if (selected.size() > 1) return;
  if (selected.size() == 1) {
    const Handle device = SALGlobals.m_deviceManager.GetDevice(selected[0]);
    if (!device) return;
    if (device->HasAttributeAndIs(kType, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER")) {
      CollectArraysAndLogicalDrives(device, "ATTR_VALUE_TYPE_ARRAY", ids);
    } else if (device->HasAttributeAndIs(kType, "ATTR_VALUE_TYPE_ARRAY")) {
      ids.push_back(selected[0]);
      SALGlobals.m_deviceManager.AddDevice(selected[0], device);
    }
    return;
  }
  const Handle root = SALGlobals.m_deviceManager.GetRootDevice();
  if (!root) return;
  Core::DeviceFinder::DeviceList controllers = Search(root, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER");
  // Has to run before the loop: ids are appended controller by controller, so this order becomes
  // the order of the arrays in the list.
  SortControllersBySlot(controllers.begin(), controllers.end());
  for (auto it = controllers.begin(); it != controllers.end(); ++it) CollectArraysAndLogicalDrives(*it, "ATTR_VALUE_TYPE_ARRAY", ids);
}

}  // namespace VLKSAL_PRIVATE
