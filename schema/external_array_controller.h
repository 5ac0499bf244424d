// Schema::ExternalArrayController: the controller of an external storage
// array, reached through a controller of the family.
//
// Controller commands go up to the controller through BMICForwardDevice;
// SCSI commands and SMP frames go straight to the device's own address
// (ConcreteSCSIDevice), which is also its identity: a rediscovered device
// is the same one when Core::SysMod::IsSameDeviceAddress holds for the two
// addresses. Rediscovery then takes the fresh address, since the device
// node in it may have been renumbered and the old node may now reach
// another device.

#ifndef QMVLK_SCHEMA_EXTERNAL_ARRAY_CONTROLLER_H_
#define QMVLK_SCHEMA_EXTERNAL_ARRAY_CONTROLLER_H_

#include <cstdint>
#include <string>

#include "command/concrete_devices.h"
#include "common/cloneable_inherit.h"
#include "common/shared_ptr.h"
#include "core/device.h"
#include "core/operation_registry.h"
#include "schema/forward_devices.h"

namespace Schema {

class ExternalArrayController;

class VisitorExternalArrayController {
 public:
  virtual ~VisitorExternalArrayController() = default;
  virtual Core::OperationReturn visit(ExternalArrayController& device) = 0;
};

class ExternalArrayController
    : public Common::CloneableInherit<Core::DeviceComposite,
                                      Common::shared_ptr<Core::Device>,
                                      ExternalArrayController>,
      public BMICForwardDevice,
      public ConcreteSCSIDevice,
      public DeviceOperationRegistry<ExternalArrayController> {
 public:
  // Publishes ATTR_NAME_TYPE and ATTR_NAME_DEVICE_NUMBER, the low 16 bits
  // of the address number in decimal.
  explicit ExternalArrayController(const std::string& address);
  ExternalArrayController(const ExternalArrayController& other) = default;
  ~ExternalArrayController() override = default;

  // Both transports answer to Send; the argument chooses.
  using BMICForwardDevice::Send;
  using ConcreteSCSIDevice::Send;

  // Another ExternalArrayController at the same device address.
  bool IsEqual(Core::Device* other) override;
  // Takes the fresh device address.
  void UpdateFrom(Common::shared_ptr<Core::Device> fresh) override;
  // The owning controller's id, ",EAC:" and the low 16 bits of the address
  // number in decimal.
  std::string MakeUniqueId() const override;

  using Core::Device::Accept;
  Core::OperationReturn Accept(Core::VisitorDevice* visitor) override;

  // The number field of the device address.
  std::int32_t GetAddressNumber() const;
};

}  // namespace Schema

#endif  // QMVLK_SCHEMA_EXTERNAL_ARRAY_CONTROLLER_H_
