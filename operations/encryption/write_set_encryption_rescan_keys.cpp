#include "operations/encryption/write_set_encryption_rescan_keys.h"

#include "core/attributes/configmod_array_controller_encryption.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array_controller_encryption.h"
#include "core/attributes/storagemod_array_controller_features.h"
#include "operations/encryption/encryption.h"
#include "operations/encryption/encryption_filters.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace Config = Interface::ConfigMod::ArrayController;
namespace Ret = Interface::NIMBMod::OperationReturn;

class WriteSetEncryptionRescanKeysFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result = FilterEncryptionStatus().Apply(device);
    if (result.IsAvailable()) result = FilterEncryptionCheckControllerOneButtonMode().Apply(device);
    if (result.IsAvailable() &&
        !device->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_ENABLED, AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE)) {
      result.SetUnavailableReason(Interface::NIMBMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
    }
    if (result.IsAvailable() && !device->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED,
                                                           AC::ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE)) {
      result.SetUnavailableReason(
          Interface::ConfigMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE_IN_LOCAL_KEYMANAGER_MODE);
    }
    return result;
  }
};

}  // namespace

Core::OperationReturn WriteSetEncryptionRescanKeys::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  Encryption(&controller).RescanKeys(result);
  return result;
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionRescanKeys::pCapabilitiesImpl(
    Common::shared_ptr<Core::Device>) {
  return Common::shared_ptr<Core::Capability>(new Core::Capability());
}

std::string WriteSetEncryptionRescanKeys::nameImpl() const { return Config::OPERATION_WRITE_SET_ENCRYPTION_RESCAN_KEYS; }

Common::shared_ptr<Core::Filter> WriteSetEncryptionRescanKeys::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionRescanKeysFilter());
}

}  // namespace Operations
