// The logical side's re-enumeration predicate: its answer to each question
// for each device type, read from the device's type attribute.
#include <gtest/gtest.h>

#include <string>

#include "core/attributes/storagemod_array_controller.h"
#include "operations/framework/logical_reenumerate_predicate.h"
#include "operations/framework/tests/framework_test_tree.h"

namespace {

using FrameworkTest::TestNode;
using Handle = Common::shared_ptr<Core::Device>;

TEST(LogicalReenumeratePredicateTest, AnswersByDeviceType) {
  const std::string discoverArrays = Interface::StorageMod::ArrayController::OPERATION_DISCOVER_ARRAYS;
  const std::string otherDiscovery = "OPERATION_DISCOVER_PHYSICAL_DRIVES";
  const struct {
    const char* type;  // null: no type attribute
    bool discoverArrays, discoverOther, descend, registerWrites, prune;
  } cases[] = {
      {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER", true, false, true, true, false},
      {"ATTR_VALUE_TYPE_ARRAY", true, true, true, true, true},
      {"ATTR_VALUE_TYPE_LOGICAL_DRIVE", true, true, true, true, true},
      {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE", false, false, false, false, false},
      {"ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", false, false, false, false, false},
      {nullptr, false, false, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type != nullptr ? c.type : "no type");
    Handle device(new TestNode(c.type != nullptr ? c.type : "", "d"));
    if (c.type == nullptr) device->RemoveAttribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE);
    Operations::LogicalReenumeratePredicate predicate;
    EXPECT_EQ(c.discoverArrays, predicate.ShouldDiscover(device, discoverArrays));
    EXPECT_EQ(c.discoverOther, predicate.ShouldDiscover(device, otherDiscovery));
    // The flag of the walk does not matter.
    EXPECT_EQ(c.descend, predicate.ShouldDescend(device, true));
    EXPECT_EQ(c.descend, predicate.ShouldDescend(device, false));
    EXPECT_EQ(c.registerWrites, predicate.ShouldRegisterWriteOperation(device, "OPERATION_WRITE_ANYTHING"));
    EXPECT_EQ(c.prune, predicate.ShouldMarkChildrenStale(device));
    // The base's answers stand for the other questions.
    EXPECT_TRUE(predicate.ShouldAssociate(device, "OPERATION_ASSOCIATION_ANYTHING"));
    EXPECT_TRUE(predicate.ShouldRead(device, "OPERATION_READ_ANYTHING"));
    EXPECT_FALSE(predicate.ShouldDeferWriteOperations());
  }
}

}  // namespace
