/*
 * Gathers the ids of six device categories, each by one call to Collect that states which selected
 * types are accepted, which types to look for and whether an empty selection means every
 * controller. Collect reads the shared selection in SALGlobals, settles on one or more starting
 * devices and runs CollectArraysAndLogicalDrives once per device and type, with the caller's id
 * list passed along.
 */
#include "sal/views/device_lists.h"

#include <initializer_list>

#include "core/device_finder.h"
#include "sal/sal_globals.h"
#include "sal/views/array_lists.h"

namespace VLKSAL_PRIVATE {

namespace {

typedef Common::shared_ptr<Core::Device> Handle;

const char kController[] = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";

// The one selected device when it is of one of the accepted types; empty
// for no selection, several selected ids, an id that no longer resolves
// or a device of another type.
Handle SelectedOfType(std::initializer_list<const char*> accepted) {
  const Common::vector<std::string>& selected = SALGlobals.m_selectedDeviceIds;
  if (selected.size() != 1) return Handle();
  const Handle device = SALGlobals.m_deviceManager.GetDevice(selected[0]);
  if (!device) return Handle();
  for (const char* type : accepted) {
    if (device->HasAttributeAndIs("ATTR_NAME_TYPE", type)) return device;
  }
  return Handle();
}

void Collect(std::initializer_list<const char*> accepted, std::initializer_list<const char*> types, bool everyController,
             Common::vector<std::string>& ids) {
  // Only an empty selection widens the search. Two selected ids, or one of a type not accepted, go
  // on to SelectedOfType, which returns an empty handle, and ids stays as it was.
  if (SALGlobals.m_selectedDeviceIds.empty()) {
    const Handle root = SALGlobals.m_deviceManager.GetRootDevice();
    if (!everyController || !root) return;
    Core::DeviceFinder finder(root);
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", kController));
    Core::DeviceFinder::DeviceList controllers;
    finder.Find(controllers, Core::DeviceFinder::kDepthFirst);
    for (auto it = controllers.begin(); it != controllers.end(); ++it) {
      // The controller loop is the outer one, so the results are grouped by controller, in the
      // order the finder met them.
      for (const char* type : types) CollectArraysAndLogicalDrives(*it, type, ids);
    }
    return;
  }
  const Handle device = SelectedOfType(accepted);
  if (!device) return;
  // The order of types sets the order of the list: CollectPhysicalDevices names drives first, so
  // they precede the enclosures.
  for (const char* type : types) CollectArraysAndLogicalDrives(device, type, ids);
}

}  // namespace

void CollectLogicalDrives(Common::vector<std::string>& ids) {
  // An array is accepted as well as a controller, which narrows the search to that array.
  Collect({kController, "ATTR_VALUE_TYPE_ARRAY"}, {"ATTR_VALUE_TYPE_LOGICAL_DRIVE"}, true, ids);
}

void CollectLogicalDrivePartitions(Common::vector<std::string>& ids) {
  Collect({"ATTR_VALUE_TYPE_LOGICAL_DRIVE"}, {"ATTR_VALUE_TYPE_DISK_EXTENT"}, false, ids);
}

void CollectPhysicalDrives(Common::vector<std::string>& ids) {
  Collect({kController}, {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN"}, false, ids);
}

void CollectPhysicalDevices(Common::vector<std::string>& ids) {
  Collect({kController}, {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE"}, false, ids);
}

void CollectPorts(Common::vector<std::string>& ids) { Collect({kController}, {"ATTR_VALUE_TYPE_PORT"}, true, ids); }

void CollectStorageEnclosures(Common::vector<std::string>& ids) {
  Collect({kController}, {"ATTR_VALUE_TYPE_STORAGE_ENCLOSURE"}, true, ids);
}

}  // namespace VLKSAL_PRIVATE
