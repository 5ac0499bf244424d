#include "operations/config/write_reenable_logical_drive.h"

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "command/protocol_devices.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/filter.h"
#include "operations/encryption/encryption.h"
#include "operations/encryption/encryption_filters.h"
#include "operations/framework/bus_rescan_type.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/execute_and_record.h"
#include "operations/framework/filter_support.h"

namespace Operations {

namespace {

namespace Ret = Interface::NIMBMod::OperationReturn;
using FilterSupport::Has;
using FilterSupport::Is;
using FilterSupport::IsTrue;
using Handle = Common::shared_ptr<Core::Device>;

constexpr char kOperationName[] = "OPERATION_WRITE_REENABLE_LOGICAL_DRIVE";
constexpr char kExpandFailure[] = "ATTR_NAME_EXPAND_FAILURE";
constexpr char kExpandFailureTrue[] = "ATTR_VALUE_EXPAND_FAILURE_TRUE";
constexpr char kMediaExchangeReady[] = "ATTR_NAME_MEDIA_EXCHANGE_READY";
constexpr char kMediaExchangeReadyTrue[] = "ATTR_VALUE_MEDIA_EXCHANGE_READY_TRUE";
constexpr char kStatus[] = "ATTR_NAME_STATUS";
constexpr char kStatusOk[] = "ATTR_VALUE_STATUS_OK";
constexpr char kStatusFailed[] = "ATTR_VALUE_STATUS_FAILED";
constexpr char kSpareTooSmall[] = "ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL";
constexpr char kHasInitializing[] = "ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE";
constexpr char kArrayType[] = "ATTR_VALUE_TYPE_ARRAY";
constexpr char kEncryption[] = "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION";
constexpr char kEncryptionOn[] = "ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON";
constexpr char kEncryptionEnabled[] = "ATTR_NAME_ENCRYPTION_ENABLED";
constexpr char kKeyWait[] = "ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT";
constexpr char kArrayStatusNotOk[] = "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK";
constexpr char kArrayHasInitializing[] = "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE";
constexpr char kNotDisabled[] = "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_DISABLED";
constexpr char kEncryptionTimeout[] = "ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT";

// An encrypted drive of a controller with encryption on that failed while
// waiting for its key: re-enabling it must be followed by its re-encoding.
bool NeedsReencoding(const Handle& drive, const Handle& controller) {
  return Is(drive, kEncryption, kEncryptionOn) && IsTrue(controller, kEncryptionEnabled) && IsTrue(drive, kKeyWait) &&
         Is(drive, kStatus, kStatusFailed);
}

class WriteReenableLogicalDriveFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Handle drive) override {
    Core::FilterReturn result = FilterIsNotBackupLogicalDevice().Apply(drive);
    if (result.IsAvailable()) {
      const Handle array = FilterSupport::FindUpward(drive, kArrayType);
      if (!Has(array, kStatus) || !(Is(array, kStatus, kStatusOk) || Is(array, kStatus, kSpareTooSmall)))
        result.SetUnavailableReason(kArrayStatusNotOk);
      if (Is(array, kStatus, kHasInitializing)) result.SetUnavailableReason(kArrayHasInitializing);
    }
    if (result.IsAvailable() && !Is(drive, kExpandFailure, kExpandFailureTrue) &&
        !Is(drive, kMediaExchangeReady, kMediaExchangeReadyTrue))
      result.SetUnavailableReason(kNotDisabled);
    const Handle controller = FindParentArrayController(drive);
    if (result.IsAvailable() && NeedsReencoding(drive, controller)) {
      result = FilterEncryptionCheckControllerOneButtonMode().Apply(controller);
      if (result.IsAvailable()) result = FilterEncryptionStatusWithCryptoPasswordSetAndLoggedIn().Apply(controller);
    }
    return result;
  }
};

template <typename Trait>
void SendWithoutData(Schema::LogicalDrive& drive, Core::OperationReturn& result) {
  NoTransferLogicalDriveCommand<Trait> command(Schema::LogicalDrive::GetDriveNumber(drive));
  ExecuteAndRecordCommand(command, drive, result);
}

}  // namespace

Core::OperationReturn WriteReenableLogicalDrive::visit(Schema::LogicalDrive& drive) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  const Handle self = drive.GetSelf();
  const Handle controller = FindParentArrayController(self);
  const bool reencode = NeedsReencoding(self, controller);
  Encryption encryption(controller);
  // The re-encoding discards the data of a drive the controller gave up
  // on; a drive re-enabled without it would serve them again. So the
  // login is tested before anything is sent.
  if (reencode && !encryption.IsLoginValid()) {
    result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
    result.SetAttribute(Core::Attribute(Ret::ATTR_NAME_OPERATION_FAILURE_REASON, Core::AttributeValue(kEncryptionTimeout)));
    return result;
  }
  if (drive.HasAttribute(kExpandFailure))
    SendWithoutData<BypassVolumeStateTrait>(drive, result);
  else if (drive.HasAttribute(kMediaExchangeReady))
    SendWithoutData<AcceptMediaExchangeTrait>(drive, result);
  if (!result.IsSuccess() || !reencode) return result;
  encryption.EncodeLogicalDriveDiscardingData(Schema::LogicalDrive::GetDriveNumber(drive), result);
  if (WriteBusRescanType::IsBusRescanEnabled())
    if (SCSIDevice* scsi = dynamic_cast<SCSIDevice*>(controller.get())) scsi->Rescan();
  return result;
}

std::string WriteReenableLogicalDrive::nameImpl() const { return kOperationName; }

Common::shared_ptr<Core::Filter> WriteReenableLogicalDrive::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteReenableLogicalDriveFilter());
}

}  // namespace Operations
