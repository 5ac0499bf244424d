#include "operations/config/write_storage_reenumerate.h"

#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_device.h"
#include "core/attributes/storagemod_storage_enclosure.h"
#include "core/device_finder.h"
#include "core/filter.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/logical_reenumerate_predicate.h"

namespace Operations {

namespace {

namespace Dev = Interface::StorageMod::Device;
namespace Cap = Interface::NIMBMod::Capability;
namespace Ret = Interface::NIMBMod::OperationReturn;
using Interface::NIMBMod::Device::ATTR_NAME_TYPE;

class WriteStorageReenumerateFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    FilterControllerStatusNoEncryptionLockoutCheck status;
    return status.Apply(device);
  }
};

bool IsController(Core::Device& device) {
  return device.HasAttributeAndIs(ATTR_NAME_TYPE, Interface::StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
}

}  // namespace

bool AllOperationsSucceeded(const Core::Device::ResultList& results) {
  for (const Core::OperationReturn& each : results)
    if (!each.IsSuccess()) return false;
  return true;
}

std::string WriteStorageReenumerate::nameImpl() const { return Dev::OPERATION_WRITE_REENUMERATE; }

Common::shared_ptr<Core::Filter> WriteStorageReenumerate::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteStorageReenumerateFilter());
}

Common::shared_ptr<Core::Capability> WriteStorageReenumerate::pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) {
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  Common::shared_ptr<Core::Capability> type(new Core::CapabilityClass(
      Core::AttributeValue(Dev::ATTR_NAME_REENUMERATE_TYPE), Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_TYPE_STRING),
      Core::AttributeValue(Cap::ATTR_VALUE_CARDINALITY_SINGLE), Core::AttributeValue(Cap::ATTR_VALUE_ACTION_ABSOLUTE),
      Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
  auto add = [&type](const char* value, bool isDefault) {
    type->AddChild(Common::shared_ptr<Core::Capability>(
        new Core::CapabilityInstance(Core::AttributeValue(value), isDefault, false)));
  };
  add(Dev::ATTR_VALUE_REENUMERATE_TYPE_DEFAULT, true);
  if (device && IsController(*device)) {
    add(Dev::ATTR_VALUE_REENUMERATE_TYPE_LOGICAL, false);
    add(Dev::ATTR_VALUE_REENUMERATE_TYPE_PHYSICAL, false);
  }
  root->AddChild(type);
  return root;
}

bool WriteStorageReenumerate::ReenumerateDevicesOfType(Core::Device& device, const std::string& type,
                                                       const std::string& operationName) {
  if (device.HasOperation(operationName)) {
    const Common::shared_ptr<Core::DeviceOperation> discovery = device.GetOperation(operationName);
    if (discovery && !device.Perform(discovery).IsSuccess()) return false;
  }
  Core::DeviceFinder::DeviceList found;
  Core::DeviceFinder finder(device.GetSelf());
  finder.AddCriterion(Core::Attribute(ATTR_NAME_TYPE, type));
  finder.Find(found, Core::DeviceFinder::kDepthFirst);
  bool ok = true;
  for (const Common::shared_ptr<Core::Device>& each : found) {
    Core::Device::ReenumeratePredicate all;
    if (!AllOperationsSucceeded(each->Reenumerate(all))) ok = false;
  }
  return ok;
}

Core::OperationReturn WriteStorageReenumerate::visit(Core::Device& device) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  const Common::shared_ptr<Core::Device> self = device.GetSelf();
  const std::string type =
      HasArgument(Dev::ATTR_NAME_REENUMERATE_TYPE) ? GetArgument(Dev::ATTR_NAME_REENUMERATE_TYPE)
                                                   : std::string(Dev::ATTR_VALUE_REENUMERATE_TYPE_DEFAULT);
  bool ok = true;
  if (type == Dev::ATTR_VALUE_REENUMERATE_TYPE_LOGICAL) {
    LogicalReenumeratePredicate logical;
    ok = AllOperationsSucceeded(self->Reenumerate(logical));
  } else if (type == Dev::ATTR_VALUE_REENUMERATE_TYPE_PHYSICAL) {
    const bool refreshed = AllOperationsSucceeded(self->Refresh());
    const bool enclosures =
        ReenumerateDevicesOfType(*self, Interface::StorageMod::StorageEnclosure::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE,
                                 Interface::StorageMod::ArrayController::OPERATION_DISCOVER_STORAGE_ENCLOSURES);
    ok = refreshed && enclosures;
  } else {
    Core::Device::ReenumeratePredicate all;
    ok = AllOperationsSucceeded(self->Reenumerate(all));
  }
  if (!ok) result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
  return result;
}

}  // namespace Operations
