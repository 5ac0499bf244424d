// Builders for small in-memory device trees in the cli tests: devices of
// any type with the attributes given, children and associations.
//
//   using namespace DeviceTree;
//   Handle controller = Add(root, Make("C1", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", {{"ATTR_NAME_SLOT", "1"}}));
//   Associate(drive, "ATTR_NAME_ASSOCIATION_ARRAY", array);
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/device_association.h"
#include "core/tests/test_schema.h"

namespace DeviceTree {

using Handle = Common::shared_ptr<Core::Device>;
using Attributes = std::vector<std::pair<std::string, std::string>>;

// A device that a re-enumeration leaves in place (nothing rediscovers it).
class Node : public TestSchema::Controller {
 public:
  using TestSchema::Controller::Controller;
  bool IsRediscoverable() override { return false; }
};

// A Device (Node unless named) with the given id and type, no slot, and
// the attributes given; with uniqueId, its id is also its unique id (set
// before the attributes, which may override it).
template <class Device = Node>
Handle Make(const std::string& id, const std::string& type, const Attributes& attributes = {},
            bool uniqueId = false) {
  Handle device(new Device(id));
  device->RemoveAttribute("ATTR_NAME_SLOT");
  device->SetAttribute(Core::Attribute("ATTR_NAME_TYPE", type));
  if (uniqueId) device->SetAttribute(Core::Attribute("ATTR_NAME_UNIQUE_ID", id));
  for (const auto& [name, value] : attributes) device->SetAttribute(Core::Attribute(name, value));
  return device;
}

// Makes child a child of parent and returns it.
inline Handle Add(const Handle& parent, const Handle& child) {
  parent->AddChild(child);
  return child;
}

// Appends to from's association name (made when missing: a device keeps
// no empty association, so the first member comes with it).
inline void Associate(const Handle& from, const std::string& name, const Handle& to) {
  Common::shared_ptr<Core::DeviceAssociation> association = from->GetAssociation(name);
  if (association) {
    association->AddDevice(to);
    return;
  }
  association = Common::shared_ptr<Core::DeviceAssociation>(new Core::DeviceAssociation(name));
  association->AddDevice(to);
  from->AddAssociation(association);
}

// The lines, each ended by a newline.
inline std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace DeviceTree
