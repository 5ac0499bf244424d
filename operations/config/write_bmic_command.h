// Operations::WriteBMICCommand: one raw controller command that code inside
// the process has built itself. The argument ATTR_NAME_BMIC_REQUEST holds
// an Interface::SysMod::Command::BMICRequest* (exactly that pointer type,
// not null); the caller keeps the request and its buffers. The request is
// sent as filled in (opcode, direction, command value, drive number,
// buffer and length, block count, timeout), always to the controller and
// never answered from the read cache, with the usual retry rule; its
// statuses, and the sense data when the caller gave a sense buffer, come
// back in the caller's request, the data of a data-in request in its
// buffer.
//
// The result is SUCCESS or the command's failure with its status fields;
// a missing or unusable argument is ARGUMENT_INVALID, nothing sent.
// Available on every controller.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_BMIC_COMMAND_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_BMIC_COMMAND_H_

#include <string>

#include "core/device_operation.h"
#include "schema/array_controller.h"

namespace Operations {

class WriteBMICCommand : public Schema::VisitorArrayController, public Core::DeviceOperation {
 public:
  WriteBMICCommand() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteBMICCommand() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;

  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_BMIC_COMMAND_H_
