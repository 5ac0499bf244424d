#include "operations/encryption/write_set_encryption_volatile_key.h"

#include <cstdint>

#include "core/attributes/configmod_volume_encryption.h"
#include "core/attributes/encryption_role_capabilities.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "operations/encryption/encryption.h"
#include "operations/encryption/encryption_filters.h"
#include "operations/encryption/encryption_operation_parts.h"
#include "operations/encryption/volatile_key_checks.h"
#include "operations/encryption/write_set_encryption_drive_options.h"
#include "operations/encryption/volume_encryption_filters.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/filter_support.h"
#include "schema/array_controller.h"

namespace A = Interface::StorageMod::Array;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;

namespace Operations {

namespace {

namespace V = Interface::ConfigMod::VolumeEncryption;
namespace Ret = Interface::NIMBMod::OperationReturn;
namespace Config = Interface::ConfigMod::ArrayController;
using FilterSupport::Is;
using FilterSupport::Refuse;
using EncryptionDetail::FailureWithReason;
using Handle = Common::shared_ptr<Core::Device>;

constexpr std::uint16_t kKeyActionFeature = 1;
constexpr std::uint16_t kLogicalDriveType = 0;
const char* const kTypeArray = A::ATTR_VALUE_TYPE_ARRAY;
const char* const kTypeLogicalDrive = LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE;
const char* const kTypePhysicalDrive = PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE;

struct Action {
  const char* value;
  std::uint16_t code;
};
const Action kActions[] = {
    {V::ATTR_VALUE_VOLATILE_KEY_ACTION_BACKUP, 0},
    {V::ATTR_VALUE_VOLATILE_KEY_ACTION_RESTORE, 1},
    {V::ATTR_VALUE_VOLATILE_KEY_ACTION_REMOVE, 2},
};

bool IsBackedUp(const Handle& drive) {
  return Is(drive, V::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP,
            V::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP_TRUE);
}
bool KeysVolatile(const Handle& drive) {
  return Is(drive, V::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE,
            V::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_TRUE);
}

Core::FilterReturn CheckLogicalDrive(const Handle& drive, const Handle& controller) {
  Core::FilterReturn result = FilterEncryptionCheckControllerOneButtonMode().Apply(controller);
  if (result.IsAvailable()) result = FilterEncryptionStatusWithCryptoPasswordSetAndLoggedIn().Apply(controller);
  if (result.IsAvailable())
    result = FilterEncryptionCheckPrivilege().Apply(controller, Config::kCapabilityCanSetVolatileKeys);
  if (result.IsAvailable()) result = FilterControllerStatus().Apply(controller);
  if (result.IsAvailable()) result = FilterIsNotBackupSet().Apply(drive);
  if (result.IsAvailable()) result = FilterEncryptionCheckControllerLockout().Apply(controller);
  if (result.IsAvailable() && !KeysVolatile(drive))
    Refuse(result, V::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE, "DEKs are not volatile");
  if (result.IsAvailable() && !Is(drive, V::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS,
                                  V::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_NO_OP))
    Refuse(result, V::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE, "DEK backup is in progress");
  if (result.IsAvailable() &&
      Is(controller, V::ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED, V::ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE))
    result.SetUnavailableReason(V::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE_IN_LOCAL_KEYMANAGER_MODE);
  if (!result.IsAvailable()) return result;

  const Handle array = FilterSupport::FindUpward(drive, kTypeArray);
  const bool keyMissing = Is(drive, V::ATTR_NAME_STATUS, V::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY);
  if (array && Is(array, V::ATTR_NAME_IS_ARRAY_TRANSFORMING, V::ATTR_VALUE_IS_ARRAY_TRANSFORMING_TRUE) &&
      !(keyMissing && IsBackedUp(drive))) {
    Refuse(result, V::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_TRANSFORMING,
           "The array is transforming - ATTR_NAME_IS_ARRAY_TRANSFORMING is TRUE", "Wait for the transformation to complete");
  }
  // With a volume of the array waiting for its key, only a restore helps,
  // and only a drive backed up can be restored.
  if (result.IsAvailable() && array && HasVolumeWithoutKey(array) && !IsBackedUp(drive)) {
    Refuse(result, V::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE,
           "When the array has one or more vols with missing keys, the only action available is restore, but this "
           "volume is not backed up on a key server");
  }
  CheckVolatileKeyCandidate(drive, result);
  return result;
}

class WriteSetEncryptionVolatileKeyFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Handle device) override {
    const Handle controller = FindParentController(device);
    const std::string type = FilterSupport::TypeOf(device);
    if (type == kTypePhysicalDrive)
      return CheckVolatileKeyPhysicalDrive(device, controller, PhysicalVolatility::kMustBeVolatile);
    if (type == kTypeLogicalDrive) return CheckLogicalDrive(device, controller);
    Core::FilterReturn result;
    Refuse(result, V::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE, "Not a logical or physical drive");
    return result;
  }
};

Schema::ArrayController* ControllerOf(Core::Device& device) {
  return dynamic_cast<Schema::ArrayController*>(FindParentController(device.GetSelf()).get());
}

}  // namespace

Core::OperationReturn WriteSetEncryptionVolatileKey::visit(Schema::LogicalDrive& drive) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  Encryption encryption(ControllerOf(drive));
  if (!encryption.IsLoginValid()) return FailureWithReason(V::ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT);
  // A drive whose keys are not volatile, or a request that names no action,
  // has nothing to send: success, with no command.
  if (!KeysVolatile(drive.GetSelf()) || !HasArgument(V::ATTR_NAME_VOLATILE_KEY_ACTION)) return result;
  const std::string value = GetArgument(V::ATTR_NAME_VOLATILE_KEY_ACTION);
  const Action* action = nullptr;
  for (const Action& known : kActions)
    if (value == known.value) action = &known;
  if (action == nullptr) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, V::ATTR_NAME_VOLATILE_KEY_ACTION, result);
    return result;
  }
  encryption.SetDriveFeatures(Schema::LogicalDrive::GetDriveNumber(drive), kKeyActionFeature, action->code,
                              kLogicalDriveType, result);
  return result;
}

Core::OperationReturn WriteSetEncryptionVolatileKey::visit(Schema::PhysicalDrive& drive) {
  return SetPhysicalDriveVolatileKeys(*this, drive);
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionVolatileKey::pCapabilitiesImpl(Handle device) {
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  const Common::shared_ptr<Core::Capability> actions =
      EncryptionDetail::StringClass(V::ATTR_NAME_VOLATILE_KEY_ACTION, false);
  if (!IsBackedUp(device)) {
    EncryptionDetail::AddInstance(*actions, V::ATTR_VALUE_VOLATILE_KEY_ACTION_BACKUP, true, false);
  } else {
    if (Is(device, V::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT, V::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT_TRUE))
      EncryptionDetail::AddInstance(*actions, V::ATTR_VALUE_VOLATILE_KEY_ACTION_RESTORE, true, false);
    EncryptionDetail::AddInstance(*actions, V::ATTR_VALUE_VOLATILE_KEY_ACTION_REMOVE, false, false);
  }
  root->AddChild(actions);
  return root;
}

std::string WriteSetEncryptionVolatileKey::nameImpl() const {
  return V::OPERATION_WRITE_SET_ENCRYPTION_VOLATILE_KEY_ACTION;
}

Common::shared_ptr<Core::Filter> WriteSetEncryptionVolatileKey::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionVolatileKeyFilter());
}

}  // namespace Operations
