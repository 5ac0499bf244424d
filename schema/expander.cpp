#include "schema/expander.h"

#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_expander.h"
#include "core/typed_accept.h"
#include "schema/owning_controller.h"
#include "sysmod/device_address.h"

namespace Schema {

namespace {

namespace Names = Interface::StorageMod::Expander;

std::string DeviceNumberText(std::int32_t addressNumber) {
  return std::to_string(static_cast<std::uint16_t>(addressNumber));
}

}  // namespace

Expander::Expander(const std::string& address) : ConcreteSCSIDevice(address) {
  SetAttribute(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                               Names::ATTR_VALUE_TYPE_EXPANDER));
  SetAttribute(Core::Attribute(Names::ATTR_NAME_DEVICE_NUMBER,
                               DeviceNumberText(GetAddressNumber())));
}

bool Expander::IsEqual(Core::Device* other) {
  Expander* device = dynamic_cast<Expander*>(other);
  return device != nullptr &&
         Core::SysMod::IsSameDeviceAddress(GetAddress(), device->GetAddress());
}

void Expander::UpdateFrom(Common::shared_ptr<Core::Device> fresh) {
  Expander* source = dynamic_cast<Expander*>(fresh.get());
  if (source == nullptr || source == this) return;
  static_cast<ConcreteSCSIDevice&>(*this) =
      static_cast<const ConcreteSCSIDevice&>(*source);
}

std::string Expander::MakeUniqueId() const {
  Common::shared_ptr<Core::Device> parent =
      const_cast<Expander*>(this)->GetParent();
  return OwningControllerId(parent) + ",E:" +
         DeviceNumberText(GetAddressNumber());
}

Core::OperationReturn Expander::Accept(Core::VisitorDevice* visitor) {
  return Core::TypedAccept<VisitorExpander>(*this, visitor);
}

std::int32_t Expander::GetAddressNumber() const {
  return Core::SysMod::GetAddressNumber(GetAddress());
}

}  // namespace Schema
