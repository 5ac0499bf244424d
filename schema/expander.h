// Schema::Expander: a SAS expander behind a controller.
//
// Controller commands go up to the controller through BMICForwardDevice;
// SCSI commands and SMP frames go straight to the device's own address
// (ConcreteSCSIDevice), which is also its identity: a rediscovered device
// is the same one when Core::SysMod::IsSameDeviceAddress holds for the two
// addresses. Rediscovery then takes the fresh address, since the device
// node in it may have been renumbered and the old node may now reach
// another device.

#ifndef QMVLK_SCHEMA_EXPANDER_H_
#define QMVLK_SCHEMA_EXPANDER_H_

#include <cstdint>
#include <string>

#include "command/concrete_devices.h"
#include "common/cloneable_inherit.h"
#include "common/shared_ptr.h"
#include "core/device.h"
#include "core/operation_registry.h"
#include "schema/forward_devices.h"

namespace Schema {

class Expander;

class VisitorExpander {
 public:
  virtual ~VisitorExpander() = default;
  virtual Core::OperationReturn visit(Expander& device) = 0;
};

class Expander
    : public Common::CloneableInherit<Core::DeviceComposite,
                                      Common::shared_ptr<Core::Device>,
                                      Expander>,
      public BMICForwardDevice,
      public ConcreteSCSIDevice,
      public DeviceOperationRegistry<Expander> {
 public:
  // Publishes ATTR_NAME_TYPE and ATTR_NAME_DEVICE_NUMBER, the low 16 bits
  // of the address number in decimal.
  explicit Expander(const std::string& address);
  Expander(const Expander& other) = default;
  ~Expander() override = default;

  // Both transports answer to Send; the argument chooses.
  using BMICForwardDevice::Send;
  using ConcreteSCSIDevice::Send;

  // Another Expander at the same device address.
  bool IsEqual(Core::Device* other) override;
  // Takes the fresh device address.
  void UpdateFrom(Common::shared_ptr<Core::Device> fresh) override;
  // The owning controller's id, ",E:" and the low 16 bits of the address
  // number in decimal.
  std::string MakeUniqueId() const override;

  using Core::Device::Accept;
  Core::OperationReturn Accept(Core::VisitorDevice* visitor) override;

  // The number field of the device address.
  std::int32_t GetAddressNumber() const;
};

}  // namespace Schema

#endif  // QMVLK_SCHEMA_EXPANDER_H_
