#include "operations/config/raw_scsi_command.h"

#include "command/protocol_devices.h"
#include "command/scsi_command.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_device.h"
#include "core/attributes/storagemod_unavailable_operation_reason.h"
#include "core/device.h"
#include "core/filter.h"
#include "operations/framework/caller_request_command.h"
#include "operations/framework/execute_and_record_scsi.h"
#include "operations/framework/raw_request.h"

namespace Operations {

namespace {

namespace Dev = Interface::StorageMod::Device;
namespace Ret = Interface::NIMBMod::OperationReturn;
using Interface::SysMod::Command::SCSIRequest;

constexpr std::uint8_t kLongestCdb = 16;

// Sense bytes up to the ASCQ: what the result records of a refusal.
constexpr std::uint32_t kRecordedSenseBytes = 14;

// The caller's request sent once, through the read cache like any other
// SCSI command (a changing request empties it first). The statuses stay
// in this command's own block. The sense goes to the caller's sense buffer
// as its request names it. A request whose sense buffer is missing or
// holds fewer bytes than the ASCQ's is sent with the command's own, and as
// much as the caller's holds is copied back: sent with the caller's, a
// refused command would be recorded with sense key, ASC and ASCQ 0 in place
// of the drive's (no sense buffer, an opcode the drive does not know: its
// sense key 5 recorded as 0; an 8-byte one: its ASC recorded as 0).
class PrivateSCSICommand : public CallerRequestCommand<ScsiCommand, const SCSIRequest> {
 public:
  explicit PrivateSCSICommand(const SCSIRequest& request) : CallerRequestCommand(request) {}

 protected:
  bool Issue(SCSIDevice& device) override {
    m_request.direction = m_caller.direction;
    m_request.timeout = m_caller.timeout;
    m_request.cdb = m_caller.cdb;
    m_request.cdbLength = m_caller.cdbLength;
    m_request.buffer = m_caller.buffer;
    m_request.length = m_caller.length;
    const bool ownSense = m_caller.sense == nullptr || m_caller.senseLength < kRecordedSenseBytes;
    if (!ownSense) {
      m_request.sense = m_caller.sense;
      m_request.senseLength = m_caller.senseLength;
    }
    const bool issued = ScsiCommand::Issue(device);
    if (ownSense) ReturnSense();
    return issued;
  }
};

// A CDB past 16 bytes would go out cut to the drivers' 16-byte CDB field
// (a 17-byte CDB sent as its first 16 bytes, a command the caller never
// built), and none at all would be read through a null pointer. Every
// other request goes out as given: direction, data length and buffer are
// the caller's, and a transfer the driver cannot carry fails there.
bool IsSendable(const SCSIRequest& request) { return request.cdb != nullptr && request.cdbLength <= kLongestCdb; }

// Serves as `ReadSCSICommandFilter` and `WriteSCSICommandFilter`.
class SCSIDeviceFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    if (device.get() == nullptr || dynamic_cast<SCSIDevice*>(device.get()) == nullptr)
      result.SetUnavailableReason(
          Interface::StorageMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_A_SCSI_DEVICE);
    return result;
  }
};

// The command argument's part of both operations: missing, unusable or
// sent.
void SendCommandArgument(const Core::DeviceOperation& operation, SCSIDevice& transport,
                         Core::OperationReturn& result) {
  if (!operation.HasArgument(Dev::ATTR_NAME_SCSI_COMMAND)) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, Dev::ATTR_NAME_SCSI_COMMAND, result);
    return;
  }
  ScsiCommand* command = PointerArgument<ScsiCommand>(operation, Dev::ATTR_NAME_SCSI_COMMAND);
  if (command == nullptr) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Dev::ATTR_NAME_SCSI_COMMAND, result);
    return;
  }
  ExecuteAndRecordScsiCommand(*command, transport, result);
}

}  // namespace

Core::OperationReturn ReadSCSICommand::visit(Core::Device& device) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  if (!HasArgument(Dev::ATTR_NAME_SCSI_COMMAND)) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, Dev::ATTR_NAME_SCSI_COMMAND, result);
    return result;
  }
  SCSIDevice* transport = dynamic_cast<SCSIDevice*>(&device);
  // Without the transport nothing is sent and the result stays as it is;
  // the filter does not offer the operation there.
  if (transport == nullptr) return result;
  SendCommandArgument(*this, *transport, result);
  return result;
}

Core::OperationReturn WriteSCSICommand::visit(Core::Device& device) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  SCSIDevice* transport = dynamic_cast<SCSIDevice*>(&device);
  // Without the transport nothing is sent and the result stays as it is;
  // the filter does not offer the operation there.
  if (transport == nullptr) return result;
  if (!HasArgument(Dev::ATTR_NAME_SCSI_REQUEST)) {
    SendCommandArgument(*this, *transport, result);
    return result;
  }
  const SCSIRequest* request = PointerArgument<SCSIRequest>(*this, Dev::ATTR_NAME_SCSI_REQUEST);
  if (request == nullptr || !IsSendable(*request)) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Dev::ATTR_NAME_SCSI_REQUEST, result);
    return result;
  }
  PrivateSCSICommand command(*request);
  ExecuteAndRecordScsiCommand(command, *transport, result);
  return result;
}

std::string ReadSCSICommand::nameImpl() const { return Dev::OPERATION_READ_SCSI_COMMAND; }
std::string WriteSCSICommand::nameImpl() const { return Dev::OPERATION_WRITE_SCSI_COMMAND; }

Common::shared_ptr<Core::Filter> ReadSCSICommand::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new SCSIDeviceFilter());
}
Common::shared_ptr<Core::Filter> WriteSCSICommand::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new SCSIDeviceFilter());
}

}  // namespace Operations
