#include "operations/framework/device_lookup.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "operations/framework/tests/framework_test_tree.h"

namespace {

using FrameworkTest::AddNode;
using FrameworkTest::TestNode;
using NodePtr = Common::shared_ptr<TestNode>;

const char kRoot[] = "ATTR_VALUE_TYPE_MOD_ROOT";
const char kController[] = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";
const char kFailed[] = "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER";
const char kHba[] = "ATTR_VALUE_TYPE_HBA";
const char kArray[] = "ATTR_VALUE_TYPE_ARRAY";
const char kLogical[] = "ATTR_VALUE_TYPE_LOGICAL_DRIVE";
const char kPhysical[] = "ATTR_VALUE_TYPE_PHYSICAL_DRIVE";

std::string KeyOf(const Common::shared_ptr<Core::Device>& device) {
  if (!device) return "";
  TestNode* node = dynamic_cast<TestNode*>(device.get());
  return node != nullptr ? node->key() : "?";
}

std::vector<std::string> Keys(const Operations::DeviceList& list) {
  std::vector<std::string> keys;
  for (auto it = list.begin(); it != list.end(); ++it) keys.push_back(KeyOf(*it));
  return keys;
}

// root
//   ac (controller)
//     a1 (array): ld1, ld2
//     a2 (array): ld3
//     ld0 (logical drive straight below the controller)
//   hba: pd (physical drive)
//   fac (failed controller): fld (logical drive)
//   hba2: ac2 (a controller below an adapter)
class DeviceLookupTest : public ::testing::Test {
 protected:
  NodePtr root = FrameworkTest::MakeNode<TestNode>(kRoot, "root");
  NodePtr ac = AddNode<TestNode>(root, kController, "ac");
  NodePtr a1 = AddNode<TestNode>(ac, kArray, "a1");
  NodePtr ld1 = AddNode<TestNode>(a1, kLogical, "ld1");
  NodePtr ld2 = AddNode<TestNode>(a1, kLogical, "ld2");
  NodePtr a2 = AddNode<TestNode>(ac, kArray, "a2");
  NodePtr ld3 = AddNode<TestNode>(a2, kLogical, "ld3");
  NodePtr ld0 = AddNode<TestNode>(ac, kLogical, "ld0");
  NodePtr hba = AddNode<TestNode>(root, kHba, "hba");
  NodePtr pd = AddNode<TestNode>(hba, kPhysical, "pd");
  NodePtr fac = AddNode<TestNode>(root, kFailed, "fac");
  NodePtr fld = AddNode<TestNode>(fac, kLogical, "fld");
  NodePtr hba2 = AddNode<TestNode>(root, kHba, "hba2");
  NodePtr ac2 = AddNode<TestNode>(hba2, kController, "ac2");
};

TEST_F(DeviceLookupTest, DownwardLookupsKeepTreeOrder) {
  EXPECT_EQ((std::vector<std::string>{"ld1", "ld2", "ld3", "ld0", "fld"}),
            Keys(Operations::FindLogicalDrives(root)));
  EXPECT_EQ((std::vector<std::string>{"ld1", "ld2", "ld3", "ld0"}),
            Keys(Operations::FindLogicalDrives(ac)));
  EXPECT_EQ((std::vector<std::string>{"a1", "a2"}), Keys(Operations::FindArrays(root)));
  // A device that is of the type itself is the whole answer.
  EXPECT_EQ((std::vector<std::string>{"ld2"}), Keys(Operations::FindLogicalDrives(ld2)));
  EXPECT_TRUE(Operations::FindArrays(hba).empty());
  EXPECT_TRUE(Operations::FindArrays(Common::shared_ptr<Core::Device>()).empty());
}

TEST_F(DeviceLookupTest, OwningControllerByKind) {
  const struct {
    NodePtr* from;
    const char* arrayController;
    const char* controller;
  } cases[] = {
      {&ac, "ac", "ac"},       // a controller owns itself
      {&ld1, "ac", "ac"},      //
      {&fld, "fac", "fac"},    // below a failed controller
      {&pd, "", "hba"},        // below an adapter only
      {&ac2, "ac2", "ac2"},    // the nearest controller, not the adapter above
      {&root, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE((*c.from)->key());
    EXPECT_EQ(c.arrayController, KeyOf(Operations::FindParentArrayController(*c.from)));
    EXPECT_EQ(c.controller, KeyOf(Operations::FindParentController(*c.from)));
  }
}

TEST_F(DeviceLookupTest, DeletedDevicesAreNeitherReportedNorPassed) {
  a1->MarkDeleted();
  EXPECT_EQ((std::vector<std::string>{"ld3", "ld0"}),
            Keys(Operations::FindLogicalDrives(ac)));
  EXPECT_TRUE(Operations::FindArrays(a1).empty());
  // The walk up from below the deleted array stops there.
  EXPECT_EQ("", KeyOf(Operations::FindParentArrayController(ld1)));
  EXPECT_EQ("", KeyOf(Operations::FindParentController(ld1)));
  EXPECT_EQ("ac", KeyOf(Operations::FindParentController(ld3)));
}

TEST_F(DeviceLookupTest, TheFirstPhysicalDriveThatPassesIsFoundInWalkOrderPastDeletedOnes) {
  // ac3: box (a cage-like holder): p1 (deleted), p2 (4K native), p3; p4
  // straight below the controller; a logical drive that is no drive.
  NodePtr ac3 = AddNode<TestNode>(root, kController, "ac3");
  NodePtr box = AddNode<TestNode>(ac3, "ATTR_VALUE_TYPE_DRIVE_CAGE", "box");
  NodePtr p1 = AddNode<TestNode>(box, kPhysical, "p1");
  NodePtr p2 = AddNode<TestNode>(box, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN", "p2");
  NodePtr p3 = AddNode<TestNode>(box, kPhysical, "p3");
  NodePtr p4 = AddNode<TestNode>(ac3, kPhysical, "p4");
  NodePtr l4 = AddNode<TestNode>(ac3, kLogical, "l4");
  for (const NodePtr& node : {p1, p3, p4, l4}) node->SetAttribute(Core::Attribute("ATTR_NAME_MARK", "yes"));
  p1->MarkDeleted();
  const auto marked = [](const Common::shared_ptr<Core::Device>& d) {
    return d->HasAttributeAndIs("ATTR_NAME_MARK", "yes");
  };
  const auto any = [](const Common::shared_ptr<Core::Device>&) { return true; };
  const auto none = [](const Common::shared_ptr<Core::Device>&) { return false; };
  EXPECT_EQ("p3", KeyOf(Operations::FindFirstPhysicalDrive(ac3, marked)));
  EXPECT_EQ("p2", KeyOf(Operations::FindFirstPhysicalDrive(ac3, any)));
  EXPECT_EQ("p4", KeyOf(Operations::FindFirstPhysicalDrive(p4, marked)));
  EXPECT_EQ("", KeyOf(Operations::FindFirstPhysicalDrive(ac3, none)));
  EXPECT_EQ("", KeyOf(Operations::FindFirstPhysicalDrive(l4, any)));
  EXPECT_EQ("", KeyOf(Operations::FindFirstPhysicalDrive(Common::shared_ptr<Core::Device>(), any)));
  // The whole list holds the same drives in the same order.
  EXPECT_EQ((std::vector<std::string>{"p2", "p3", "p4"}), Keys(Operations::FindPhysicalDrives(ac3)));
}

}  // namespace
