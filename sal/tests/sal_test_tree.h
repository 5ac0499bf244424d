// A small device tree for the application layer's tests: a module root
// with nodes of any type text below it, and operations that record each
// run ("name@unique id" plus the arguments) in one journal.
//
//   SalTest::Tree tree;                       // root, registries emptied
//   auto c = tree.Add(tree.root, AC_TYPE, "c0");
//   SalTest::AddOperation("OPERATION_WRITE_DEVICE_BLINK", KIND_WRITE);
//
// A node's discovery publishes again what Script() lists under its unique
// id; nodes are not rediscoverable, so a re-enumeration keeps them. An
// operation is refused on a node whose ATTR_NAME_TEST_REFUSE lists its
// name.
//
// Header-only: each test program includes it.

#ifndef QMVLK_SAL_TESTS_SAL_TEST_TREE_H_
#define QMVLK_SAL_TESTS_SAL_TEST_TREE_H_

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "common/cloneable_inherit.h"
#include "core/attributes/nimbmod_device.h"
#include "core/device.h"
#include "core/filter.h"
#include "core/mod_root.h"
#include "core/operation_registry.h"
#include "core/typed_accept.h"

namespace SalTest {

inline const char* const ATTR_NAME_TEST_REFUSE = "ATTR_NAME_TEST_REFUSE";
inline const char* const ATTR_VALUE_UNAVAILABLE_REASON_TEST = "ATTR_VALUE_UNAVAILABLE_REASON_TEST";

class Node;

class VisitorNode {
 public:
  virtual ~VisitorNode() = default;
  virtual Core::OperationReturn visit(Node& node) = 0;
};

class Node : public Common::CloneableInherit<Core::DeviceComposite, Common::shared_ptr<Core::Device>, Node>,
             public DeviceOperationRegistry<Node> {
 public:
  Node(const std::string& type, const std::string& key) : m_key(key) {
    SetAttribute(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE, type));
  }
  Node(const Node& other) = default;

  std::string MakeUniqueId() const override { return "TN:" + m_key; }
  bool IsEqual(Core::Device* other) override {
    Node* node = dynamic_cast<Node*>(other);
    return node != nullptr && node->m_key == m_key;
  }
  bool IsRediscoverable() override { return false; }
  // As a device removed from the tree is marked.
  void MarkDeleted() { m_deleted = true; }
  using Core::Device::Accept;
  Core::OperationReturn Accept(Core::VisitorDevice* visitor) override {
    return Core::TypedAccept<VisitorNode>(*this, visitor);
  }

 private:
  std::string m_key;
};

inline std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

// Unique id -> (type, key) of the children its discovery publishes.
inline std::map<std::string, std::vector<std::pair<std::string, std::string> > >& Script() {
  static std::map<std::string, std::vector<std::pair<std::string, std::string> > > script;
  return script;
}

// The journal's entries that start with prefix, joined by " | ".
inline std::string Runs(const std::string& prefix) {
  std::string out;
  for (const std::string& entry : Journal()) {
    if (entry.compare(0, prefix.size(), prefix) != 0) continue;
    if (!out.empty()) out += " | ";
    out += entry;
  }
  return out;
}

class RecordOp : public Core::DeviceOperation, public VisitorNode, public Schema::VisitorModRoot {
 public:
  RecordOp(const std::string& name, unsigned int kind) : Core::DeviceOperation(kMaskDefault), m_name(name), m_kind(kind) {}
  std::string nameImpl() const override { return m_name; }
  unsigned int typeImpl() const override { return m_kind; }

  Core::OperationReturn visit(Node& node) override { return Run(node); }
  Core::OperationReturn visit(Schema::ModRoot& root) override { return Run(root); }
  using Core::VisitorDevice::visit;

  class RefuseFilter : public Core::Filter {
   public:
    explicit RefuseFilter(const std::string& name) : m_name(name) {}
    Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
      Core::FilterReturn verdict;
      if (device && device->GetValueFor(ATTR_NAME_TEST_REFUSE).find(m_name) != std::string::npos) {
        verdict.SetUnavailableReason(ATTR_VALUE_UNAVAILABLE_REASON_TEST);
      }
      return verdict;
    }

   private:
    std::string m_name;
  };
  Common::shared_ptr<Core::Filter> pFilterImpl() const override {
    return Common::shared_ptr<Core::Filter>(new RefuseFilter(m_name));
  }

 private:
  Core::OperationReturn Run(Core::Device& device) {
    if (m_kind == KIND_DISCOVER) {
      for (const auto& child : Script()[device.GetUniqueId()]) {
        device.AddChild(Common::shared_ptr<Core::Device>(new Node(child.first, child.second)));
      }
      return Core::OperationReturn();
    }
    std::string entry = m_name + "@" + device.GetUniqueId();
    for (auto it = ArgumentsBegin(); it != ArgumentsEnd(); ++it) {
      entry += " " + it->second.first + "=" + it->second.second.GetText();
    }
    Journal().push_back(entry);
    return Core::OperationReturn();
  }

  std::string m_name;
  unsigned int m_kind;
};

// Registers a recording operation for every test node and the root.
inline void AddOperation(const std::string& name, unsigned int kind) {
  Common::shared_ptr<Core::DeviceOperation> op(new RecordOp(name, kind));
  DeviceOperationRegistry<Node>::sm_operations.push_back(op);
  DeviceOperationRegistry<Schema::ModRoot>::sm_operations.push_back(op);
}

inline Common::shared_ptr<Core::Device> Add(const Common::shared_ptr<Core::Device>& parent, const std::string& type,
                                            const std::string& key) {
  Common::shared_ptr<Core::Device> node(new Node(type, key));
  parent->AddChild(node);
  node->Refresh();
  return node;
}

}  // namespace SalTest

#endif  // QMVLK_SAL_TESTS_SAL_TEST_TREE_H_
