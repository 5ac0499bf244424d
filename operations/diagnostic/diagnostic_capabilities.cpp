/*
 * Builds the capability tree of a text parameter: one function makes the class node, the other
 * hangs the offered values below it.
 */
#include "operations/diagnostic/diagnostic_capabilities.h"

#include "core/attributes/nimbmod_capability.h"

namespace Operations {

CapabilityHandle TextListParameter(const char* name) {
  namespace Cap = Interface::NIMBMod::Capability;
  return CapabilityHandle(new Core::CapabilityClass(
      Core::AttributeValue(name), Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_TYPE_STRING),
      Core::AttributeValue(Cap::ATTR_VALUE_CARDINALITY_SINGLE), Core::AttributeValue(Cap::ATTR_VALUE_ACTION_ABSOLUTE),
      Core::AttributeValue(Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED)));
}

CapabilityHandle AddParameterValue(const CapabilityHandle& parameter, const char* value, bool isDefault) {
  CapabilityHandle instance(new Core::CapabilityInstance(Core::AttributeValue(value), isDefault, false));
  // The parameter handle is dereferenced unchecked, so it must not be null.
  parameter->AddChild(instance);
  return instance;
}

}  // namespace Operations
