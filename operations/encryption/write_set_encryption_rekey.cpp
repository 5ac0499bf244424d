#include "operations/encryption/write_set_encryption_rekey.h"

#include "core/attributes/configmod_volume_encryption.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "operations/encryption/encryption.h"
#include "operations/encryption/encryption_filters.h"
#include "operations/encryption/owning_arrays.h"
#include "operations/encryption/unit_encryption_parts.h"
#include "operations/encryption/volume_encryption_filters.h"
#include "operations/framework/change_record.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/filter_support.h"
#include "operations/framework/transformation_filters.h"

namespace Operations {

namespace {

namespace A = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace V = Interface::ConfigMod::VolumeEncryption;
namespace Ret = Interface::NIMBMod::OperationReturn;
using EncryptionDetail::GivenPassword;
using FilterSupport::Is;
using Handle = Common::shared_ptr<Core::Device>;

char const* const kTypeController = AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER;
char const* const kTypeArray = A::ATTR_VALUE_TYPE_ARRAY;
char const* const kTypeLogicalDrive = LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE;
char const* const kTypePhysicalDrive = PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE;
char const* const kTypePhysicalDrive4Kn = PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN;

bool IsEncrypted(const Handle& drive) {
  return Is(drive, V::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, V::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON);
}

// The logical-drive check; every step only while available.
Core::FilterReturn CheckLogicalDrive(const Handle& drive) {
  Core::FilterReturn result;
  if (!IsEncrypted(drive)) {
    FilterSupport::Refuse(result, V::ATTR_VALUE_UNAVAILABLE_REASON_NO_ENCRYPTED_VOLUMES,
                          "The logical drive is not encrypted");
    return result;
  }
  if (Is(drive, V::ATTR_NAME_STATUS, V::ATTR_VALUE_STATUS_FAILED)) {
    FilterSupport::Refuse(result, V::ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK,
                          "The logical drive status is bad - ATTR_NAME_STATUS is FAILED",
                          "Replace the failed drives/Run Heal Array");
    return result;
  }
  result = FilterControllerStatus().Apply(drive);
  if (result.IsAvailable()) result = FilterCacheStatus().Apply(drive);
  if (result.IsAvailable() &&
      Is(drive, V::ATTR_NAME_CACHING_ASSOCIATION, V::ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN)) {
    result = FilterIsCacheVolumeStatusOK().Apply(drive);
  }
  if (result.IsAvailable()) result = FilterIsNotBackupSet().Apply(drive);
  if (result.IsAvailable()) result = FilterTransformationCapable().Apply(drive);
  if (!result.IsAvailable()) return result;
  if (drive->IsTrue(V::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE)) {
    FilterSupport::Refuse(result, V::ATTR_VALUE_UNAVAILABLE_REASON_ONE_OR_MORE_VOLUMES_ARE_VOLATILE,
                          "The encrypted volume have volatile keys enabled");
    return result;
  }
  if (drive->HasAttribute(V::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS) &&
      !Is(drive, V::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS,
          V::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_NO_OP)) {
    FilterSupport::Refuse(result, V::ATTR_VALUE_UNAVAILABLE_REASON_VOLATILE_KEY_BACKUP_ACTIVE,
                          "DEK backup or restore is in progress");
    return result;
  }
  if (Is(drive, V::ATTR_NAME_STATUS, V::ATTR_VALUE_STATUS_RPI_IN_PROGRESS)) {
    FilterSupport::Refuse(result, V::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE,
                          "One or more volumes have a Rapid Parity Initialization in progress",
                          "Wait for the RPI to complete");
    return result;
  }
  const auto arrays = FindParentArrays(drive);
  if (arrays.empty()) return result;
  const Handle& array = *arrays.begin();
  for (const char* type : {V::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY, V::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN,
                           V::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP, V::ATTR_VALUE_ARRAY_TYPE_CACHE}) {
    if (!Is(array, V::ATTR_NAME_ARRAY_TYPE, type)) continue;
    FilterSupport::Refuse(result, V::ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE,
                          "The array type is not supported for this operation - ATTR_NAME_ARRAY_TYPE is CACHE, "
                          "SPLIT_MIRROR_SET_PRIMARY, SPLIT_MIRROR_SET_BACKUP or SPLIT_MIRROR_SET_BACKUP_ORPHAN");
    return result;
  }
  if (Is(array, V::ATTR_NAME_STATUS, V::ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE)) {
    FilterSupport::Refuse(result, V::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE,
                          "A volume is initializing - ATTR_NAME_STATUS = ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE",
                          "Wait for the initialization to complete");
  } else if (Is(array, V::ATTR_NAME_STATUS, V::ATTR_VALUE_STATUS_HAS_ERASING_DRIVE)) {
    FilterSupport::Refuse(result, V::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_ERASING_LOGICAL_DRIVE,
                          "The volume is erasing - ATTR_NAME_STATUS = ATTR_VALUE_STATUS_HAS_ERASING_DRIVE",
                          "Wait for the erase to complete or cancel it");
  }
  return result;
}

// The volume-set check of a controller or an array: available only when
// it holds an encrypted logical drive and every encrypted one passes; the
// first that fails decides the reason.
Core::FilterReturn CheckVolumeSet(const Handle& root) {
  Core::FilterReturn result;
  bool anyEncrypted = false;
  for (const auto& drive : FindLogicalDrives(root)) {
    if (!result.IsAvailable()) break;
    if (!IsEncrypted(drive)) continue;
    anyEncrypted = true;
    result = CheckLogicalDrive(drive);
  }
  if (!anyEncrypted) {
    FilterSupport::Refuse(result, V::ATTR_VALUE_UNAVAILABLE_REASON_NO_ENCRYPTED_VOLUMES,
                          "No encrypted volumes exist on the controller");
  }
  return result;
}

Handle ControllerFor(const Handle& device) {
  return FilterSupport::TypeOf(device) == kTypeController ? device : FindParentArrayController(device);
}

class WriteSetEncryptionRekeyFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Handle device) override {
    const std::string type = FilterSupport::TypeOf(device);
    const Handle controller = ControllerFor(device);
    Core::FilterReturn result;
    if (type == kTypePhysicalDrive4Kn) {
      result.SetUnavailableReason(V::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
      return result;
    }
    result = FilterEncryptionStatus().Apply(controller);
    if (result.IsAvailable() && !Is(controller, V::ATTR_NAME_ENCRYPTION_ENABLED, V::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE)) {
      FilterSupport::Refuse(result, V::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_DISABLED,
                            "Encryption is not enabled on the controller");
    }
    if (result.IsAvailable() &&
        Is(controller, V::ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE, V::ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_TRUE)) {
      FilterSupport::Refuse(result, V::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONTROLLER_ONE_BUTTON_MODE,
                            "The controller has been set up in One Button encryption mode",
                            "Disable One Button Encryption by performing a factory reset");
    }
    if (!result.IsAvailable()) return result;
    if (type == kTypePhysicalDrive) {
      FilterSupport::Refuse(result, V::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE,
                            "Fix this when Pemrak supports pdrive transforms");
      return result;
    }
    if (type == kTypeController || type == kTypeArray) result = CheckVolumeSet(device);
    else if (type == kTypeLogicalDrive) result = CheckLogicalDrive(device);
    if (result.IsAvailable()) result = FilterEncryptionCheckControllerLockout().Apply(controller);
    return result;
  }
};

// The visit's frame: the login step, the requests, the logout of a login
// made here.
template <typename Requests>
Core::OperationReturn RunRekey(const Core::DeviceOperation& operation, Schema::ArrayController* controller,
                               Requests requests) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  Encryption encryption(controller);
  bool loggedInHere = false;
  EncryptionDetail::EnsureEncryptionLogin(operation, encryption, loggedInHere, result, GivenPassword::kAlwaysVerified);
  if (result.IsSuccess()) requests(encryption, result);
  if (loggedInHere) encryption.Logout();
  return result;
}

Schema::ArrayController* ControllerOf(Core::Device& device) {
  return dynamic_cast<Schema::ArrayController*>(FindParentArrayController(device.GetSelf()).get());
}

}  // namespace

Core::OperationReturn WriteSetEncryptionRekey::visit(Schema::ArrayController& controller) {
  return RunRekey(*this, &controller,
                  [](Encryption& encryption, Core::OperationReturn& result) { encryption.RekeyController(result); });
}

Core::OperationReturn WriteSetEncryptionRekey::visit(Schema::LogicalDrive& drive) {
  const std::uint32_t number = Schema::LogicalDrive::GetDriveNumber(drive);
  return RunRekey(*this, ControllerOf(drive), [number](Encryption& encryption, Core::OperationReturn& result) {
    encryption.RekeyUnit(number, result);
  });
}

Core::OperationReturn WriteSetEncryptionRekey::visit(Schema::PhysicalDrive& drive) {
  const std::uint32_t number = drive.GetDriveNumber();
  return RunRekey(*this, ControllerOf(drive), [number](Encryption& encryption, Core::OperationReturn& result) {
    encryption.RekeyPhysicalDrive(number, result);
  });
}

Core::OperationReturn WriteSetEncryptionRekey::visit(Schema::Array& array) {
  const DeviceList drives = FindLogicalDrives(array.GetSelf());
  return RunRekey(*this, ControllerOf(array), [&drives](Encryption& encryption, Core::OperationReturn& result) {
    // A new key cannot be taken back: a request refused midway tells which
    // drives have theirs and which do not.
    ChangeRecord change;
    for (const auto& drive : drives)
      if (IsEncrypted(drive) && drive->IsFalse(V::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE))
        change.Plan(drive->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID));
    for (const auto& drive : drives) {
      if (!IsEncrypted(drive) || !drive->IsFalse(V::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE)) continue;
      // A failed request leaves the result failed, and a failed result
      // sends nothing more.
      encryption.RekeyUnit(Schema::LogicalDrive::GetDriveNumber(*drive), result);
      if (!result.IsSuccess()) break;
      change.Changed(drive->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID));
    }
    if (!result.IsSuccess()) change.Fail(result);
  });
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionRekey::pCapabilitiesImpl(Handle device) {
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  EncryptionDetail::AddLoginClasses(*root, ControllerFor(device));
  return root;
}

std::string WriteSetEncryptionRekey::nameImpl() const { return V::OPERATION_WRITE_SET_ENCRYPTION_REKEY; }

Common::shared_ptr<Core::Filter> WriteSetEncryptionRekey::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionRekeyFilter());
}

}  // namespace Operations
