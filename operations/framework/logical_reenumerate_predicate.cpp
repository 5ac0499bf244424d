#include "operations/framework/logical_reenumerate_predicate.h"

#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_logical_drive.h"

namespace Operations {

namespace {

enum class Side { kController, kArray, kLogicalDrive, kOther };

Side SideOf(const Common::shared_ptr<Core::Device>& device) {
  if (!device || !device->HasAttribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE)) return Side::kOther;
  const std::string type = device->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_TYPE);
  if (type == Interface::StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER) return Side::kController;
  if (type == Interface::StorageMod::Array::ATTR_VALUE_TYPE_ARRAY) return Side::kArray;
  if (type == Interface::StorageMod::LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE) return Side::kLogicalDrive;
  return Side::kOther;
}

}  // namespace

bool LogicalReenumeratePredicate::ShouldDiscover(Common::shared_ptr<Core::Device> device,
                                                 const std::string& operationName) {
  switch (SideOf(device)) {
    case Side::kController: return operationName == Interface::StorageMod::ArrayController::OPERATION_DISCOVER_ARRAYS;
    case Side::kArray:
    case Side::kLogicalDrive: return true;
    case Side::kOther: return false;
  }
  return false;
}

bool LogicalReenumeratePredicate::ShouldDescend(Common::shared_ptr<Core::Device> device, bool) {
  return SideOf(device) != Side::kOther;
}

bool LogicalReenumeratePredicate::ShouldRegisterWriteOperation(Common::shared_ptr<Core::Device> device,
                                                               const std::string&) {
  return ShouldDescend(device, true);
}

bool LogicalReenumeratePredicate::ShouldMarkChildrenStale(Common::shared_ptr<Core::Device> device) {
  const Side side = SideOf(device);
  return side == Side::kArray || side == Side::kLogicalDrive;
}

}  // namespace Operations
