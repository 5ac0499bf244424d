// NonCorvexPhysicalDrive: a drive that the operating system sees directly,
// through a plain host bus adapter (or an enclosure behind one) rather than
// a Corvex controller.
//
// Such a drive has no controller drive number and no path to a controller:
// every command goes to the drive's own device address as a SCSI, ATA,
// CSMI or NVMe command. The discovery names it by an identifier (normally
// its world-wide identifier) before adding it to the tree; the identifier
// alone makes its unique id, "NONCXPD:" and the identifier, so the same
// drive keeps its id below any adapter or enclosure.

#ifndef QMVLK_SCHEMA_HBA_DRIVE_H_
#define QMVLK_SCHEMA_HBA_DRIVE_H_

#include <string>

#include "command/concrete_devices.h"
#include "common/cloneable_inherit.h"
#include "common/shared_ptr.h"
#include "core/device.h"
#include "core/operation_registry.h"
#include "core/operation_return.h"

namespace Schema {

class NonCorvexPhysicalDrive;

class VisitorNonCorvexPhysicalDrive {
 public:
  virtual ~VisitorNonCorvexPhysicalDrive() = default;
  virtual Core::OperationReturn visit(NonCorvexPhysicalDrive& drive) = 0;
};

class NonCorvexPhysicalDrive
    : public Common::CloneableInherit<Core::DeviceComposite,
                                      Common::shared_ptr<Core::Device>,
                                      NonCorvexPhysicalDrive>,
      public ConcreteSCSIDevice,
      public ConcreteATADevice,
      public ConcreteCSMIDevice,
      public ConcreteNVMEDevice,
      public DeviceOperationRegistry<NonCorvexPhysicalDrive> {
 public:
  // address serves the SCSI, ATA and CSMI interfaces, nvmeAddress the NVMe
  // one (the drive's own address twice, or a volume's address and its
  // adapter's). The identifier starts empty; only TYPE is published.
  NonCorvexPhysicalDrive(const std::string& address,
                         const std::string& nvmeAddress);
  NonCorvexPhysicalDrive(const NonCorvexPhysicalDrive& other) = default;
  ~NonCorvexPhysicalDrive() override;

  void SetWWID(const std::string& identifier) { m_identifier = identifier; }
  std::string GetWWID() const { return m_identifier; }

  // Another NonCorvexPhysicalDrive with a byte-equal identifier.
  bool IsEqual(Core::Device* other) override;
  // Clears the attributes (the merge that follows brings in the fresh
  // ones) and takes over the rediscovered drive's device addresses, so
  // that commands follow a renumbered device node.
  void UpdateFrom(Common::shared_ptr<Core::Device> fresh) override;
  // "NONCXPD:" + the identifier.
  std::string MakeUniqueId() const override;

  using Core::Device::Accept;
  Core::OperationReturn Accept(Core::VisitorDevice* visitor) override;

 private:
  std::string m_identifier;
};

}  // namespace Schema

#endif  // QMVLK_SCHEMA_HBA_DRIVE_H_
