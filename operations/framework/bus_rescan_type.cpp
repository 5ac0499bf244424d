#include "operations/framework/bus_rescan_type.h"

#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_mod_root.h"
#include "core/operation_return.h"

namespace Operations {

namespace {

namespace Root = Interface::StorageMod::ModRoot;
namespace Cap = Interface::NIMBMod::Capability;
namespace Ret = Interface::NIMBMod::OperationReturn;

struct RescanType {
  const char* value;
  bool busRescan;
  bool discoveryRescan;
  bool isDefault;
};

// In the order the capability list offers them.
const RescanType kTypes[] = {
    {Root::ATTR_VALUE_BUS_RESCAN_TYPE_ALL_DISABLED, false, false, false},
    {Root::ATTR_VALUE_BUS_RESCAN_TYPE_ALL_ENABLED, true, true, true},
    {Root::ATTR_VALUE_BUS_RESCAN_TYPE_DISCOVERY_DISABLED, true, false, false},
};

}  // namespace

Core::OperationReturn WriteBusRescanType::visit(Schema::ModRoot&) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  if (!HasArgument(Root::ATTR_NAME_BUS_RESCAN_TYPE)) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, Root::ATTR_NAME_BUS_RESCAN_TYPE, result);
    return result;
  }
  const std::string value = GetArgument(Root::ATTR_NAME_BUS_RESCAN_TYPE);
  for (const RescanType& type : kTypes) {
    if (value != type.value) continue;
    SetRescanFlags(type.busRescan, type.discoveryRescan);
    return result;
  }
  SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Root::ATTR_NAME_BUS_RESCAN_TYPE, result);
  return result;
}

Common::shared_ptr<Core::Capability> WriteBusRescanType::pCapabilitiesImpl(Common::shared_ptr<Core::Device>) {
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  Common::shared_ptr<Core::Capability> parameter(new Core::CapabilityClass(
      Core::AttributeValue(Root::ATTR_NAME_BUS_RESCAN_TYPE), Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_TYPE_STRING),
      Core::AttributeValue(Cap::ATTR_VALUE_CARDINALITY_SINGLE), Core::AttributeValue(Cap::ATTR_VALUE_ACTION_ABSOLUTE),
      Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
  for (const RescanType& type : kTypes) {
    const bool current = sm_busRescanEnabled == type.busRescan && sm_discoveryRescanEnabled == type.discoveryRescan;
    parameter->AddChild(Common::shared_ptr<Core::Capability>(
        new Core::CapabilityInstance(Core::AttributeValue(type.value), type.isDefault, current)));
  }
  root->AddChild(parameter);
  return root;
}

std::string WriteBusRescanType::nameImpl() const { return Root::OPERATION_WRITE_BUS_RESCAN_TYPE; }

}  // namespace Operations
