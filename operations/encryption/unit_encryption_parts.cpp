#include "operations/encryption/unit_encryption_parts.h"

#include <string>
#include <vector>

#include "common/secure_zero.h"
#include "core/attributes/configmod_volume_encryption.h"
#include "core/attributes/encryption_role_capabilities.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "operations/encryption/encryption_operation_parts.h"
#include "operations/encryption/volume_encryption_filters.h"
#include "operations/framework/change_record.h"
#include "operations/framework/filter_support.h"
#include "operations/framework/operation_helpers.h"

namespace LD = Interface::StorageMod::LogicalDrive;

namespace Operations::EncryptionDetail {

namespace {

namespace V = Interface::ConfigMod::VolumeEncryption;
namespace Cap = Interface::NIMBMod::Capability;
namespace Dev = Interface::NIMBMod::Device;
namespace Ret = Interface::NIMBMod::OperationReturn;
namespace Config = Interface::ConfigMod::ArrayController;

constexpr int kMinimumPasswordLength = 8;
constexpr int kMaximumPasswordLength = 16;

// A drive number as the controller gives it: decimal digits only, within
// 32 bits.
bool ParseDriveNumber(const std::string& text, std::uint32_t& number) {
  if (text.empty() || text.size() > 9) return false;
  number = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + static_cast<std::uint32_t>(c - '0');
  }
  return true;
}

}  // namespace

void EnsureEncryptionLogin(const Core::DeviceOperation& operation, Encryption& encryption, bool& loggedInHere,
                           Core::OperationReturn& result, GivenPassword given) {
  const bool hasPassword = operation.HasArgument(V::ATTR_NAME_ENCRYPTION_PASSWORD);
  if (encryption.IsLoggedIn() && (!hasPassword || given == GivenPassword::kOnlyWithoutLogin)) {
    if (encryption.IsLoginExpired()) result = FailureWithReason(V::ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT);
    return;
  }
  if (!hasPassword) {
    result = FailureWithReason(V::ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_NOT_LOGGED_IN);
    return;
  }
  const int role = operation.HasArgumentAndIs(V::ATTR_NAME_ENCRYPTION_MYROLE, V::ATTR_VALUE_ENCRYPTION_MYROLE_USER)
                       ? Encryption::kRoleUser
                       : Encryption::kRoleCrypto;
  if (encryption.AreUnlockAttemptsExhausted(role)) {
    result = FailureWithReason(V::ATTR_VALUE_OPERATION_FAILURE_REASON_LOGIN_ATTEMPTS_EXCEEDED);
    return;
  }
  std::string password = operation.GetArgument(V::ATTR_NAME_ENCRYPTION_PASSWORD);
  Core::OperationReturn command(Ret::ATTR_VALUE_STATUS_SUCCESS);
  if (encryption.VerifyPassword(role, password, command)) {
    loggedInHere = true;
  } else {
    // Only a refusal is a wrong password: a verify that failed on its way
    // (fault "abortedFunctions":[20], or the pass-through failing with EIO)
    // is reported as it failed, else the right password would seem wrong.
    result = ControllerRefused(command) ? FailureWithReason(V::ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_PASSWORD)
                                        : command;
  }
  Common::SecureClear(password);
}

void AddLoginClasses(Core::Capability& root, const Common::shared_ptr<Core::Device>& controller) {
  Encryption encryption(controller);
  if (encryption.IsLoggedIn() && encryption.IsLoginValid()) return;
  if (FilterSupport::Is(controller, V::ATTR_NAME_ENCRYPTION_USER_PASSWORD_SET,
                        V::ATTR_VALUE_ENCRYPTION_USER_PASSWORD_SET_TRUE) &&
      encryption.RoleHasCapability(Config::kCapabilityCanSetRekey, Encryption::kRoleUser)) {
    const Common::shared_ptr<Core::Capability> role = StringClass(V::ATTR_NAME_ENCRYPTION_MYROLE, false);
    AddInstance(*role, V::ATTR_VALUE_ENCRYPTION_MYROLE_CRYPTO, true, false);
    AddInstance(*role, V::ATTR_VALUE_ENCRYPTION_MYROLE_USER, false, false);
    root.AddChild(role);
  }
  const Common::shared_ptr<Core::Capability> password = StringClass(V::ATTR_NAME_ENCRYPTION_PASSWORD, true);
  // "16" and "8", never empty: written as PublishAttribute writes them.
  SetLengthLimits(*password, kMinimumPasswordLength, kMaximumPasswordLength);
  AddInstance(*password, std::string(), false, false);
  root.AddChild(password);
}

DeviceList FindUnitCandidates(const Common::shared_ptr<Core::Device>& device, bool encrypted) {
  DeviceList candidates;
  const char* wanted = encrypted ? V::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON : V::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_OFF;
  for (const auto& drive : FindLogicalDrives(device)) {
    if (!drive->HasAttributeAndIs(V::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, wanted)) continue;
    if (!drive->HasAttributeAndIs(V::ATTR_NAME_STATUS, V::ATTR_VALUE_STATUS_OK)) continue;
    if (drive->HasAttributeAndIs(V::ATTR_NAME_CACHING_ASSOCIATION, V::ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN) &&
        !FilterIsCacheVolumeStatusOK().Apply(drive).IsAvailable()) {
      continue;
    }
    candidates.push_back(drive);
  }
  return candidates;
}

void AddUnitClass(Core::Capability& root, const DeviceList& candidates) {
  const Common::shared_ptr<Core::Capability> units(new Core::CapabilityClass(
      Core::AttributeValue(Dev::ATTR_NAME_UNIQUE_ID), Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_TYPE_DEVICE),
      Core::AttributeValue(Cap::ATTR_VALUE_CARDINALITY_MULTIPLE), Core::AttributeValue(Cap::ATTR_VALUE_ACTION_ABSOLUTE),
      Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
  for (const auto& drive : candidates) AddInstance(*units, drive->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID), false, false);
  PublishAttribute(*units, Core::Attribute(Cap::ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM, "1"));
  PublishAttribute(*units, Core::Attribute(Cap::ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM, std::to_string(candidates.size())));
  root.AddChild(units);
}

bool CheckedUnitNumbers(Core::DeviceOperation& operation, const DeviceList& candidates,
                        std::vector<std::uint32_t>& numbers, Core::OperationReturn& result) {
  // Only the array's own logical drives, the ones its capability tree
  // offered, are taken; any other id refuses the whole request unsent, never
  // skipped. Looked up under the whole controller instead, a request on array
  // A naming a logical drive of array B would encode (or unlock, or change the
  // key setting of) a drive nobody was offered on A. A drive number that is
  // not plain digits is never read as 0, which would reach logical drive 0.
  numbers.clear();
  bool valid = true;
  for (auto it = operation.ArgumentsBegin(); it != operation.ArgumentsEnd() && valid; ++it) {
    if (it->first != Core::DeviceOperation::ACTION_EXPLICIT || it->second.first != Dev::ATTR_NAME_UNIQUE_ID)
      continue;
    const std::string id = it->second.second.GetText();
    valid = false;
    for (const auto& drive : candidates) {
      std::uint32_t number = 0;
      if (drive->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID) == id &&
          ParseDriveNumber(drive->GetValueFor(LD::ATTR_NAME_DRIVE_NUMBER), number)) {
        numbers.push_back(number);
        valid = true;
        break;
      }
    }
  }
  if (!valid || numbers.empty()) {
    numbers.clear();
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Dev::ATTR_NAME_UNIQUE_ID, result);
    return false;
  }
  return true;
}

void SendToArrayUnits(Core::DeviceOperation& operation, Encryption& encryption, const DeviceList& candidates,
                      Core::OperationReturn& result,
                      const std::function<void(std::uint32_t, Core::OperationReturn&)>& send) {
  // The login step comes first; only a login that stands lets the drives
  // named be looked at.
  bool loggedInHere = false;
  EnsureEncryptionLogin(operation, encryption, loggedInHere, result, GivenPassword::kOnlyWithoutLogin);
  std::vector<std::uint32_t> numbers;
  if (result.IsSuccess() && CheckedUnitNumbers(operation, candidates, numbers, result))
    SendToCheckedUnits(operation, numbers, result, send);
  if (loggedInHere) encryption.Logout();
}

void SendToCheckedUnits(Core::DeviceOperation& operation, const std::vector<std::uint32_t>& numbers,
                        Core::OperationReturn& result,
                        const std::function<void(std::uint32_t, Core::OperationReturn&)>& send) {
  // A drive changed cannot be put back: a refusal midway tells which were.
  std::vector<std::string> ids;
  for (auto it = operation.ArgumentsBegin(); it != operation.ArgumentsEnd(); ++it)
    if (it->first == Core::DeviceOperation::ACTION_EXPLICIT && it->second.first == Dev::ATTR_NAME_UNIQUE_ID)
      ids.push_back(it->second.second.GetText());
  ChangeRecord change;
  for (const std::string& id : ids) change.Plan(id);
  bool changed = false;
  for (std::size_t i = 0; i < numbers.size() && result.IsSuccess(); ++i) {
    send(numbers[i], result);
    if (result.IsSuccess() && i < ids.size()) {
      change.Changed(ids[i]);
      changed = true;
    }
  }
  if (!result.IsSuccess() && changed) change.Fail(result);
}

bool RefuseArrayType(const Common::shared_ptr<Core::Device>& array, bool own, Core::FilterReturn& result) {
  for (const char* type : {V::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY, V::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN,
                           V::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP, V::ATTR_VALUE_ARRAY_TYPE_CACHE}) {
    if (!FilterSupport::Is(array, V::ATTR_NAME_ARRAY_TYPE, type)) continue;
    FilterSupport::Refuse(result, V::ATTR_VALUE_UNAVAILABLE_REASON_UNSUPPORTED_FOR_THIS_DRIVE_TYPE,
                          own ? "Cannot encode this array type - ATTR_NAME_ARRAY_TYPE is CACHE, "
                                "SPLIT_MIRROR_SET_PRIMARY, SPLIT_MIRROR_SET_BACKUP or SPLIT_MIRROR_SET_BACKUP_ORPHAN"
                              : "Cannot encode an array type - ATTR_NAME_ARRAY_TYPE is CACHE, "
                                "SPLIT_MIRROR_SET_PRIMARY, SPLIT_MIRROR_SET_BACKUP or SPLIT_MIRROR_SET_BACKUP_ORPHAN");
    return true;
  }
  return false;
}

bool RefuseArrayStatus(const Common::shared_ptr<Core::Device>& array, bool own, Core::FilterReturn& result) {
  if (FilterSupport::Is(array, V::ATTR_NAME_STATUS, V::ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE)) {
    FilterSupport::Refuse(result, V::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE,
                          own ? "The array has an initializing logical drive" : "An array has an initializing logical drive",
                          "Wait for the initialization to complete");
    return true;
  }
  if (FilterSupport::Is(array, V::ATTR_NAME_STATUS, V::ATTR_VALUE_STATUS_HAS_ERASING_DRIVE)) {
    FilterSupport::Refuse(result, V::ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_HAS_ERASING_LOGICAL_DRIVE,
                          own ? "The array has an erasing logical drive" : "An array has an erasing logical drive",
                          "Wait for the erase to complete, or cancel the erase");
    return true;
  }
  return false;
}

bool RefuseEncryptionDisabled(const Common::shared_ptr<Core::Device>& controller, Core::FilterReturn& result) {
  if (FilterSupport::Is(controller, V::ATTR_NAME_ENCRYPTION_ENABLED, V::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE)) return false;
  FilterSupport::Refuse(result, V::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_DISABLED,
                        "Encryption is not enabled on the controller", "Initialize/Enable encryption on the controller");
  return true;
}

}  // namespace Operations::EncryptionDetail
