// SendATACommand: the in-process pass-through of one ATA command to a SATA
// drive, through the drive's own ATA transport. Nothing on the command
// line reaches it (it declares no parameters); the sanitize engine and
// other code inside the process give it a pointer-valued argument:
//
//   ATTR_NAME_ATA_REQUEST  an Interface::SysMod::Command::ATARequest*: the
//                          request is sent as the caller filled it (but
//                          for its time-out: the transport's default) and,
//                          after a successful send, comes back with the
//                          returned registers;
//   ATTR_NAME_ATA_COMMAND  an ATACommand* (any subclass), executed as it is.
//
// A pointer counts only when the argument holds exactly that pointer type
// and it is not null; the caller keeps ownership of the command, the
// request and their buffers. The result carries the status (SUCCESS or
// FAILURE) and ATTR_NAME_ATA_RESULT_REGISTERS, the eleven returned
// registers as two upper-case hex digits each, separated by blanks.
//
// Available on physical drives (behind a controller or a plain host bus
// adapter) whose interface is SATA or SATA SSD; performed on a device
// without the ATA transport it answers NOT_SUPPORTED, nothing sent.
#ifndef QMVLK_OPERATIONS_CONFIG_SEND_ATA_COMMAND_H_
#define QMVLK_OPERATIONS_CONFIG_SEND_ATA_COMMAND_H_

#include <string>

#include "core/device_operation.h"

namespace Operations {

class SendATACommand : public Core::DeviceOperation {
 public:
  SendATACommand() : Core::DeviceOperation(kMaskPerformOnly) {}

  // Handles the device itself, not through a typed visitor.
  Core::OperationReturn visit(Core::Device& device) override;

  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_READ; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_SEND_ATA_COMMAND_H_
