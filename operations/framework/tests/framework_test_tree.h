// Small device tree for the framework's tests: typed nodes keyed by a name,
// a controller node whose controller-command transport is scripted, and a
// node below it that forwards its controller commands to its parent.
//
//   auto controller = MakeNode<TestController>("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "c");
//   auto drive = AddNode<TestForwardingNode>(controller, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "d");
//
// Header-only: each test program includes it.

#ifndef QMVLK_OPERATIONS_FRAMEWORK_TESTS_FRAMEWORK_TEST_TREE_H_
#define QMVLK_OPERATIONS_FRAMEWORK_TESTS_FRAMEWORK_TEST_TREE_H_

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "command/bmic_command.h"
#include "command/protocol_devices.h"
#include "command/tests/fake_bmic_device.h"
#include "common/cloneable_inherit.h"
#include "common/shared_ptr.h"
#include "core/attributes/nimbmod_device.h"
#include "core/device.h"
#include "core/typed_accept.h"
#include "schema/forward_devices.h"

namespace FrameworkTest {

class TestNode;

class VisitorTestNode {
 public:
  virtual ~VisitorTestNode() = default;
  virtual Core::OperationReturn visit(TestNode& node) = 0;
};

// A device of any type text, told apart from its siblings by its key.
class TestNode : public Common::CloneableInherit<Core::DeviceComposite,
                                                 Common::shared_ptr<Core::Device>,
                                                 TestNode> {
 public:
  TestNode(const std::string& type, const std::string& key) : m_key(key) {
    SetAttribute(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE, type));
  }
  TestNode(const TestNode& other) = default;

  const std::string& key() const { return m_key; }
  void MarkDeleted() { m_deleted = true; }

  std::string MakeUniqueId() const override { return "TN:" + m_key; }
  bool IsEqual(Core::Device* other) override {
    TestNode* node = dynamic_cast<TestNode*>(other);
    return node != nullptr && node->m_key == m_key;
  }
  using Core::Device::Accept;
  Core::OperationReturn Accept(Core::VisitorDevice* visitor) override {
    return Core::TypedAccept<VisitorTestNode>(*this, visitor);
  }

 private:
  std::string m_key;
};

using qmvlk_test::FixedSense;
using ScriptedOutcome = qmvlk_test::Outcome;

// A controller whose transport answers every send with one outcome: the
// shared fake controller interface, as a node of the tree.
class TestController : public TestNode, public qmvlk_test::FakeBmicDevice {
 public:
  TestController(const std::string& type, const std::string& key) : TestNode(type, key) {
    defaultTransferSize = 512;
  }

  ScriptedOutcome outcome;

  bool Send(BmicCommand& command) override {
    // This object's own outcome, in a copy of the node too.
    answer = qmvlk_test::AnswerWith(&outcome);
    return FakeBmicDevice::Send(command);
  }
};

// A device below a controller: its controller commands climb to the parent.
class TestForwardingNode : public TestNode, public BMICForwardDevice {
 public:
  using TestNode::TestNode;
};

template <typename T>
Common::shared_ptr<T> MakeNode(const std::string& type, const std::string& key) {
  return Common::shared_ptr<T>(new T(type, key));
}

// A new node linked below parent; the handle is the one the tree holds.
template <typename T>
Common::shared_ptr<T> AddNode(const Common::shared_ptr<Core::Device>& parent,
                              const std::string& type, const std::string& key) {
  Common::shared_ptr<T> node = MakeNode<T>(type, key);
  parent->AddChild(node);
  return node;
}

}  // namespace FrameworkTest

#endif  // QMVLK_OPERATIONS_FRAMEWORK_TESTS_FRAMEWORK_TEST_TREE_H_
