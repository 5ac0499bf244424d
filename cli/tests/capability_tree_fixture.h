// Small capability trees and a device that offers operations publishing
// them, for the facade's query, listing and validation tests.
#ifndef QMVLK_CLI_TESTS_CAPABILITY_TREE_FIXTURE_H_
#define QMVLK_CLI_TESTS_CAPABILITY_TREE_FIXTURE_H_

#include <initializer_list>
#include <map>
#include <string>
#include <utility>

#include "core/attributes/nimbmod_capability.h"
#include "core/capability.h"
#include "core/tests/test_schema.h"

namespace CapabilityTrees {

namespace Cap = Interface::NIMBMod::Capability;
typedef Common::shared_ptr<Core::Capability> Node;
typedef Common::shared_ptr<Core::Device> Handle;

// Closed by default, meaning its values are the instances added under it; Range passes true to get
// an open class.
inline Node Class(const std::string& attributeName, bool open = false) {
  return Node(new Core::CapabilityClass(attributeName, Cap::ATTR_VALUE_INSTANCE_TYPE_STRING,
                                        Cap::ATTR_VALUE_CARDINALITY_SINGLE, Cap::ATTR_VALUE_ACTION_ABSOLUTE,
                                        open ? Cap::ATTR_VALUE_INSTANCE_RANGE_OPEN
                                             : Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED));
}

inline Node Instance(const std::string& value, bool isDefault = false, bool isCurrent = false) {
  return Node(new Core::CapabilityInstance(value, isDefault, isCurrent));
}

// Adds the children in list order to the node passed in, not to a copy, and returns that same
// pointer so calls can nest. The node must not be null.
inline Node With(Node node, std::initializer_list<Node> children) {
  for (const Node& child : children) node->AddChild(child);
  return node;
}

// Changes the given node in place, so callers such as Range may ignore the returned pointer.
inline Node Set(Node node, const std::string& name, const std::string& value) {
  node->SetAttribute(Core::Attribute(name, value));
  return node;
}

// Range("X", "0", "100") gives an open class X with both limits as attributes and a single
// instance "0". The limits are not compared with each other.
inline Node Range(const std::string& attributeName, const std::string& minimum, const std::string& maximum) {
  Node range = Class(attributeName, true);
  Set(range, Cap::ATTR_NAME_MINIMUM_VALUE, minimum);
  Set(range, Cap::ATTR_NAME_MAXIMUM_VALUE, maximum);
  range->AddChild(Instance(minimum));
  return range;
}

inline Node Root(std::initializer_list<Node> classes) { return With(Node(new Core::Capability()), classes); }

// An operation that publishes a copy of one tree.
class TreeOperation : public TestSchema::TestOperation {
 public:
  TreeOperation(const char* name, const Node& tree)
      : TestOperation(name, KIND_WRITE, kMaskOnDemand), m_tree(tree) {}
  // Copies on each call, so a caller that alters its result leaves m_tree as it was. A null tree
  // is published as a null Node.
  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device>) override {
    return m_tree ? m_tree->CopyTree() : Node();
  }

 private:
  Node m_tree;
};

// A device of a given type that offers the operations handed to Offer;
// its unique id is "TC:" and id (siblings need ids of their own).
class OfferingDevice : public TestSchema::Controller {
 public:
  explicit OfferingDevice(const std::string& type, const std::string& id = "1") : Controller(id) {
    // These run after the base constructor, so a slot or controller name it set does not remain.
    RemoveAttribute("ATTR_NAME_SLOT");
    RemoveAttribute("ATTR_NAME_CONTROLLER_NAME");
    SetAttribute(Core::Attribute("ATTR_NAME_TYPE", type));
  }
  // Offering a name again replaces its earlier operation. A null tree still counts as offered:
  // HasOperation is true, but the operation publishes nothing.
  void Offer(const char* name, const Node& tree) {
    m_offered[name] = Common::shared_ptr<Core::DeviceOperation>(new TreeOperation(name, tree));
  }
  bool HasOperation(const std::string& name) override { return m_offered.count(name) != 0; }
  Common::shared_ptr<Core::DeviceOperation> GetOperation(const std::string& name) override {
    // Uses find because operator[] would insert a null entry for an unknown name, and HasOperation
    // would then report it as offered.
    auto it = m_offered.find(name);
    return it == m_offered.end() ? Common::shared_ptr<Core::DeviceOperation>() : it->second;
  }

 private:
  std::map<std::string, Common::shared_ptr<Core::DeviceOperation> > m_offered;
};

}  // namespace CapabilityTrees

#endif  // QMVLK_CLI_TESTS_CAPABILITY_TREE_FIXTURE_H_
