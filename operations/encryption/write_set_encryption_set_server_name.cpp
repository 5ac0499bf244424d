#include "operations/encryption/write_set_encryption_set_server_name.h"

#include "core/attributes/configmod_array_controller_encryption.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "operations/encryption/encryption.h"
#include "operations/encryption/encryption_filters.h"

namespace Operations {

namespace {

namespace Config = Interface::ConfigMod::ArrayController;
namespace Cap = Interface::NIMBMod::Capability;
namespace Ret = Interface::NIMBMod::OperationReturn;

class WriteSetEncryptionSetServerNameFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    return FilterEncryptionStatus().Apply(device);
  }
};

}  // namespace

Core::OperationReturn WriteSetEncryptionSetServerName::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  if (!HasArgument(Config::ATTR_NAME_ENCRYPTION_SERVER_NAME)) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, Config::ATTR_NAME_ENCRYPTION_SERVER_NAME, result);
    return result;
  }
  Encryption(&controller).SetServerName(GetArgument(Config::ATTR_NAME_ENCRYPTION_SERVER_NAME), result);
  return result;
}

Common::shared_ptr<Core::Capability> WriteSetEncryptionSetServerName::pCapabilitiesImpl(
    Common::shared_ptr<Core::Device>) {
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  Common::shared_ptr<Core::Capability> name(new Core::CapabilityClass(
      Core::AttributeValue(Config::ATTR_NAME_ENCRYPTION_SERVER_NAME),
      Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_TYPE_STRING), Core::AttributeValue(Cap::ATTR_VALUE_CARDINALITY_SINGLE),
      Core::AttributeValue(Cap::ATTR_VALUE_ACTION_ABSOLUTE), Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_RANGE_OPEN)));
  name->SetAttribute(Core::Attribute(Cap::ATTR_NAME_MAXIMUM_VALUE, "64"));
  name->AddChild(Common::shared_ptr<Core::Capability>(
      new Core::CapabilityInstance(Core::AttributeValue(std::string()), false, false)));
  root->AddChild(name);
  return root;
}

std::string WriteSetEncryptionSetServerName::nameImpl() const { return Config::OPERATION_WRITE_SET_ENCRYPTION_SERVER_NAME; }

Common::shared_ptr<Core::Filter> WriteSetEncryptionSetServerName::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteSetEncryptionSetServerNameFilter());
}

}  // namespace Operations
