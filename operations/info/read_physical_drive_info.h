// Operations::ReadPhysicalDriveInfo: the read that gives a drive behind a
// Corvex controller its status, identity, sizes, location, temperatures
// and boot-target flag, from one IDENTIFY PHYSICAL DRIVE per drive.
// Re-enumeration runs it on every physical drive in the top-down pass.
//
// The visit, in order: the progress, temperature and boot-target
// attributes of the previous run are removed; the drive is identified; on
// success the interface and recording technology, the SSD wear (with the
// controller's gauge) and encryption state (with encryption enabled), the
// write-buffer modes, host-bus-adapter exposure and connectors, the
// sanitize capability (the sanitize engine of operations/framework/
// sanitize.h probes the drive once), the port, box and bay, the multi-path
// records, the status (with a sanitize the tool runs on the drive, its
// progress, read from the drive without changing it; for a drive the
// controller erases, the erase's state, pattern and progress, from one
// SENSE DRIVE ERASE PROGRESS), the sizes, nominal capacity, location hint, identity,
// firmware rule, speeds and NCQ state, the multi-domain status, the temperatures and the
// rapid-parity-initialisation capability are published; the boot target
// is decided last. A failed identify publishes the failed status, marks the
// failed read on the drive (core/read_failures.h) and, for a drive that no
// earlier read placed, the bus and target the controller's physical device
// list gives its number, so that it keeps a name. Otherwise the drive keeps
// the identity, sizes, location, connectors and paths of its last good
// read, and nothing is derived from a block the controller did not fill.
// The read itself always succeeds; a failure shows in the drive's status
// and its mark, which a good identify removes.
//
// With the process-wide flag GlobalCapabilityMaskClass::m_PDriveControllerInfo
// on (off by default), a drive whose identify succeeded also has its
// reserved information sector read (operations/framework/ris_reader.h):
// a valid one sets the creating controller's serial number and the box,
// bay and drive index that controller recorded, then RIS_VALID TRUE; an
// invalid one sets RIS_VALID FALSE only, so the origin of an earlier read
// stays. With the flag off nothing more is sent.
//
// Device texts (model, serial number, firmware, port, the creating
// controller's serial number) are published with every byte outside
// printable ASCII replaced by '?'.
#ifndef QMVLK_OPERATIONS_INFO_READ_PHYSICAL_DRIVE_INFO_H_
#define QMVLK_OPERATIONS_INFO_READ_PHYSICAL_DRIVE_INFO_H_

#include <string>

#include "core/device_operation.h"
#include "schema/physical_drive.h"

namespace Operations {

class ReadPhysicalDriveInfo : public Schema::VisitorPhysicalDrive, public Core::DeviceOperation {
 public:
  ReadPhysicalDriveInfo() : Core::DeviceOperation(kMaskDefault) {}
  ~ReadPhysicalDriveInfo() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;

  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_READ; }
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_INFO_READ_PHYSICAL_DRIVE_INFO_H_
