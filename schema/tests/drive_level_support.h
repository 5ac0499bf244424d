// Shared pieces of the drive- and enclosure-level device tests: device
// addresses built field by field, controllers to hang devices below, and
// the child lookup after a rediscovery.

#ifndef QMVLK_SCHEMA_TESTS_DRIVE_LEVEL_SUPPORT_H_
#define QMVLK_SCHEMA_TESTS_DRIVE_LEVEL_SUPPORT_H_

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "common/shared_ptr.h"
#include "core/device.h"
#include "core/mod_root.h"
#include "schema/array_controller.h"
#include "sysmod/device_address.h"

namespace DriveLevelTest {

typedef Common::shared_ptr<Core::Device> Handle;

// A device address with the given fields set and every other field empty.
inline std::string Address(
    const std::vector<std::pair<std::size_t, std::string> >& fields) {
  Core::SysMod::AddressFields all;
  for (const auto& field : fields) all[field.first] = field.second;
  return Core::SysMod::JoinDeviceAddress(all);
}

// A drive address that differs from others in its device node and its
// protocol address.
inline std::string DriveAddress(const std::string& node,
                                const std::string& protocolAddress = "") {
  return Address({{Core::SysMod::kFieldAdapterKey, "qmra0"},
                  {Core::SysMod::kFieldNodePath, node},
                  {Core::SysMod::kFieldProtocolAddress, protocolAddress}});
}

inline Handle Controller(const std::string& key) {
  return Handle(new Schema::ArrayController(DriveAddress("/dev/qmra0"), 32,
                                            128, key));
}

// A controller below a module root, as discovery places it: a device finds
// its parent through the parent's own holder, which only a linked
// controller has.
struct ControllerTree {
  explicit ControllerTree(const std::string& key)
      : root((new Schema::ModRoot())->GetSelf()), controller(Controller(key)) {
    root->AddChild(controller);
  }
  Handle root;
  Handle controller;
};

inline std::size_t ChildCount(const Handle& parent) {
  std::size_t count = 0;
  for (Core::Device::ChildIterator it = parent->ChildrenBegin();
       it != parent->ChildrenEnd(); ++it) {
    ++count;
  }
  return count;
}

inline Handle FirstChild(const Handle& parent) {
  return parent->ChildrenBegin() == parent->ChildrenEnd()
             ? Handle()
             : *parent->ChildrenBegin();
}

}  // namespace DriveLevelTest

#endif  // QMVLK_SCHEMA_TESTS_DRIVE_LEVEL_SUPPORT_H_
