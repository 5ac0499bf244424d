// StorageVolume: a disk as the operating system presents it (a logical
// drive of a controller, a drive behind a host bus adapter, an ATA or NVMe
// disk), below the controller or adapter that serves it.
//
// SCSI commands go to the volume's own device address; disk-extent
// discovery reads its partitions through it. Its identity must survive
// rediscovery also for disks that report no unique identifier, so the
// constructor derives one:
//   - the volume unique identifier, when there is one;
//   - else, when there is a serial number (before trimming), "VSN_" and
//     the serial number without its surrounding blanks and NULs;
//   - else "CHK_" and the CRC-32 of the device address in decimal.
// A serial number of blanks alone gives "VSN_", so two such disks below
// one controller are one volume.
//
// The unique id is the owning controller's id, ",SV:" and the identity.

#ifndef QMVLK_SCHEMA_STORAGE_VOLUME_H_
#define QMVLK_SCHEMA_STORAGE_VOLUME_H_

#include <string>

#include "command/concrete_devices.h"
#include "common/cloneable_inherit.h"
#include "common/shared_ptr.h"
#include "core/device.h"
#include "core/operation_registry.h"
#include "core/operation_return.h"

namespace Schema {

class StorageVolume;

class VisitorStorageVolume {
 public:
  virtual ~VisitorStorageVolume() = default;
  virtual Core::OperationReturn visit(StorageVolume& volume) = 0;
};

class StorageVolume
    : public Common::CloneableInherit<Core::DeviceComposite,
                                      Common::shared_ptr<Core::Device>,
                                      StorageVolume>,
      public ConcreteSCSIDevice,
      public DeviceOperationRegistry<StorageVolume> {
 public:
  // Publishes TYPE, VOLUME_UNIQUE_IDENTIFIER (as passed, also when empty:
  // the derived identity is not published), VOLUME_MODEL and
  // VOLUME_SERIAL_NUMBER (untrimmed).
  StorageVolume(const std::string& address, const std::string& uniqueIdentifier,
                const std::string& model, const std::string& serialNumber);
  // Copies the identity as it is; it is not derived again.
  StorageVolume(const StorageVolume& other) = default;
  ~StorageVolume() override;

  const std::string& GetIdentity() const { return m_identity; }
  const std::string& GetModel() const { return m_model; }
  const std::string& GetSerialNumber() const { return m_serialNumber; }

  // Another StorageVolume with a byte-equal identity.
  bool IsEqual(Core::Device* other) override;
  // The fields IsEqual compares.
  bool EqualityKey(Core::DeviceKey& key) const override;
  // Takes over the rediscovered volume's device address, so that its
  // commands follow a renumbered device node.
  void UpdateFrom(Common::shared_ptr<Core::Device> fresh) override;
  // Owning controller's id + ",SV:" + the identity; without a controller
  // above it, ",SV:" and the identity.
  std::string MakeUniqueId() const override;

  using Core::Device::Accept;
  Core::OperationReturn Accept(Core::VisitorDevice* visitor) override;

 private:
  std::string m_identity;
  std::string m_model;
  std::string m_serialNumber;
};

}  // namespace Schema

#endif  // QMVLK_SCHEMA_STORAGE_VOLUME_H_
