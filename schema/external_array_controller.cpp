#include "schema/external_array_controller.h"

#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_external_array_controller.h"
#include "core/typed_accept.h"
#include "schema/owning_controller.h"
#include "sysmod/device_address.h"

namespace Schema {

namespace {

namespace Names = Interface::StorageMod::ExternalArrayController;

std::string DeviceNumberText(std::int32_t addressNumber) {
  return std::to_string(static_cast<std::uint16_t>(addressNumber));
}

}  // namespace

ExternalArrayController::ExternalArrayController(const std::string& address) : ConcreteSCSIDevice(address) {
  SetAttribute(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                               Names::ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER));
  SetAttribute(Core::Attribute(Names::ATTR_NAME_DEVICE_NUMBER,
                               DeviceNumberText(GetAddressNumber())));
}

bool ExternalArrayController::IsEqual(Core::Device* other) {
  ExternalArrayController* device = dynamic_cast<ExternalArrayController*>(other);
  return device != nullptr &&
         Core::SysMod::IsSameDeviceAddress(GetAddress(), device->GetAddress());
}

void ExternalArrayController::UpdateFrom(Common::shared_ptr<Core::Device> fresh) {
  ExternalArrayController* source = dynamic_cast<ExternalArrayController*>(fresh.get());
  if (source == nullptr || source == this) return;
  static_cast<ConcreteSCSIDevice&>(*this) =
      static_cast<const ConcreteSCSIDevice&>(*source);
}

std::string ExternalArrayController::MakeUniqueId() const {
  Common::shared_ptr<Core::Device> parent =
      const_cast<ExternalArrayController*>(this)->GetParent();
  return OwningControllerId(parent) + ",EAC:" +
         DeviceNumberText(GetAddressNumber());
}

Core::OperationReturn ExternalArrayController::Accept(Core::VisitorDevice* visitor) {
  return Core::TypedAccept<VisitorExternalArrayController>(*this, visitor);
}

std::int32_t ExternalArrayController::GetAddressNumber() const {
  return Core::SysMod::GetAddressNumber(GetAddress());
}

}  // namespace Schema
