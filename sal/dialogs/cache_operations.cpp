#include "sal/dialogs/cache_operations.h"

#include "core/attributes/nimbmod_device.h"
#include "core/device_finder.h"
#include "sal/sal_globals.h"

namespace VLKSAL_PRIVATE {

namespace {

const char kManageAccelerator[] = "OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR";
const char kCreateCachingArray[] = "OPERATION_WRITE_CREATE_CACHING_ARRAY";

// The two controller entries; true when the controller offers a caching
// array.
bool AddControllerEntries(const DevicePtr& controller, Common::vector<VLKSAL::Operation>& list) {
  if (controller->HasOperation(kManageAccelerator)) list.push_back(VLKSAL::Operation(kManageAccelerator));
  if (!controller->HasOperation(kCreateCachingArray)) return false;
  list.push_back(VLKSAL::Operation(kCreateCachingArray));
  return true;
}

// The first caching array at or below the controller, depth first.
DevicePtr FirstCachingArray(const DevicePtr& controller) {
  Core::DeviceFinder finder(controller);
  finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE, Core::AttributeValue("ATTR_VALUE_TYPE_ARRAY")));
  Core::DeviceFinder::DeviceList arrays;
  finder.Find(arrays, Core::DeviceFinder::kDepthFirst);
  for (auto it = arrays.begin(); it != arrays.end(); ++it) {
    if (*it && (*it)->HasAttributeAndIs("ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE")) return *it;
  }
  return DevicePtr();
}

}  // namespace

void AddControllerCacheOperations(Common::vector<VLKSAL::Operation>& list) {
  const DevicePtr controller = SALGlobals.m_deviceManager.GetMasterDevice();
  if (!controller) return;
  AddControllerEntries(controller, list);
}

void AddCacheOperations(Common::vector<VLKSAL::Operation>& list) {
  const DevicePtr controller = SALGlobals.m_deviceManager.GetMasterDevice();
  if (!controller) return;
  if (AddControllerEntries(controller, list)) return;
  const DevicePtr array = FirstCachingArray(controller);
  if (!array) return;
  if (array->HasOperation("OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE")) {
    list.push_back(VLKSAL::Operation("OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE"));
  }
  if (array->HasOperation("OPERATION_WRITE_DELETE_ARRAY")) {
    list.push_back(VLKSAL::Operation("OPERATION_WRITE_DELETE_CACHING_ARRAY"));
  }
}

}  // namespace VLKSAL_PRIVATE
