#include "operations/config/send_smp_command.h"

#include "command/protocol_devices.h"
#include "command/smp_command.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_device.h"
#include "core/device.h"
#include "core/filter.h"
#include "operations/framework/caller_request_command.h"
#include "operations/framework/raw_request.h"

namespace Operations {

namespace {

namespace Dev = Interface::StorageMod::Device;
namespace Ret = Interface::NIMBMod::OperationReturn;
using Interface::SysMod::Command::SMPRequest;

class PrivateSMPCommand : public CallerRequestCommand<SMPCommand, const SMPRequest> {
 public:
  explicit PrivateSMPCommand(const SMPRequest& request) : CallerRequestCommand(request) { TakeWholeRequest(); }
};

void RecordOutcome(bool sent, Core::OperationReturn& result) {
  result.SetAttribute(
      Core::Attribute(Ret::ATTR_NAME_STATUS, sent ? Ret::ATTR_VALUE_STATUS_SUCCESS : Ret::ATTR_VALUE_STATUS_FAILURE));
}

class SendSMPCommandFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    SCSIDevice* transport = dynamic_cast<SCSIDevice*>(device.get());
    if (transport == nullptr || !transport->IsExpander())
      result.SetUnavailableReason(
          Interface::NIMBMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
    return result;
  }
};

}  // namespace

Core::OperationReturn SendSMPCommand::visit(Schema::Expander& expander) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  SCSIDevice& transport = expander;
  if (HasArgument(Dev::ATTR_NAME_SMP_REQUEST)) {
    SMPRequest* request = PointerArgument<SMPRequest>(*this, Dev::ATTR_NAME_SMP_REQUEST);
    if (request == nullptr) {
      SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Dev::ATTR_NAME_SMP_REQUEST, result);
      return result;
    }
    PrivateSMPCommand command(*request);
    const bool sent = command.Send(transport);
    const SMPRequest& answer = *command.GetRequest();
    request->frameType = answer.frameType;
    request->function = answer.function;
    request->functionResult = answer.functionResult;
    request->responseLength = answer.responseLength;
    RecordOutcome(sent, result);
    return result;
  }
  if (!HasArgument(Dev::ATTR_NAME_SMP_COMMAND)) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, Dev::ATTR_NAME_SMP_COMMAND, result);
    return result;
  }
  SMPCommand* command = PointerArgument<SMPCommand>(*this, Dev::ATTR_NAME_SMP_COMMAND);
  if (command == nullptr) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Dev::ATTR_NAME_SMP_COMMAND, result);
    return result;
  }
  RecordOutcome(command->Send(transport), result);
  return result;
}

std::string SendSMPCommand::nameImpl() const { return Dev::OPERATION_SEND_SMP_COMMAND; }

Common::shared_ptr<Core::Filter> SendSMPCommand::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new SendSMPCommandFilter());
}

}  // namespace Operations
