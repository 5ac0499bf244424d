// Schema::AddressedDevice: the shared form of the device classes that sit
// behind a controller at a device address of their own (the expander and
// the external array controller).
//
// Controller commands go up to the controller through BMICForwardDevice;
// SCSI commands and SMP frames go straight to the device's own address
// (ConcreteSCSIDevice), which is also its identity: a rediscovered device
// is the same one when Core::SysMod::IsSameDeviceAddress holds for the two
// addresses. Rediscovery then takes the fresh address, since the device
// node in it may have been renumbered and the old node may now reach
// another device.
//
// Derived names its unique-id tag (kUniqueIdTag, e.g. ",E:"); the id is the
// owning controller's id, the tag and the low 16 bits of the address
// number in decimal, which is also the device-number attribute.

#ifndef QMVLK_SCHEMA_ADDRESSED_DEVICE_H_
#define QMVLK_SCHEMA_ADDRESSED_DEVICE_H_

#include <cstdint>
#include <string>

#include "command/concrete_devices.h"
#include "common/cloneable_inherit.h"
#include "common/down_cast.h"
#include "common/shared_ptr.h"
#include "core/attributes/nimbmod_device.h"
#include "core/device.h"
#include "core/operation_registry.h"
#include "core/typed_accept.h"
#include "schema/forward_devices.h"
#include "schema/owning_controller.h"
#include "sysmod/device_address.h"

namespace Schema {

template <typename Derived, typename Visitor>
class AddressedDevice
    : public Common::CloneableInherit<Core::DeviceComposite,
                                      Common::shared_ptr<Core::Device>,
                                      Derived>,
      public BMICForwardDevice,
      public ConcreteSCSIDevice,
      public DeviceOperationRegistry<Derived> {
 public:
  ~AddressedDevice() override = default;

  // Both transports answer to Send; the argument chooses.
  using BMICForwardDevice::Send;
  using ConcreteSCSIDevice::Send;

  // Another Derived at the same device address.
  bool IsEqual(Core::Device* other) override {
    Derived* device = Common::DownCast<Derived>(other);
    return device != nullptr &&
           Core::SysMod::IsSameDeviceAddress(GetAddress(), device->GetAddress());
  }

  // Takes the fresh device address rather than keeping the first one: an
  // expander found again at its protocol address on a renumbered node
  // (/dev/sg9 after a rescan, while a disk now answers on its old /dev/sg2)
  // would otherwise send its SMP frames and firmware download to that disk.
  void UpdateFrom(Common::shared_ptr<Core::Device> fresh) override {
    Derived* source = dynamic_cast<Derived*>(fresh.get());
    if (source == nullptr || source == this) return;
    static_cast<ConcreteSCSIDevice&>(*this) =
        static_cast<const ConcreteSCSIDevice&>(*source);
  }

  std::string MakeUniqueId() const override {
    Common::shared_ptr<Core::Device> parent = this->GetParent();
    return OwningControllerId(parent) + Derived::kUniqueIdTag + DeviceNumberText();
  }

  using Core::Device::Accept;
  Core::OperationReturn Accept(Core::VisitorDevice* visitor) override {
    return Core::TypedAccept<Visitor>(static_cast<Derived&>(*this), visitor);
  }

  // The number field of the device address.
  std::int32_t GetAddressNumber() const {
    return Core::SysMod::GetAddressNumber(GetAddress());
  }

 protected:
  // Publishes ATTR_NAME_TYPE as typeValue and numberName as the device
  // number.
  AddressedDevice(const std::string& address, const char* typeValue, const char* numberName)
      : ConcreteSCSIDevice(address) {
    this->SetAttribute(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE, typeValue));
    this->SetAttribute(Core::Attribute(numberName, DeviceNumberText()));
  }
  AddressedDevice(const AddressedDevice& other) = default;

 private:
  std::string DeviceNumberText() const {
    return std::to_string(static_cast<std::uint16_t>(GetAddressNumber()));
  }
};

}  // namespace Schema

#endif  // QMVLK_SCHEMA_ADDRESSED_DEVICE_H_
