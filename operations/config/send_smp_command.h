// Operations::SendSMPCommand: one SAS management (SMP) request of code
// inside the process to an expander reached directly through a host
// adapter, through the expander's SCSI transport.
//
// The argument ATTR_NAME_SMP_REQUEST holds a bare request block (an
// SMPRequest*), sent as a copy; afterwards the caller's block gets the
// frame type, function, function result and response length back, whatever
// the outcome, and nothing else (the response bytes went to its buffer).
// Without it, ATTR_NAME_SMP_COMMAND holds an SMPCommand*, sent as it is. A
// request with a request or response length but no buffer is refused
// unsent. The result is SUCCESS or FAILURE, a missing argument
// ARGUMENT_MISSING, an unusable one ARGUMENT_INVALID. Available only on
// expanders whose address names a directly reached expander; performed on
// demand only.

#ifndef QMVLK_OPERATIONS_CONFIG_SEND_SMP_COMMAND_H_
#define QMVLK_OPERATIONS_CONFIG_SEND_SMP_COMMAND_H_

#include <string>

#include "core/device_operation.h"
#include "schema/expander.h"

namespace Operations {

class SendSMPCommand : public Schema::VisitorExpander, public Core::DeviceOperation {
 public:
  SendSMPCommand() : Core::DeviceOperation(kMaskPerformOnly) {}

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::Expander& expander) override;

  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_READ; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_SEND_SMP_COMMAND_H_
