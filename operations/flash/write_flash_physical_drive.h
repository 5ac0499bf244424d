// Operations::WriteFlashPhysicalDrive: downloads a firmware image into one
// drive behind a Corvex controller at once (OPERATION_WRITE_FLASH_
// PHYSICAL_DRIVE). The image is the FirmwareImage in ATTR_NAME_BUFFER_
// ADDRESS, ATTR_NAME_BUFFER_SIZE its length; every command is a CDB passed
// to the drive through its SCSI interface.
//
// With ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_SUBCOMMAND the ATA
// DOWNLOAD MICROCODE method is used with that subcommand: 3 and 14 in
// chunks, 7 whole, 239 subcommand 14 in chunks and then the activation
// (15). Otherwise SCSI WRITE BUFFER with ATTR_NAME_SCSI_WRITE_BUFFER_MODE
// (default 7): 5 whole, 7 and 14 in chunks, 239 mode 14 in chunks and then
// mode 15 without data. Chunks are ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE bytes
// (default 32768); the first that fails ends the download.
//
// Refused before anything is sent or logged, as ATTR_VALUE_STATUS_
// ARGUMENT_INVALID naming the argument: mode or subcommand 15 alone (with
// or without an image; a mode is its value's low 8 bits, 263 is 7), a
// chunk size of 0, and an image or chunk whose offsets or lengths
// the CDB fields cannot carry (24 bits for WRITE BUFFER; whole 512-byte
// blocks, counted in 16 bits, for ATA). An ATTR_NAME_BUFFER_SIZE of 0
// sends one command without data in the whole modes and nothing in the
// chunked ones, which succeed. Any other mode or subcommand outside the
// ones above is refused once the image is taken, after the start line, as
// a flash that failed: nothing is sent, and the result, ATTR_VALUE_STATUS_
// ARGUMENT_INVALID naming no argument, carries the drive's unique id.
//
// Offered unless the drive's controller is not OK or is locked by its
// boot password (FilterControllerStatus).

#ifndef QMVLK_OPERATIONS_FLASH_WRITE_FLASH_PHYSICAL_DRIVE_H_
#define QMVLK_OPERATIONS_FLASH_WRITE_FLASH_PHYSICAL_DRIVE_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/physical_drive.h"

namespace Operations {

class WriteFlashPhysicalDrive : public Schema::VisitorPhysicalDrive,
                                public Core::DeviceOperation,
                                public Core::CapabilityPublisher {
 public:
  WriteFlashPhysicalDrive() : Core::DeviceOperation(kMaskOnDemand) {}
  ~WriteFlashPhysicalDrive() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FLASH_WRITE_FLASH_PHYSICAL_DRIVE_H_
