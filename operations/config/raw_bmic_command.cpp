#include "operations/config/raw_bmic_command.h"

#include <cstring>

#include "command/bmic_command.h"
#include "command/protocol_devices.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_device.h"
#include "core/attributes/storagemod_unavailable_operation_reason.h"
#include "core/device.h"
#include "core/filter.h"
#include "operations/framework/caller_request_command.h"
#include "operations/framework/execute_and_record.h"
#include "operations/framework/raw_request.h"

namespace Operations {

namespace {

namespace Dev = Interface::StorageMod::Device;
namespace Ret = Interface::NIMBMod::OperationReturn;
using Interface::SysMod::Command::BMICRequest;

// The caller's request sent as one command, through the read cache like
// any other controller command (a changing request empties it first). Each
// try takes the caller's fields afresh; the statuses stay in this
// command's own block. The sense goes to the command's own 32 bytes and
// back into the caller's buffer as far as it holds: in the caller's own (a
// request with no sense buffer), the failure of a refused command would be
// recorded with sense key 0 where the controller said 5.
class PrivateBMICCommand : public CallerRequestCommand<BmicCommand, const BMICRequest> {
 public:
  explicit PrivateBMICCommand(const BMICRequest& request) : CallerRequestCommand(request) {
    SetTimeout(request.timeout);
  }

 protected:
  bool Send(BMICDevice& device) override {
    m_request.direction = m_caller.direction;
    m_request.opcode = m_caller.opcode;
    m_request.commandValue = m_caller.commandValue;
    m_request.driveNumber = m_caller.driveNumber;
    m_request.buffer = m_caller.buffer;
    m_request.length = m_caller.length;
    m_request.blockCount = m_caller.blockCount;
    m_request.timeout = m_caller.timeout;
    return BmicCommand::Send(device);
  }

  void ProcessResponse() override { ReturnSense(); }
};

// Serves as `ReadBMICCommandFilter` and `WriteBMICCommandFilter`.
class BMICDeviceFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    if (device.get() == nullptr || dynamic_cast<BMICDevice*>(device.get()) == nullptr)
      result.SetUnavailableReason(
          Interface::StorageMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_A_BMIC_DEVICE);
    return result;
  }
};

void Invalid(Core::OperationReturn& result) {
  SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Dev::ATTR_NAME_BMIC_COMMAND, result);
}

}  // namespace

OwnedBMICRequest::OwnedBMICRequest(std::uint32_t direction, std::uint8_t opcode, std::size_t dataLength)
    : data(dataLength, 0), sense(kSenseLength, 0) {
  std::memset(&request, 0, sizeof request);
  request.direction = direction;
  request.opcode = opcode;
  request.buffer = data.data();
  request.length = static_cast<std::uint32_t>(data.size());
  request.sense = sense.data();
  request.senseLength = static_cast<std::uint32_t>(sense.size());
}

Core::AttributeValue OwnedBMICRequest::Argument() { return Core::AttributeValue::Of<BMICRequest*>(&request); }

Core::OperationReturn ReadBMICCommand::visit(Core::Device& device) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  if (!HasArgument(Dev::ATTR_NAME_BMIC_COMMAND)) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, Dev::ATTR_NAME_BMIC_COMMAND, result);
    return result;
  }
  // A device without the controller transport answers success, nothing
  // sent (its filter does not offer the operation there).
  BMICDevice* transport = dynamic_cast<BMICDevice*>(&device);
  if (transport == nullptr) return result;
  BmicCommand* command = PointerArgument<BmicCommand>(*this, Dev::ATTR_NAME_BMIC_COMMAND);
  if (command == nullptr) {
    Invalid(result);
    return result;
  }
  ExecuteAndRecordCommand(*command, *transport, result);
  return result;
}

Core::OperationReturn WriteBMICCommand::visit(Core::Device& device) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  BMICDevice* transport = dynamic_cast<BMICDevice*>(&device);
  if (transport == nullptr) return result;
  if (HasArgument(Dev::ATTR_NAME_BMIC_COMMAND)) {
    if (BmicCommand* command = PointerArgument<BmicCommand>(*this, Dev::ATTR_NAME_BMIC_COMMAND)) {
      ExecuteAndRecordCommand(*command, *transport, result);
      return result;
    }
    Invalid(result);
    return result;
  }
  const BMICRequest* request = PointerArgument<BMICRequest>(*this, Dev::ATTR_NAME_BMIC_REQUEST);
  if (request == nullptr) {
    Invalid(result);
    return result;
  }
  PrivateBMICCommand command(*request);
  ExecuteAndRecordCommand(command, *transport, result);
  return result;
}

std::string ReadBMICCommand::nameImpl() const { return Dev::OPERATION_READ_BMIC_COMMAND; }
std::string WriteBMICCommand::nameImpl() const { return Dev::OPERATION_WRITE_BMIC_COMMAND; }

Common::shared_ptr<Core::Filter> ReadBMICCommand::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new BMICDeviceFilter());
}
Common::shared_ptr<Core::Filter> WriteBMICCommand::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new BMICDeviceFilter());
}

}  // namespace Operations
