// Operations and devices for the in-memory trees of the show tests: a read
// or discovery that counts its runs, and a device whose re-enumeration runs
// the operations registered on it, as a device of the real schema runs
// those of its type.
#pragma once

#include <string>
#include <utility>

#include "cli/tests/device_tree_fixture.h"
#include "core/operation_registry.h"
#include "core/operation_return.h"
#include "core/tests/test_schema.h"

namespace FakeOperations {

using DeviceTree::Attributes;
using DeviceTree::Handle;

// Publishes its attributes on the device and answers success, or fails
// without publishing. A discovery (KIND_DISCOVER) also adds the device it
// finds as a child. The mask says in which passes re-enumeration runs it
// (0: only when performed by name).
class FakeRead : public TestSchema::TestOperation, public TestSchema::VisitorController {
 public:
  FakeRead(const char* name, bool succeed, Attributes published, unsigned int kind = Core::DeviceOperation::KIND_READ,
           uint32_t mask = 0, Handle found = Handle())
      : TestSchema::TestOperation(name, kind, mask),
        m_succeed(succeed),
        m_published(std::move(published)),
        m_found(std::move(found)) {}
  Core::OperationReturn visit(TestSchema::Controller& device) override {
    ++runs;
    if (!m_succeed) return Core::OperationReturn(TestSchema::Status::ATTR_VALUE_STATUS_FAILURE);
    for (const auto& [name, value] : m_published) device.SetAttribute(Core::Attribute(name, value));
    if (m_found) device.AddChild(m_found);
    return Core::OperationReturn(TestSchema::Status::ATTR_VALUE_STATUS_SUCCESS);
  }
  using Core::VisitorDevice::visit;

 private:
  bool m_succeed;
  Attributes m_published;
  Handle m_found;
};

// A device that stays through a re-enumeration of its parent and whose own
// re-enumeration lists and runs the operations registered on it.
class RegistryNode : public DeviceTree::Node, public Core::OperationRegistry {
 public:
  explicit RegistryNode(const std::string& id) : DeviceTree::Node(id) {}
  Core::OperationRegistry::Iterator RegistryBegin() override { return m_registered.begin(); }
  Core::OperationRegistry::Iterator RegistryEnd() override { return m_registered.end(); }
  void RegisterOperation(Common::shared_ptr<Core::DeviceOperation> op) override { m_registered.push_back(op); }

 private:
  Core::OperationRegistry::OperationList m_registered;
};

// Offers op on device now (as its last re-enumeration would have left it)
// and, for a RegistryNode, on every re-enumeration of it.
// The caller may keep held to read the operation after a refresh of the
// device has let go of it.
inline void Offer(const Handle& device, const Common::shared_ptr<Core::DeviceOperation>& held) {
  static_cast<TestSchema::Controller&>(*device).ListOperation(held);
  if (auto* registry = dynamic_cast<RegistryNode*>(device.get())) registry->RegisterOperation(held);
}

inline FakeRead* Offer(const Handle& device, FakeRead* op) {
  Offer(device, Common::shared_ptr<Core::DeviceOperation>(op));
  return op;
}

}  // namespace FakeOperations
