#include "operations/encryption/write_set_encryption_foreign_key_import.h"

#include "common/secure_zero.h"
#include "core/attributes/configmod_array_controller_encryption.h"
#include "core/attributes/configmod_volume_encryption.h"
#include "core/attributes/encryption_role_capabilities.h"
#include "core/attributes/encryption_setup.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array_controller_encryption.h"
#include "core/attributes/storagemod_array_controller_features.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "operations/encryption/encryption.h"
#include "operations/encryption/encryption_filters.h"
#include "operations/encryption/encryption_operation_parts.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/device_lookup.h"

namespace NimbWhy = Interface::NIMBMod::UnavailableOperationReason;
namespace V = Interface::ConfigMod::VolumeEncryption;

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace Config = Interface::ConfigMod::ArrayController;
namespace Ret = Interface::NIMBMod::OperationReturn;
using EncryptionDetail::AddInstance;
using EncryptionDetail::FailureWithReason;
using EncryptionDetail::SetLengthLimits;
using EncryptionDetail::StringClass;

constexpr int kKeyNameMinimum = 8;

char const* const kOperationName = Config::OPERATION_WRITE_SET_ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT;
const char* const kNotApplicable = NimbWhy::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE;
constexpr char kModeIsNotLocal[] = "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_MODE_IS_NOT_LOCAL";
constexpr char kNoVolumesRequireKeys[] = "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_NO_VOLUMES_REQUIRE_KEYS";
constexpr char kOnlyVolatile[] = "ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_ONLY_VOLATILE_KEY_VOLUMES_REQUIRE_KEYS";
const char* const kKeyWaitTrue = V::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT_TRUE;
const char* const kVolatileFalse = LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_FALSE;

class WriteSetEncryptionForeignLocalKeyFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result = FilterEncryptionCheckControllerOneButtonMode().Apply(device);
    if (!result.IsAvailable()) return result;
    result = FilterEncryptionStatus().Apply(device);
    if (!result.IsAvailable()) return result;
    if (!device->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_ENABLED, AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE))
      return Unavailable(kNotApplicable);
    if (!device->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED,
                                   AC::ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE))
      return Unavailable(kModeIsNotLocal);
    bool waiting = false, storedKeyWaiting = false;
    for (const auto& drive : FindLogicalDrives(device)) {
      if (!drive->HasAttributeAndIs(LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_KEYWAIT, kKeyWaitTrue)) continue;
      waiting = true;
      if (drive->HasAttributeAndIs(LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE, kVolatileFalse))
        storedKeyWaiting = true;
    }
    if (!waiting) return Unavailable(kNoVolumesRequireKeys);
    if (!storedKeyWaiting)
      return Unavailable(kOnlyVolatile, "Only logical drives using volatile keys are needing a foreign master key");
    result = FilterEncryptionCheckPrivilege().Apply(device, Config::kCapabilityCanImportKek);
    if (!result.IsAvailable()) return result;
    return FilterEncryptionCheckControllerLockout().Apply(device);
  }
};

}  // namespace

Core::OperationReturn WriteSetEncryptionForeignLocalKeyImport::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  if (!HasArgument(Config::ATTR_NAME_KEK_NAME)) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, Config::ATTR_NAME_KEK_NAME, result);
    return result;
  }
  std::string keyName = GetArgument(Config::ATTR_NAME_KEK_NAME);
  Encryption encryption(&controller);
  if (!encryption.IsLoginValid()) {
    result = FailureWithReason(Config::ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_TIMEOUT);
  } else {
    // A name longer than its 32-byte field is refused by the request
    // unsent, never cut (a 40-character text whose first 32 are the
    // foreign key would release that key's drives); any shorter name, even
    // empty, is the controller's to judge.
    encryption.ImportForeignLocalKey(keyName, result);
  }
  Common::SecureClear(keyName);
  return result;
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionForeignLocalKeyImport::pCapabilitiesImpl(
    Common::shared_ptr<Core::Device>) {
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  Common::shared_ptr<Core::Capability> key = StringClass(Config::ATTR_NAME_KEK_NAME, true);
  SetLengthLimits(*key, kKeyNameMinimum, EncryptionDetail::kKeyNameListedMaximum);
  AddInstance(*key, std::string(), false, false);
  root->AddChild(key);
  return root;
}

std::string WriteSetEncryptionForeignLocalKeyImport::nameImpl() const { return kOperationName; }

Common::shared_ptr<Core::Filter> WriteSetEncryptionForeignLocalKeyImport::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionForeignLocalKeyFilter());
}

}  // namespace Operations
