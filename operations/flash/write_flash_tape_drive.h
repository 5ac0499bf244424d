// Operations::WriteFlashTapeDrive: downloads a firmware image into one
// tape drive with WRITE BUFFER commands addressed to the drive
// (OPERATION_WRITE_FLASH_TAPE_DRIVE), on the thread that performs it.
//
// Arguments: ATTR_NAME_SCSI_WRITE_BUFFER_MODE (default 7): 4 and 5 send
// the whole image at once; 6, 7 and 14 in chunks of ATTR_NAME_SCSI_WRITE_
// TRANSFER_SIZE (default 32768), the first failing chunk ending the
// download; 239 mode 14 chunks and then the activation (mode 15 without
// data). ATTR_NAME_SCSI_WRITE_BUFFER_ID (default 0) goes in every command,
// the activation's too. The image is the FirmwareImage in ATTR_NAME_
// BUFFER_ADDRESS with its length in ATTR_NAME_BUFFER_SIZE. Chunks are not
// retried and not paused between.
//
// Refused before anything is sent or logged, ATTR_VALUE_STATUS_ARGUMENT_
// INVALID naming the argument: mode 15 alone, which has nothing to
// activate, a mode or buffer ID past 8 bits (never cut to its low byte),
// a chunk length of 0 or past the 24-bit CDB field, an image whose length
// or chunk offsets the CDB cannot carry, and an empty image. Any other
// mode outside the ones above is refused once the image is taken, after
// the start line, as a flash that failed: nothing is sent, and the result,
// ATTR_VALUE_STATUS_ARGUMENT_INVALID naming no argument, carries the
// drive's unique id.
//
// Offered unless the drive's controller is not OK or is locked by its
// boot password (FilterControllerStatus).

#ifndef QMVLK_OPERATIONS_FLASH_WRITE_FLASH_TAPE_DRIVE_H_
#define QMVLK_OPERATIONS_FLASH_WRITE_FLASH_TAPE_DRIVE_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/tape_drive.h"

namespace Operations {

class WriteFlashTapeDrive : public Schema::VisitorTapeDrive,
                            public Core::DeviceOperation,
                            public Core::CapabilityPublisher {
 public:
  WriteFlashTapeDrive() : Core::DeviceOperation(kMaskOnDemand) {}
  ~WriteFlashTapeDrive() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::TapeDrive& drive) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FLASH_WRITE_FLASH_TAPE_DRIVE_H_
