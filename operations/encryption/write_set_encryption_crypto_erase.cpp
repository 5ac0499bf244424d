#include "operations/encryption/write_set_encryption_crypto_erase.h"

#include <cstdint>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "command/protocol_devices.h"
#include "common/interruption.h"
#include "core/attributes/configmod_volume_encryption.h"
#include "core/attributes/encryption_role_capabilities.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/global_capability_mask.h"
#include "operations/encryption/encryption.h"
#include "operations/encryption/encryption_filters.h"
#include "operations/encryption/encryption_operation_parts.h"
#include "operations/encryption/owning_arrays.h"
#include "operations/encryption/volume_encryption_filters.h"
#include "operations/framework/bus_rescan_type.h"
#include "operations/framework/change_record.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/execute_and_record.h"
#include "operations/framework/filter_support.h"
#include "operations/framework/transformation_filters.h"
#include "schema/array_controller.h"

namespace Operations {

namespace {

namespace V = Interface::ConfigMod::VolumeEncryption;
namespace Ret = Interface::NIMBMod::OperationReturn;
namespace Config = Interface::ConfigMod::ArrayController;
using FilterSupport::Is;
using FilterSupport::Refuse;
using EncryptionDetail::FailureWithReason;
using Handle = Common::shared_ptr<Core::Device>;

// Byte 73 of the logical-drive configuration, bBIOSDisableFlag; its bit
// 0x02 hides the volume from the host.
constexpr std::size_t kBiosDisableFlag = 73;
constexpr std::uint8_t kHiddenBit = 0x02;

class WriteSetEncryptionCryptoEraseFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Handle drive) override {
    const Handle controller = FindParentArrayController(drive);
    Core::FilterReturn result = FilterEncryptionCheckControllerOneButtonMode().Apply(controller);
    if (result.IsAvailable() && !Is(controller, V::ATTR_NAME_ENCRYPTION_ENABLED, V::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE))
      result.SetUnavailableReason(V::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
    if (result.IsAvailable()) result = FilterTransformationCapable().Apply(drive);
    if (result.IsAvailable()) result = FilterControllerStatus().Apply(drive);
    if (result.IsAvailable()) result = FilterCacheStatus().Apply(drive);
    if (result.IsAvailable()) result = FilterEncryptionStatusWithCryptoPasswordSetAndLoggedIn().Apply(controller);
    if (result.IsAvailable()) result = FilterIsNotBackupSet().Apply(drive);
    // The drive's own state is reported even over an earlier refusal.
    if (!Is(drive, V::ATTR_NAME_STATUS, V::ATTR_VALUE_STATUS_OK))
      result.SetUnavailableReason(V::ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK);
    if (drive->HasAttribute(V::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS) &&
        !Is(drive, V::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS,
            V::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_NO_OP)) {
      Refuse(result, V::ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_INITIALIZING,
             "Volatile key operations are in progress");
    }
    if (result.IsAvailable()) RefuseByArray(drive, result);
    if (result.IsAvailable()) {
      Encryption encryption(controller);
      if (encryption.IsLoggedIn() && !encryption.IsLoginValid())
        result.SetUnavailableReason(V::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOGIN_TIMEOUT);
    }
    if (result.IsAvailable())
      result = FilterEncryptionCheckPrivilege().Apply(controller, Config::kCapabilityCanSetRekey);
    if (result.IsAvailable() && !Is(drive, V::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, V::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON))
      Refuse(result, V::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE, "Encryption is not enabled");
    if (Is(drive, V::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE,
           V::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE))
      Refuse(result, V::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE, "Volume has volatile keys enabled");
    if (!Is(drive, V::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS,
            V::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_NO_OP))
      Refuse(result, V::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE, "DEK backup/restore is in progress");
    return result;
  }

 private:
  // The array's type and state, when the drive has an array.
  static void RefuseByArray(const Handle& drive, Core::FilterReturn& result) {
    const auto arrays = FindParentArrays(drive);
    if (arrays.empty()) return;
    const Handle& array = *arrays.begin();
    for (const char* type : {V::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY, V::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN,
                             V::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP, V::ATTR_VALUE_ARRAY_TYPE_CACHE}) {
      if (Is(array, V::ATTR_NAME_ARRAY_TYPE, type)) {
        result.SetUnavailableReason(V::ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE);
        return;
      }
    }
    if (Is(array, V::ATTR_NAME_STATUS, V::ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE))
      result.SetUnavailableReason(V::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE);
    else if (Is(array, V::ATTR_NAME_STATUS, V::ATTR_VALUE_STATUS_HAS_ERASING_DRIVE))
      result.SetUnavailableReason(V::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_ERASING_LOGICAL_DRIVE);
    else if (Is(array, V::ATTR_NAME_STATUS, V::ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE))
      result.SetUnavailableReason(V::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_FAILED_LOGICAL_DRIVE);
  }
};

void RescanHost(const Handle& controller) {
  if (!WriteBusRescanType::IsBusRescanEnabled()) return;
  SCSIDevice* scsi = dynamic_cast<SCSIDevice*>(controller.get());
  if (scsi != nullptr) scsi->Rescan();
}

// Senses the drive's configuration past the read cache and writes it back
// with the hidden bit set or cleared, every other byte as sensed; the
// sensed record goes to sensed. True when the controller took the write.
bool WriteHiddenBit(Schema::LogicalDrive& drive, bool hidden, Common::copy_ptr<_LOGICAL_DRIVE_CONFIG>& sensed,
                    Core::OperationReturn& result) {
  const std::uint16_t number = Schema::LogicalDrive::GetDriveNumber(drive);
  SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense(number);
  sense.SetBypassCache(true);
  if (!result.IsSuccess() || !ExecuteAndRecordCommand(sense, drive, result) || !result.IsSuccess()) return false;
  sensed = sense.GetBuffer();
  Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> record = sensed;
  if (record.bytes() == nullptr || record.size() <= kBiosDisableFlag) {
    result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
    return false;
  }
  std::uint8_t& flag = record.bytes()[kBiosDisableFlag];
  flag = hidden ? static_cast<std::uint8_t>(flag | kHiddenBit) : static_cast<std::uint8_t>(flag & ~kHiddenBit);
  SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait> set(number);
  set.SetBuffer(record);
  return ExecuteAndRecordCommand(set, drive, result) && result.IsSuccess();
}

// The undo of the hide for a signal taken before the erase: the sensed
// configuration written back as it was, then the host rescan. True when the controller took it.
ChangeRecord::Undo WriteBackSensed(const Handle& drive, const Handle& controller,
                                   const Common::copy_ptr<_LOGICAL_DRIVE_CONFIG>& sensed) {
  return [drive, controller, sensed] {
    Schema::LogicalDrive* logical = dynamic_cast<Schema::LogicalDrive*>(drive.get());
    if (logical == nullptr) return false;
    Core::OperationReturn back(Ret::ATTR_VALUE_STATUS_SUCCESS);
    SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait> set(Schema::LogicalDrive::GetDriveNumber(*logical));
    set.SetBuffer(sensed);
    const bool written = ExecuteAndRecordCommand(set, *logical, back) && back.IsSuccess();
    RescanHost(controller);
    return written;
  };
}

// The undo of the hide once the erase was taken: the drive shown as the
// finished erase shows it (sensed again, its hidden bit cleared), then the
// host rescan.
ChangeRecord::Undo ShowAgain(const Handle& drive, const Handle& controller) {
  return [drive, controller] {
    Schema::LogicalDrive* logical = dynamic_cast<Schema::LogicalDrive*>(drive.get());
    if (logical == nullptr) return false;
    Core::OperationReturn back(Ret::ATTR_VALUE_STATUS_SUCCESS);
    Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> sensed;
    const bool written = WriteHiddenBit(*logical, false, sensed, back);
    RescanHost(controller);
    return written;
  };
}

}  // namespace

Core::OperationReturn WriteSetEncryptionCryptoErase::visit(Schema::LogicalDrive& drive) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  const Handle self = drive.GetSelf();
  const Handle controller = FindParentArrayController(self);
  Encryption encryption(dynamic_cast<Schema::ArrayController*>(controller.get()));
  if (!encryption.IsLoginValid()) return FailureWithReason(V::ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT);
  const bool offline = Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableOfflineSupport;
  const std::string id = drive.GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID);

  // What the erase has done so far: a signal, or a refusal midway, undoes
  // the hide and names what the controller took.
  ChangeRecord change;
  change.Plan(id);
  Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> sensed;
  if (!offline) {
    const bool hid = WriteHiddenBit(drive, true, sensed, result);
    // Recorded before the rescan: a signal taken from there on shows the
    // drive again.
    if (hid) change.ChangedSetting(id, ChangeRecord::kWhatHostAccess, WriteBackSensed(self, controller, sensed));
    RescanHost(controller);
    if (!hid) {
      change.Settle();
      return result;
    }
  }
  // A signal that came before is taken before the erase is sent; the erase
  // and its record then run whole, so that an erase the controller took is
  // never told as put back.
  Common::Interruption::CheckPoint();
  {
    const Common::Interruption::Hold hold;
    encryption.EncodeLogicalDriveDiscardingData(Schema::LogicalDrive::GetDriveNumber(drive), result);
    if (result.IsSuccess()) {
      change.Settle();
      change.ChangedHow(id, ChangeRecord::kHowCryptoErased);
      if (!offline) change.ChangedSetting(id, ChangeRecord::kWhatHostAccess, ShowAgain(self, controller));
    }
  }
  // A refused erase shows the drive no more: it stays hidden, and that is
  // told where it was not hidden before.
  const bool wasHidden = !offline && (sensed.bytes()[kBiosDisableFlag] & kHiddenBit) != 0;
  if (!result.IsSuccess()) {
    change.Settle();
    if (!offline && !wasHidden) change.ChangedSetting(id, ChangeRecord::kWhatHostAccess);
    change.Fail(result);
    return result;
  }
  if (offline) return result;

  // Erased, the drive is shown to the host (its hidden bit cleared, also
  // where it was hidden before).
  Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> erased;
  const bool shown = WriteHiddenBit(drive, false, erased, result);
  RescanHost(controller);
  change.Settle();
  change.ChangedHow(id, ChangeRecord::kHowCryptoErased);
  if (!shown) {
    // Erased but left hidden: told, never as a plain failure; a drive
    // hidden before is as visible as it was.
    if (!wasHidden) change.ChangedSetting(id, ChangeRecord::kWhatHostAccess);
    change.Fail(result);
  }
  return result;
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionCryptoErase::pCapabilitiesImpl(Handle) {
  return Common::shared_ptr<Core::Capability>(new Core::Capability());
}

std::string WriteSetEncryptionCryptoErase::nameImpl() const { return V::OPERATION_WRITE_SET_ENCRYPTION_CRYPTO_ERASE; }

Common::shared_ptr<Core::Filter> WriteSetEncryptionCryptoErase::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionCryptoEraseFilter());
}

}  // namespace Operations
