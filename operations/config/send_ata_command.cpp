#include "operations/config/send_ata_command.h"

#include <type_traits>
#include <typeinfo>

#include "command/ata_command.h"
#include "command/protocol_devices.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_device.h"
#include "core/attributes/storagemod_non_corvex_physical_drive.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_unavailable_operation_reason.h"
#include "core/device.h"
#include "core/filter.h"
#include "core/operation_return.h"
#include "operations/framework/caller_request_command.h"
#include "operations/framework/raw_request.h"
#include "schema/physical_drive.h"

namespace Operations {

namespace {

namespace Dev = Interface::StorageMod::Device;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Ret = Interface::NIMBMod::OperationReturn;
using Interface::SysMod::Command::ATARequest;

// A caller's request block sent as one command: copied in whole, and
// copied back whole, returned registers and statuses included, after a
// successful send (after a failure the caller's request keeps what the
// caller put there). The command keeps its own time-out of 0, the
// transport's default, whatever the caller's block held; a successful send
// returns that 0 in the caller's block.
class PrivateATACommand : public CallerRequestCommand<ATACommand, ATARequest> {
 public:
  explicit PrivateATACommand(ATARequest* request) : CallerRequestCommand(*request) { TakeWholeRequest(); }

 protected:
  void ParseResponse() override { ReturnWholeRequest(); }
};

void Record(bool sent, const ATACommand& command, Core::OperationReturn& result) {
  result.SetAttribute(
      Core::Attribute(Ret::ATTR_NAME_STATUS, sent ? Ret::ATTR_VALUE_STATUS_SUCCESS : Ret::ATTR_VALUE_STATUS_FAILURE));
  result.SetAttribute(Core::Attribute(Ret::ATTR_NAME_ATA_RESULT_REGISTERS, command.ReturnedRegistersText()));
}

static_assert(std::is_base_of_v<ATADevice, Schema::PhysicalDrive>);

// The filter is asked of every drive: a drive of the physical-drive class
// itself is an ATA device by its class, told by its type identity without
// the hierarchy search of a cross cast.
bool IsATADevice(Core::Device& device) {
  return typeid(device) == typeid(Schema::PhysicalDrive) || dynamic_cast<ATADevice*>(&device) != nullptr;
}

class SendATACommandFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    if (device.get() == nullptr || !IsATADevice(*device)) {
      result.SetUnavailableReason(Interface::StorageMod::UnavailableOperationReason::
                                      ATTR_VALUE_UNAVAILABLE_REASON_NOT_AN_ATA_DEVICE);
      return result;
    }
    const char* notApplicable =
        Interface::NIMBMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
    using Interface::NIMBMod::Device::ATTR_NAME_TYPE;
    if (!device->HasAttributeAndIs(ATTR_NAME_TYPE, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE) &&
        !device->HasAttributeAndIs(ATTR_NAME_TYPE,
                                   Interface::StorageMod::NonCorvexPhysicalDrive::ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE)) {
      result.SetUnavailableReason(notApplicable);
      return result;
    }
    if (device->HasAttributeAndIs(PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SATA) ||
        device->HasAttributeAndIs(PD::ATTR_NAME_INTERFACE, PD::ATTR_VALUE_INTERFACE_SATA_SSD))
      return result;
    result.SetUnavailableReason(notApplicable);
    return result;
  }
};

}  // namespace

Core::OperationReturn SendATACommand::visit(Core::Device& device) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  ATADevice* transport = dynamic_cast<ATADevice*>(&device);
  if (transport == nullptr) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_NOT_SUPPORTED);

  if (HasArgument(Dev::ATTR_NAME_ATA_REQUEST)) {
    ATARequest* request = HeldPointer<ATARequest>(GetArgumentValue(Dev::ATTR_NAME_ATA_REQUEST));
    if (request == nullptr) {
      SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Dev::ATTR_NAME_ATA_REQUEST, result);
      return result;
    }
    PrivateATACommand command(request);
    Record(command.Execute(*transport), command, result);
    return result;
  }
  if (!HasArgument(Dev::ATTR_NAME_ATA_COMMAND)) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, Dev::ATTR_NAME_ATA_COMMAND, result);
    return result;
  }
  ATACommand* command = HeldPointer<ATACommand>(GetArgumentValue(Dev::ATTR_NAME_ATA_COMMAND));
  if (command == nullptr) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Dev::ATTR_NAME_ATA_COMMAND, result);
    return result;
  }
  Record(command->Execute(*transport), *command, result);
  return result;
}

std::string SendATACommand::nameImpl() const { return Dev::OPERATION_SEND_ATA_COMMAND; }

Common::shared_ptr<Core::Filter> SendATACommand::pFilterImpl() const {
  return Core::SharedFilter<SendATACommandFilter>();
}

}  // namespace Operations
