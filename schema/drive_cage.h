// Schema::DriveCage: a cage of drive bays inside an enclosure behind a
// controller.
//
// It records which drives sit in the cage as a drive bitmap, with the two
// identifying bytes and the port text that discovery read for it. The
// first byte and the port text identify the cage across rediscoveries; the
// second byte is part of its unique id only, so a cage found again with a
// new second byte stays the same node and takes the new id. Controller
// commands go up to the controller through BMICForwardDevice.

#ifndef QMVLK_SCHEMA_DRIVE_CAGE_H_
#define QMVLK_SCHEMA_DRIVE_CAGE_H_

#include <cstdint>
#include <string>

#include "common/cloneable_inherit.h"
#include "common/shared_ptr.h"
#include "core/device.h"
#include "core/operation_registry.h"
#include "schema/drive_map.h"
#include "schema/forward_devices.h"

namespace Schema {

class DriveCage;

class VisitorDriveCage {
 public:
  virtual ~VisitorDriveCage() = default;
  virtual Core::OperationReturn visit(DriveCage& device) = 0;
};

class DriveCage
    : public Common::CloneableInherit<Core::DeviceComposite,
                                      Common::shared_ptr<Core::Device>,
                                      DriveCage>,
      public BMICForwardDevice,
      public DeviceOperationRegistry<DriveCage> {
 public:
  // Publishes ATTR_NAME_TYPE and ATTR_NAME_PORT (the port text).
  DriveCage(std::uint8_t firstIdByte, std::uint8_t secondIdByte,
            const std::string& port, const PhysicalDriveMap& drives);
  DriveCage(const DriveCage& other) = default;
  ~DriveCage() override = default;

  // Another cage with the same first byte and a byte-equal port text.
  bool IsEqual(Core::Device* other) override;
  // The fields IsEqual compares.
  bool EqualityKey(Core::DeviceKey& key) const override;
  // Takes both bytes, the port text and the drive map from fresh.
  void UpdateFrom(Common::shared_ptr<Core::Device> fresh) override;
  // The owning controller's id, ",DC:", both bytes in decimal and the port
  // text, without separators: AC:K,DC:132I for bytes 1 and 3 on port 2I.
  std::string MakeUniqueId() const override;

  using Core::Device::Accept;
  Core::OperationReturn Accept(Core::VisitorDevice* visitor) override;

  PhysicalDriveMap& GetPhysicalDriveMap() { return m_drives; }
  std::uint8_t GetFirstIdByte() const { return m_firstIdByte; }
  std::uint8_t GetSecondIdByte() const { return m_secondIdByte; }
  const std::string& GetPort() const { return m_port; }

 private:
  std::uint8_t m_firstIdByte;
  std::uint8_t m_secondIdByte;
  std::string m_port;
  PhysicalDriveMap m_drives;
};

}  // namespace Schema

#endif  // QMVLK_SCHEMA_DRIVE_CAGE_H_
