// The raw SCSI commands of code inside the process, for any device with a
// SCSI transport (controllers, logical and physical drives, expanders,
// enclosure processors, tape drives).
//
// Operations::ReadSCSICommand sends a command object the caller built (the
// argument ATTR_NAME_SCSI_COMMAND holds a ScsiCommand*, any subclass
// converted to its base first). Performed on demand only.
//
// Operations::WriteSCSICommand sends a bare request block
// (ATTR_NAME_SCSI_REQUEST holds a SCSIRequest*) or, without one, such a
// command object. A request goes out once, as the caller filled it
// (direction, CDB, buffer and length, timeout), through the read cache as
// any other SCSI command goes; the sense goes to the caller's sense buffer
// (a request without one, or with one too short for the ASCQ, is sent with
// the command's own, copied back as far as the caller's holds), and the
// caller's request block itself is left as it was. A request with an
// unknown direction, a data length without a buffer, or no CDB of 1 to 16
// bytes is refused unsent.
//
// A failed command is recorded in the result (status, low-level or SCSI
// fields); a missing argument is ARGUMENT_MISSING, an unusable one
// ARGUMENT_INVALID. Performed on a device without a SCSI transport, they
// send nothing and answer success.

#ifndef QMVLK_OPERATIONS_CONFIG_RAW_SCSI_COMMAND_H_
#define QMVLK_OPERATIONS_CONFIG_RAW_SCSI_COMMAND_H_

#include <string>

#include "core/device_operation.h"

namespace Operations {

class ReadSCSICommand : public Core::DeviceOperation {
 public:
  ReadSCSICommand() : Core::DeviceOperation(kMaskPerformOnly) {}

  Core::OperationReturn visit(Core::Device& device) override;

  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteSCSICommand : public Core::DeviceOperation {
 public:
  WriteSCSICommand() : Core::DeviceOperation(kMaskDefault) {}

  Core::OperationReturn visit(Core::Device& device) override;

  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_RAW_SCSI_COMMAND_H_
