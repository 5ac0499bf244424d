#include "operations/config/write_bmic_command.h"

#include <algorithm>
#include <cstring>

#include "command/bmic_command.h"
#include "core/attributes/configmod_controller_modes.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/filter.h"
#include "operations/framework/execute_and_record.h"

namespace Operations {

namespace {

namespace Dev = Interface::StorageMod::Device;
namespace Ret = Interface::NIMBMod::OperationReturn;
using Interface::SysMod::Command::BMICRequest;

// The caller's request sent as one command; its answer is copied back.
class PrivateBMICCommand : public BmicCommand {
 public:
  explicit PrivateBMICCommand(BMICRequest* request) : m_caller(request) {
    m_request.direction = request->direction;
    m_request.opcode = request->opcode;
    m_request.commandValue = request->commandValue;
    m_request.driveNumber = request->driveNumber;
    m_request.buffer = request->buffer;
    m_request.length = request->length;
    m_request.blockCount = request->blockCount;
    SetTimeout(request->timeout);
    SetBypassCache(true);
    SetNoCacheStore(true);
  }

 protected:
  void ProcessResponse() override {
    m_caller->lowLevelStatus = m_request.lowLevelStatus;
    m_caller->commandStatus = m_request.commandStatus;
    m_caller->scsiStatus = m_request.scsiStatus;
    if (m_caller->sense != nullptr && m_request.sense != nullptr) {
      std::memcpy(m_caller->sense, m_request.sense, std::min(m_caller->senseLength, m_request.senseLength));
    }
  }

 private:
  BMICRequest* m_caller;
};

BMICRequest* HeldRequest(const Core::AttributeValue& value) {
  const auto* holder = dynamic_cast<const Common::Any::Value<BMICRequest*>*>(value.GetHolder());
  return holder == nullptr ? nullptr : holder->value();
}

class WriteBMICCommandFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device>) override { return Core::FilterReturn(); }
};

}  // namespace

Core::OperationReturn WriteBMICCommand::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  BMICRequest* request =
      HasArgument(Dev::ATTR_NAME_BMIC_REQUEST) ? HeldRequest(GetArgumentValue(Dev::ATTR_NAME_BMIC_REQUEST)) : nullptr;
  if (request == nullptr) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Dev::ATTR_NAME_BMIC_REQUEST, result);
    return result;
  }
  PrivateBMICCommand command(request);
  ExecuteAndRecordCommand(command, controller, result);
  return result;
}

std::string WriteBMICCommand::nameImpl() const { return Dev::OPERATION_WRITE_BMIC_COMMAND; }

Common::shared_ptr<Core::Filter> WriteBMICCommand::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteBMICCommandFilter());
}

}  // namespace Operations
