#include "schema/failed_array_controller.h"

#include "common/down_cast.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_failed_array_controller.h"
#include "core/typed_accept.h"

namespace Schema {

FailedArrayController::FailedArrayController(const std::string& controllerKey)
    : m_controllerKey(controllerKey) {
  SetAttribute(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                               Interface::StorageMod::FailedArrayController::
                                   ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER));
}

bool FailedArrayController::IsEqual(Core::Device* other) {
  FailedArrayController* controller =
      Common::DownCast<FailedArrayController>(other);
  return controller != nullptr &&
         controller->m_controllerKey == m_controllerKey;
}

bool FailedArrayController::EqualityKey(Core::DeviceKey& key) const {
  static const char kFamily = 0;
  key.family = &kFamily;
  key.text = m_controllerKey;
  return true;
}

Core::OperationReturn FailedArrayController::Accept(
    Core::VisitorDevice* visitor) {
  return Core::TypedAccept<VisitorFailedArrayController>(*this, visitor);
}

}  // namespace Schema
