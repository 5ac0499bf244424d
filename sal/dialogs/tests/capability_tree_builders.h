// Small capability trees built by hand for the control-builder tests, and
// a control's properties as text to compare.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/capability.h"
#include "sal/dialogs/operation_records.h"

namespace capability_test {

typedef Common::shared_ptr<Core::Capability> Node;
typedef std::vector<std::pair<std::string, std::string> > Props;

inline Node Root() { return Node(new Core::Capability()); }

// A settable parameter below parent, with attributes of its own.
inline Node Parameter(const Node& parent, const char* name, const char* type, const char* cardinality,
                      const char* range, const Props& attributes = {}) {
  Node node(new Core::CapabilityClass(std::string(name), std::string(type), std::string(cardinality),
                                      std::string("ATTR_VALUE_ACTION_SET"), std::string(range)));
  for (const auto& a : attributes) static_cast<Core::AttributeSource&>(*node).SetAttribute(Core::Attribute(a.first, a.second));
  parent->AddChild(node);
  return node;
}

inline Node Value(const Node& parameter, const std::string& value, bool isDefault = false, bool isCurrent = false) {
  Node node(new Core::CapabilityInstance(value, isDefault, isCurrent));
  parameter->AddChild(node);
  return node;
}

// One "name=value" line a property.
inline std::string Properties(const VLKSAL::OperationControl& control) {
  std::string out;
  for (auto it = control.m_Properties.begin(); it != control.m_Properties.end(); ++it)
    out += it->first + "=" + it->second + "\n";
  return out;
}

}  // namespace capability_test
