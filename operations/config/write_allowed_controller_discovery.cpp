#include "operations/config/write_allowed_controller_discovery.h"

#include <vector>

#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller_maintenance.h"
#include "core/attributes/storagemod_mod_root.h"
#include "core/controller_identity_table.h"
#include "sysmod/controller_discovery_mask.h"

namespace Operations {

namespace {

namespace Root = Interface::StorageMod::ModRoot;
namespace Cap = Interface::NIMBMod::Capability;

Common::shared_ptr<Core::Capability> StringParameter(const char* name,
                                                     const char* cardinality) {
  return Common::shared_ptr<Core::Capability>(new Core::CapabilityClass(
      Core::AttributeValue(name),
      Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_TYPE_STRING),
      Core::AttributeValue(cardinality),
      Core::AttributeValue(Cap::ATTR_VALUE_ACTION_ABSOLUTE),
      Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
}

void AddInstance(Core::Capability& parameter, const std::string& value,
                 bool isDefault, bool isCurrent) {
  parameter.AddChild(Common::shared_ptr<Core::Capability>(
      new Core::CapabilityInstance(Core::AttributeValue(value), isDefault,
                                   isCurrent)));
}

}  // namespace

Core::OperationReturn WriteAllowedControllerDiscovery::visit(Schema::ModRoot&) {
  std::vector<std::string> names;
  for (ArgumentIterator it = ArgumentsBegin(); it != ArgumentsEnd(); ++it) {
    if (it->first == ACTION_EXPLICIT &&
        it->second.first ==
            Interface::StorageMod::ArrayController::ATTR_NAME_CONTROLLER_NAME) {
      names.push_back(it->second.second.GetText());
    }
  }
  Core::SysMod::SetControllerDiscoveryMask(GetArgument(Root::ATTR_NAME_MASK_TYPE),
                                           names);
  return Core::OperationReturn(
      Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
}

Common::shared_ptr<Core::Capability>
WriteAllowedControllerDiscovery::pCapabilitiesImpl(
    Common::shared_ptr<Core::Device>) {
  // Fills the identity tables, as a first lookup does.
  LookupControllerIdentity(std::string(), std::string());

  Common::shared_ptr<Core::Capability> root(new Core::Capability());

  Common::shared_ptr<Core::Capability> type =
      StringParameter(Root::ATTR_NAME_MASK_TYPE, Cap::ATTR_VALUE_CARDINALITY_SINGLE);
  const bool enabled = Core::SysMod::GetControllerDiscoveryMaskType() ==
                       Root::ATTR_VALUE_MASK_TYPE_ENABLED;
  AddInstance(*type, Root::ATTR_VALUE_MASK_TYPE_DISABLED, true, !enabled);
  AddInstance(*type, Root::ATTR_VALUE_MASK_TYPE_ENABLED, false, enabled);
  root->AddChild(type);

  Common::shared_ptr<Core::Capability> names = StringParameter(
      Interface::StorageMod::ArrayController::ATTR_NAME_CONTROLLER_NAME,
      Cap::ATTR_VALUE_CARDINALITY_MULTIPLE);
  for (const std::string& name : Core::SysMod::BoardIdTableControllerNames()) {
    AddInstance(*names, name, false,
                Core::SysMod::IsInControllerDiscoveryMask(name));
  }
  for (const Core::SysMod::PciControllerIdentity* row =
           Core::SysMod::PciControllerIdentityTable();
       row->boardIdHigh != 0; ++row) {
    AddInstance(*names, row->controllerName, false, false);
  }
  root->AddChild(names);
  return root;
}

std::string WriteAllowedControllerDiscovery::nameImpl() const {
  return Root::OPERATION_WRITE_ALLOWED_CONTROLLER_DISCOVERY;
}

}  // namespace Operations
