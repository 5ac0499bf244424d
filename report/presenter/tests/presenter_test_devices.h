// Devices made by hand for the presenter's tests: a node of any type with
// the attributes a case names, optionally below a parent. Nothing is
// discovered or sent; the presenter reads attributes and parents only.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "core/attributes/nimbmod_device.h"
#include "core/mod_root.h"
#include "sal/tests/sal_test_tree.h"

namespace presenter_test {

using Handle = Common::shared_ptr<Core::Device>;
using Attributes = std::initializer_list<std::pair<const char*, const char*>>;

// A module root of its own, so that the devices below it know their parents.
inline Handle Root() { return (new Schema::ModRoot())->GetSelf(); }

inline Handle Make(const std::string& type, Attributes attributes, const Handle& parent = Handle()) {
  static int next = 0;
  std::string id = "n";
  id += std::to_string(++next);
  Handle device(new SalTest::Node(type, id));
  if (type.empty()) device->RemoveAttribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE);
  for (const auto& attribute : attributes) device->SetAttribute(Core::Attribute(attribute.first, attribute.second));
  if (parent) parent->AddChild(device);
  return device;
}

}  // namespace presenter_test
