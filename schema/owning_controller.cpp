#include "schema/owning_controller.h"

#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_failed_array_controller.h"
#include "core/attributes/storagemod_host_bus_adapter.h"

namespace Schema {

namespace {

// The device or its nearest ancestor whose TYPE is type.
Common::shared_ptr<Core::Device> FindUpward(
    const Common::shared_ptr<Core::Device>& start, const char* type) {
  return Core::Device::NearestOfType(start, type);
}

}  // namespace

Common::shared_ptr<Core::Device> FindOwningController(
    const Common::shared_ptr<Core::Device>& device) {
  Common::shared_ptr<Core::Device> found = FindUpward(
      device,
      Interface::StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
  if (!found) {
    found = FindUpward(device,
                       Interface::StorageMod::HostBusAdapter::ATTR_VALUE_TYPE_HBA);
  }
  if (!found) {
    found = FindUpward(device, Interface::StorageMod::FailedArrayController::
                                   ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER);
  }
  return found;
}

Common::shared_ptr<Core::Device> FindOwningArrayController(
    const Common::shared_ptr<Core::Device>& device) {
  Common::shared_ptr<Core::Device> found = FindUpward(
      device,
      Interface::StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
  if (!found) {
    found = FindUpward(device, Interface::StorageMod::FailedArrayController::
                                   ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER);
  }
  return found;
}

std::string OwningControllerId(const Common::shared_ptr<Core::Device>& device) {
  Common::shared_ptr<Core::Device> controller = FindOwningController(device);
  return controller ? controller->GetUniqueId() : std::string();
}

}  // namespace Schema
