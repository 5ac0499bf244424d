// DiscoverNonCorvexPhysicalDrive: the discovery of the drives that stand
// behind a plain host bus adapter, or inside a storage enclosure behind one,
// rather than on a Corvex controller.
//
// On a CSMI adapter the drives come from the adapter's SAS device list;
// those attached to an expander that has an enclosure processor attached
// are left to the enclosure's own visit (when that processor did not
// answer, no enclosure was made and such a drive is not listed at all),
// every other drive (attached to the adapter or to an expander without an
// enclosure processor) is added to the adapter. On any other adapter they
// come from the platform's storage volumes of the adapter.
//
// Each candidate is questioned with standard SCSI, ATA or NVMe commands
// (sent once, past the command read cache) and added only when it
// answered; its identifier, normally its world-wide identifier, decides
// whether it is a drive already in the tree. A drive that reports no
// identifier is named by its device address (adapter and protocol
// address), so two such drives never merge and a drive keeps its name from
// run to run.

#ifndef QMVLK_OPERATIONS_DISCOVERY_DISCOVER_HBA_DRIVE_H_
#define QMVLK_OPERATIONS_DISCOVERY_DISCOVER_HBA_DRIVE_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/device_operation.h"
#include "core/filter.h"
#include "schema/hba_drive.h"
#include "schema/host_bus_adapter.h"
#include "schema/storage_enclosure.h"

namespace Operations {

class DiscoverNonCorvexPhysicalDrive : public Schema::VisitorHostBusAdapter,
                                       public Schema::VisitorStorageEnclosure,
                                       public Core::DeviceOperation {
 public:
  DiscoverNonCorvexPhysicalDrive() : Core::DeviceOperation(kMaskDefault) {}
  ~DiscoverNonCorvexPhysicalDrive() override = default;

  using Core::DeviceOperation::visit;
  // Both always succeed; no command status reaches the result.
  Core::OperationReturn visit(Schema::HostBusAdapter& adapter) override;
  Core::OperationReturn visit(Schema::StorageEnclosure& enclosure) override;

  // The storage volumes of the adapter at adapterAddress, each through
  // DiscoverVolumeDrive.
  static Core::OperationReturn DiscoverVolumeDrives(Core::Device& adapter, const std::string& adapterAddress,
                                                    bool nvme);
  // One volume: identified by its transport kind (field 22), or as an NVMe
  // drive on an NVMe adapter; a volume of another kind is skipped without
  // a command.
  static void DiscoverVolumeDrive(Core::Device& adapter, const std::string& volumeAddress, bool nvme,
                                  const std::string& adapterAddress);

  // The identifications. Each names the drive, publishes what it learnt
  // and says whether the drive shall be added. appendSerial (the NVMe
  // road) names the drive by its identifier and serial number and reports
  // it as NVMe; skipInquiry reads only the capacity.
  static bool IdentifySCSIDrive(Schema::NonCorvexPhysicalDrive& drive, bool appendSerial, bool skipInquiry);
  static bool IdentifyATADrive(Schema::NonCorvexPhysicalDrive& drive);
  static bool IdentifyNVMEDrive(Schema::NonCorvexPhysicalDrive& drive);

  // Each byte as two upper-case hexadecimal digits, separator between two
  // bytes; empty for no bytes.
  static std::string BytesToHexString(const std::uint8_t* bytes, std::size_t count, const std::string& separator);

 protected:
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_DISCOVER; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DISCOVERY_DISCOVER_HBA_DRIVE_H_
