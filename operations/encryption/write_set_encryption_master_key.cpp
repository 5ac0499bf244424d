#include "operations/encryption/write_set_encryption_master_key.h"

#include "common/secure_zero.h"
#include "core/attributes/configmod_array_controller_encryption.h"
#include "core/attributes/encryption_role_capabilities.h"
#include "core/attributes/encryption_setup.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller_encryption.h"
#include "core/attributes/storagemod_array_controller_features.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_values.h"
#include "operations/encryption/encryption.h"
#include "operations/encryption/encryption_filters.h"
#include "operations/encryption/encryption_operation_parts.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/device_lookup.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace Config = Interface::ConfigMod::ArrayController;
namespace Reason = Interface::ConfigMod::UnavailableOperationReason;
namespace Ret = Interface::NIMBMod::OperationReturn;
using EncryptionDetail::AddInstance;
using EncryptionDetail::FailureWithReason;
using EncryptionDetail::KeyNameFits;
using EncryptionDetail::kKeyNameListedMaximum;
using EncryptionDetail::SetLengthLimits;
using EncryptionDetail::StringClass;

constexpr int kLocalKeyNameMinimum = 10;
constexpr int kRemoteKeyNameMinimum = 1;

char const* const kKeyNameOperation = Config::OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_NAME;
const char* const kKekOperation = Config::OPERATION_WRITE_SET_ENCRYPTION_KEK;
constexpr char kHasMissingKeys[] = "ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_ENCRYPTION_STATUS_HAS_MISSING_KEYS";
constexpr char kHasEncryptedVolumes[] = "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_HAS_ENCRYPTED_VOLUMES";

// The checks both operations start with: the crypto officer's, with a
// role that may name the key, and the controller not locked out.
Core::FilterReturn ApplyCommonSteps(const Common::shared_ptr<Core::Device>& device) {
  // ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_SET_IKEK
  Core::FilterReturn result = ApplyCryptoOfficerFilters(device, Config::kCapabilityCanSetIkek);
  if (!result.IsAvailable()) return result;
  return FilterEncryptionCheckControllerLockout().Apply(device);
}

bool IsStatus(const Common::shared_ptr<Core::Device>& drive, const char* status) {
  return drive->HasAttributeAndIs(LD::ATTR_NAME_STATUS, status);
}

class WriteSetEncryptionModeKeyNameFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result = ApplyCommonSteps(device);
    if (!result.IsAvailable()) return result;
    // An encrypted logical drive that lacks its key would lose it for good
    // under a new master key.
    for (const auto& drive : FindLogicalDrives(device)) {
      if (drive->HasAttributeAndIs(LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION, LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON) &&
          IsStatus(drive, LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY))
        return Unavailable(kHasMissingKeys);
    }
    return result;
  }
};

class WriteSetEncryptionKEKFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result = ApplyCommonSteps(device);
    if (!result.IsAvailable()) return result;
    bool withoutKey = false;
    for (const auto& array : FindArrays(device)) {
      bool encryptionOffVolume = false;
      for (const auto& drive : FindLogicalDrives(array)) {
        if (IsStatus(drive, LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY)) withoutKey = true;
        if (IsStatus(drive, LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_ENCRYPTION_OFF)) {
          encryptionOffVolume = true;
          break;
        }
      }
      if (encryptionOffVolume) {
        if (device->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_ENABLED, AC::ATTR_VALUE_ENCRYPTION_ENABLED_FALSE))
          return Unavailable(kHasEncryptedVolumes);
        break;
      }
    }
    if (withoutKey && device->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_ENABLED, AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE))
      return Unavailable(Reason::ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_ENCRYPTION_STATUS_NOT_OK);
    return result;
  }
};

// The name's one class: 10 to 64 characters under local key management,
// 1 to 64 under a remote key manager. A local name over its 32-byte field
// is refused when it is to be sent (SendKeyName), never cut.
Common::shared_ptr<Core::Capability> KeyNameTree(const Common::shared_ptr<Core::Device>& device) {
  const bool local = Encryption(device).IsStandaloneMode();
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  Common::shared_ptr<Core::Capability> key = StringClass(Config::ATTR_NAME_KEK_NAME, true);
  SetLengthLimits(*key, local ? kLocalKeyNameMinimum : kRemoteKeyNameMinimum, kKeyNameListedMaximum);
  AddInstance(*key, std::string(), false, false);
  root->AddChild(key);
  return root;
}

// The mode the name goes to. A failed read stops the operation: counted as
// local, a remote controller's key name would be written over its local
// master key, unasked.
bool ReadMode(Encryption& encryption, bool& local, Core::OperationReturn& result) {
  local = true;
  return encryption.ReadStandaloneMode(result, local);
}

// The name handed to the controller's key of the mode read. checkKeyManager
// asks the key manager's readiness first in remote mode; the name's width
// is judged where the key-name command would take it, after that check.
void SendKeyName(const std::string& argument, Encryption& encryption, bool local, bool checkKeyManager,
                 Core::OperationReturn& result) {
  std::string keyName = argument;
  if (!local && checkKeyManager) encryption.CheckKeyManagerStatus(result);
  // A local name of 33 to 64 characters, which the class offers, is
  // refused unsent rather than cut to its 32-byte field: a 40-character
  // name would be held as its first 32, a weaker key than the one printed
  // to record, opened by any text sharing them (KeyNameFits).
  if (result.IsSuccess() && !KeyNameFits(keyName, local))
    result = FailureWithReason(Config::ATTR_VALUE_OPERATION_FAILURE_REASON_KEYNAME_SIZE);
  if (result.IsSuccess()) encryption.SetKEK(keyName, local, result);
  Common::SecureClear(keyName);
}

}  // namespace

Core::OperationReturn WriteSetEncryptionModeKeyName::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  Encryption encryption(&controller);
  bool local = true;
  if (!ReadMode(encryption, local, result)) return result;
  if (!HasArgument(Config::ATTR_NAME_KEK_NAME)) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, Config::ATTR_NAME_KEK_NAME, result);
    return result;
  }
  SendKeyName(GetArgument(Config::ATTR_NAME_KEK_NAME), encryption, local, true, result);
  return result;
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionModeKeyName::pCapabilitiesImpl(
    Common::shared_ptr<Core::Device> device) {
  return KeyNameTree(device);
}

std::string WriteSetEncryptionModeKeyName::nameImpl() const { return kKeyNameOperation; }

Common::shared_ptr<Core::Filter> WriteSetEncryptionModeKeyName::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionModeKeyNameFilter());
}

Core::OperationReturn WriteSetEncryptionKEK::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  if (!HasArgument(Config::ATTR_NAME_KEK_NAME)) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, Config::ATTR_NAME_KEK_NAME, result);
    return result;
  }
  Encryption encryption(&controller);
  bool local = true;
  if (!ReadMode(encryption, local, result)) return result;
  if (!encryption.IsLoginValid())
    return FailureWithReason(Config::ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT);
  SendKeyName(GetArgument(Config::ATTR_NAME_KEK_NAME), encryption, local, false, result);
  return result;
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionKEK::pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) {
  return KeyNameTree(device);
}

std::string WriteSetEncryptionKEK::nameImpl() const { return kKekOperation; }

Common::shared_ptr<Core::Filter> WriteSetEncryptionKEK::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionKEKFilter());
}

}  // namespace Operations
