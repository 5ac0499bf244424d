// The capability nodes of the controller setting writes: one parameter
// (single, absolute) of a given instance type and range, and one offered
// value with its default and current marks.

#ifndef QMVLK_OPERATIONS_CONFIG_PARAMETER_CAPABILITIES_H_
#define QMVLK_OPERATIONS_CONFIG_PARAMETER_CAPABILITIES_H_

#include <string>

#include "core/attributes/nimbmod_capability.h"
#include "core/capability.h"

namespace Operations::ParameterCapabilities {

using Handle = Common::shared_ptr<Core::Capability>;

inline Handle Parameter(const char* name, const char* instanceType, const char* range) {
  namespace Cap = Interface::NIMBMod::Capability;
  return Handle(new Core::CapabilityClass(Core::AttributeValue(name), Core::AttributeValue(instanceType),
                                          Core::AttributeValue(Cap::ATTR_VALUE_CARDINALITY_SINGLE),
                                          Core::AttributeValue(Cap::ATTR_VALUE_ACTION_ABSOLUTE),
                                          Core::AttributeValue(range)));
}

// A closed list of texts.
inline Handle ListParameter(const char* name) {
  namespace Cap = Interface::NIMBMod::Capability;
  return Parameter(name, Cap::ATTR_VALUE_INSTANCE_TYPE_STRING, Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED);
}

inline void AddValue(const Handle& parameter, const std::string& value, bool isDefault, bool isCurrent) {
  parameter->AddChild(Handle(new Core::CapabilityInstance(Core::AttributeValue(value), isDefault, isCurrent)));
}

// The range of an open parameter.
inline void SetLimits(const Handle& parameter, const std::string& minimum, const std::string& maximum) {
  namespace Cap = Interface::NIMBMod::Capability;
  parameter->SetAttribute(Core::Attribute(Cap::ATTR_NAME_MAXIMUM_VALUE, Core::AttributeValue(maximum)));
  parameter->SetAttribute(Core::Attribute(Cap::ATTR_NAME_MINIMUM_VALUE, Core::AttributeValue(minimum)));
}

// The current text and the default text: one value marked both when they
// are equal, else the current value, then the default.
inline void AddCurrentAndDefault(const Handle& parameter, const std::string& current, const std::string& byDefault) {
  if (current == byDefault) {
    AddValue(parameter, current, true, true);
    return;
  }
  AddValue(parameter, current, false, true);
  AddValue(parameter, byDefault, true, false);
}

}  // namespace Operations::ParameterCapabilities

#endif  // QMVLK_OPERATIONS_CONFIG_PARAMETER_CAPABILITIES_H_
