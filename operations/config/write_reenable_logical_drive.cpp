/*
 * Brings a disabled logical drive back into use with a single command that carries no data, and
 * has it encoded anew when it failed while waiting for its encryption key. The filter decides from
 * the drive, its array and its controller whether this is offered; the visit sends the command and
 * does the follow-up work. Both ask NeedsReencoding, so the login that the encoding needs is
 * already demanded when the operation is offered. The visit does not look at the array's status
 * itself, so the filter has to be applied first.
 */
#include "operations/config/write_reenable_logical_drive.h"

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "command/protocol_devices.h"
#include "core/attributes/configmod_array_controller_encryption.h"
#include "core/attributes/configmod_logical_drive.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller_features.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/attributes/storagemod_physical_drive_status.h"
#include "core/filter.h"
#include "operations/encryption/encryption.h"
#include "operations/encryption/encryption_filters.h"
#include "operations/framework/bus_rescan_type.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/execute_and_record.h"
#include "operations/framework/filter_support.h"

namespace A = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace CLD = Interface::ConfigMod::LogicalDrive;
namespace Config = Interface::ConfigMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Reason = Interface::ConfigMod::UnavailableOperationReason;

namespace Operations {

namespace {

namespace Ret = Interface::NIMBMod::OperationReturn;
using FilterSupport::Has;
using FilterSupport::Is;
using FilterSupport::IsTrue;
using Handle = Common::shared_ptr<Core::Device>;

const char* const kOperationName = CLD::OPERATION_WRITE_REENABLE_LOGICAL_DRIVE;
const char* const kExpandFailure = LD::ATTR_NAME_EXPAND_FAILURE;
const char* const kExpandFailureTrue = LD::ATTR_VALUE_EXPAND_FAILURE_TRUE;
const char* const kMediaExchangeReady = LD::ATTR_NAME_MEDIA_EXCHANGE_READY;
const char* const kMediaExchangeReadyTrue = LD::ATTR_VALUE_MEDIA_EXCHANGE_READY_TRUE;
// One status name and one pair of OK and failed values serve arrays and logical drives alike
// below, so the comparisons hold only while these device types share the same texts.
const char* const kStatus = Ret::ATTR_NAME_STATUS;
const char* const kStatusOk = PD::ATTR_VALUE_STATUS_OK;
const char* const kStatusFailed = PD::ATTR_VALUE_STATUS_FAILED;
const char* const kSpareTooSmall = A::ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL;
const char* const kHasInitializing = A::ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE;
const char* const kArrayType = A::ATTR_VALUE_TYPE_ARRAY;
const char* const kEncryption = LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION;
const char* const kEncryptionOn = LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON;
const char* const kEncryptionEnabled = AC::ATTR_NAME_ENCRYPTION_ENABLED;
const char* const kKeyWait = LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT;
const char* const kArrayStatusNotOk = Reason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK;
const char* const kArrayHasInitializing = Reason::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE;
constexpr char kNotDisabled[] = "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_NOT_DISABLED";
const char* const kEncryptionTimeout = Config::ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT;

// An encrypted drive of a controller with encryption on that failed while
// waiting for its key: re-enabling it must be followed by its re-encoding.
bool NeedsReencoding(const Handle& drive, const Handle& controller) {
  return Is(drive, kEncryption, kEncryptionOn) && IsTrue(controller, kEncryptionEnabled) && IsTrue(drive, kKeyWait) &&
         Is(drive, kStatus, kStatusFailed);
}

// Holds no state between calls. The checks run from the general to the special, and each later
// stage runs only while the result is still available, so an earlier refusal keeps its reason.
class WriteReenableLogicalDriveFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Handle drive) override {
    Core::FilterReturn result = FilterIsNotBackupLogicalDevice().Apply(drive);
    if (result.IsAvailable()) {
      const Handle array = FilterSupport::FindUpward(drive, kArrayType);
      // An array whose spare is too small still passes, as its status says nothing against the
      // drive itself. An array without a status is refused like one with a bad status.
      if (!Has(array, kStatus) || !(Is(array, kStatus, kStatusOk) || Is(array, kStatus, kSpareTooSmall)))
        result.SetUnavailableReason(kArrayStatusNotOk);
      // An array with this status has just failed the check above, being neither of the two
      // accepted values; the more exact reason is therefore set last.
      if (Is(array, kStatus, kHasInitializing)) result.SetUnavailableReason(kArrayHasInitializing);
    }
    // Either mark is enough: a drive with a failed expansion passes without a media exchange, and
    // the other way round.
    if (result.IsAvailable() && !Is(drive, kExpandFailure, kExpandFailureTrue) &&
        !Is(drive, kMediaExchangeReady, kMediaExchangeReadyTrue))
      result.SetUnavailableReason(kNotDisabled);
    const Handle controller = FindParentArrayController(drive);
    if (result.IsAvailable() && NeedsReencoding(drive, controller)) {
      // Replacing the result loses no refusal, because this point is reached only while it is
      // available. The login check runs only after the first one passes, so its answer cannot hide
      // the first reason.
      result = FilterEncryptionCheckControllerOneButtonMode().Apply(controller);
      if (result.IsAvailable()) result = FilterEncryptionStatusWithCryptoPasswordSetAndLoggedIn().Apply(controller);
    }
    return result;
  }
};

// The trait alone selects the command; the drive is addressed by its number, and the outcome lands
// in the caller's result.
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
  // The drive's state as it was before the command; nothing is re-read.
  const bool reencode = NeedsReencoding(self, controller);
  // At most one command goes out: a drive carrying both attributes gets only the bypass for the
  // failed expansion.
  if (drive.HasAttribute(kExpandFailure))
    SendWithoutData<BypassVolumeStateTrait>(drive, result);
  else if (drive.HasAttribute(kMediaExchangeReady))
    SendWithoutData<AcceptMediaExchangeTrait>(drive, result);
  // A refused command ends the visit here, so the encoding, which discards data, never starts on a
  // drive that was not re-enabled.
  if (!result.IsSuccess() || !reencode) return result;
  Encryption encryption(controller);
  // Asked again at the moment of use, since the login the filter saw may have ended by now.
  if (!encryption.IsLoginValid()) {
    // The drive stays re-enabled, without its re-encoding.
    result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
    result.SetAttribute(Core::Attribute(Ret::ATTR_NAME_OPERATION_FAILURE_REASON, Core::AttributeValue(kEncryptionTimeout)));
    return result;
  }
  encryption.EncodeLogicalDriveDiscardingData(Schema::LogicalDrive::GetDriveNumber(drive), result);
  // Reached only after an encoding request, and also when that request failed. A controller that
  // is no SCSI device is passed over, and the rescan leaves the returned result as it is.
  if (WriteBusRescanType::IsBusRescanEnabled())
    if (SCSIDevice* scsi = dynamic_cast<SCSIDevice*>(controller.get())) scsi->Rescan();
  return result;
}

std::string WriteReenableLogicalDrive::nameImpl() const { return kOperationName; }

Common::shared_ptr<Core::Filter> WriteReenableLogicalDrive::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteReenableLogicalDriveFilter());
}

}  // namespace Operations
