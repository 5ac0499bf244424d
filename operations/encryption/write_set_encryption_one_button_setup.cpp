/*
 * Runs the automatic encryption set-up of a controller as one operation and decides where it may
 * be offered. The filter judges the device, the capability tree shows whether the encode choice
 * applies, and visit hands the request to RunAutomaticSetup and returns its result unchanged. The
 * tree and visit are tied by the name of the encode argument, so both must use the same one.
 */
#include "operations/encryption/write_set_encryption_one_button_setup.h"

#include "core/attributes/configmod_array_controller_encryption.h"
#include "core/attributes/encryption_setup.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_encryption.h"
#include "operations/encryption/encryption_auto_setup.h"
#include "operations/encryption/encryption_filters.h"
#include "operations/encryption/encryption_operation_parts.h"
#include "operations/framework/controller_status_filters.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace Config = Interface::ConfigMod::ArrayController;
namespace Reason = Interface::ConfigMod::UnavailableOperationReason;

// The first refusal ends the checks and is returned with its own reason. A controller whose
// crypto-officer password is set is therefore refused as already enabled, and its lockout state is
// not looked at.
class WriteSetEncryptionOneButtonSetupFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result = FilterEncryptionStatus().Apply(device);
    if (!result.IsAvailable()) return result;
    if (device->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET,
                                  AC::ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_TRUE)) {
      Core::FilterReturn refused;
      refused.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_ENABLED);
      return refused;
    }
    return FilterEncryptionCheckControllerLockout().Apply(device);
  }
};

}  // namespace

Core::OperationReturn WriteSetEncryptionOneButtonSetup::visit(Schema::ArrayController& controller) {
  const bool encodeGiven = HasArgument(Config::ATTR_NAME_ENCRYPTION_ENCODE_DATA);
  // encodeGiven travels with the text so that an absent argument, passed as an empty string, can
  // be told from one that was given with empty text.
  return RunAutomaticSetup(controller, encodeGiven,
                           encodeGiven ? GetArgument(Config::ATTR_NAME_ENCRYPTION_ENCODE_DATA) : std::string());
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionOneButtonSetup::pCapabilitiesImpl(
    Common::shared_ptr<Core::Device> device) {
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  // Either condition alone leaves the root bare. The set-up can still be requested then, because
  // visit treats the encode argument as optional.
  if (FindEncodableLogicalDrives(device).empty() ||
      device->HasAttributeAndIs(AC::ATTR_NAME_ADAPTER_TYPE, AC::ATTR_VALUE_ADAPTER_TYPE_DUNMOOR_HBA))
    return root;
  Common::shared_ptr<Core::Capability> encode =
      EncryptionDetail::StringClass(Config::ATTR_NAME_ENCRYPTION_ENCODE_DATA, false);
  EncryptionDetail::AddInstance(*encode, Config::ATTR_VALUE_ENCRYPTION_ENCODE_DATA_TRUE, true, false);
  EncryptionDetail::AddInstance(*encode, Config::ATTR_VALUE_ENCRYPTION_ENCODE_DATA_FALSE, false, false);
  root->AddChild(encode);
  return root;
}

std::string WriteSetEncryptionOneButtonSetup::nameImpl() const {
  return Config::OPERATION_WRITE_SET_ENCRYPTION_ONE_BUTTON_SETUP;
}

Common::shared_ptr<Core::Filter> WriteSetEncryptionOneButtonSetup::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionOneButtonSetupFilter());
}

}  // namespace Operations
