// Shared pieces of the device-type tests: a module root to hang devices
// below, device addresses built field by field, a probe operation that
// answers for one device type, and the child list of a device.

#ifndef QMVLK_SCHEMA_TESTS_DEVICE_TYPES_SUPPORT_H_
#define QMVLK_SCHEMA_TESTS_DEVICE_TYPES_SUPPORT_H_

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "common/shared_ptr.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/device.h"
#include "core/device_operation.h"
#include "core/mod_root.h"
#include "core/operation_return.h"
#include "sysmod/device_address.h"

namespace DeviceTypesTest {

typedef Common::shared_ptr<Core::Device> Handle;

inline Handle MakeRoot() { return (new Schema::ModRoot())->GetSelf(); }

// Links child below parent and returns the node that the tree holds for
// it: child itself, or the existing child it was merged into.
inline Handle Attach(const Handle& parent, const Handle& child) {
  parent->AddChild(child);
  for (Core::Device::ChildIterator it = parent->ChildrenBegin();
       it != parent->ChildrenEnd(); ++it) {
    if (child->IsEqual(it->get())) return *it;
  }
  return Handle();
}

inline std::vector<Handle> Children(const Handle& device) {
  std::vector<Handle> out;
  for (Core::Device::ChildIterator it = device->ChildrenBegin();
       it != device->ChildrenEnd(); ++it) {
    out.push_back(*it);
  }
  return out;
}

// A device address with the given fields set and every other field empty.
inline std::string Address(
    const std::vector<std::pair<std::size_t, std::string> >& fields) {
  Core::SysMod::AddressFields all;
  for (const auto& field : fields) all[field.first] = field.second;
  return Core::SysMod::JoinDeviceAddress(all);
}

inline std::string NodeOf(const std::string& address) {
  Core::SysMod::AddressFields fields;
  Core::SysMod::ParseDeviceAddress(address, fields);
  return fields[Core::SysMod::kFieldNodePath];
}

// An operation that handles exactly one device type, VisitorT's, and
// answers success after counting the visit.
template <typename VisitorT, typename DeviceT>
class Probe : public Core::DeviceOperation, public VisitorT {
 public:
  Probe() : Core::DeviceOperation(7) {}
  Core::OperationReturn visit(DeviceT& device) override {
    ++visits;
    visited = &device;
    return Core::OperationReturn(
        Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
  }
  using Core::VisitorDevice::visit;
  std::string nameImpl() const override { return "OPERATION_TEST_PROBE"; }
  unsigned int typeImpl() const override { return 0; }

  int visits = 0;
  DeviceT* visited = nullptr;
};

inline std::string StatusOf(const Core::OperationReturn& result) {
  return result.GetValueFor(Interface::NIMBMod::OperationReturn::ATTR_NAME_STATUS);
}

}  // namespace DeviceTypesTest

#endif  // QMVLK_SCHEMA_TESTS_DEVICE_TYPES_SUPPORT_H_
