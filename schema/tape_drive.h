// TapeDrive: a tape drive attached to a controller (directly or below a
// drive cage).
//
// Controller commands sent to it climb to the controller; SCSI commands go
// to the drive's own device address. The drive is recognised on
// rediscovery by its device number; the unique id is the owning
// controller's id, ",TD:" and that number, whatever cage it hangs below.

#ifndef QMVLK_SCHEMA_TAPE_DRIVE_H_
#define QMVLK_SCHEMA_TAPE_DRIVE_H_

#include <cstdint>
#include <string>

#include "command/concrete_devices.h"
#include "common/cloneable_inherit.h"
#include "common/shared_ptr.h"
#include "core/device.h"
#include "core/operation_registry.h"
#include "core/operation_return.h"
#include "schema/forward_devices.h"

namespace Schema {

class TapeDrive;

class VisitorTapeDrive {
 public:
  virtual ~VisitorTapeDrive() = default;
  virtual Core::OperationReturn visit(TapeDrive& drive) = 0;
};

class TapeDrive
    : public Common::CloneableInherit<Core::DeviceComposite,
                                      Common::shared_ptr<Core::Device>,
                                      TapeDrive>,
      public BMICForwardDevice,
      public ConcreteSCSIDevice,
      public DeviceOperationRegistry<TapeDrive> {
 public:
  // Publishes TYPE and DEVICE_NUMBER (decimal).
  TapeDrive(const std::string& address, std::uint16_t deviceNumber);
  TapeDrive(const TapeDrive& other) = default;
  ~TapeDrive() override;

  std::uint16_t GetDeviceNumber() const { return m_deviceNumber; }
  // The device number is the drive number that controller commands address.
  std::uint16_t GetDriveNumber() const { return GetDeviceNumber(); }

  // Another TapeDrive with the same device number, whatever its address.
  bool IsEqual(Core::Device* other) override;
  // The fields IsEqual compares.
  bool EqualityKey(Core::DeviceKey& key) const override;
  // Takes over the rediscovered drive's device address, so that its SCSI
  // commands follow a renumbered device node.
  void UpdateFrom(Common::shared_ptr<Core::Device> fresh) override;
  // Owning controller's id + ",TD:" + the device number; without a
  // controller above it, ",TD:" and the number.
  std::string MakeUniqueId() const override;

  using Core::Device::Accept;
  Core::OperationReturn Accept(Core::VisitorDevice* visitor) override;

 private:
  std::uint16_t m_deviceNumber;
};

}  // namespace Schema

#endif  // QMVLK_SCHEMA_TAPE_DRIVE_H_
