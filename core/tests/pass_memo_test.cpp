#include "core/pass_memo.h"

#include <gtest/gtest.h>

#include <string>

#include "core/attributes/nimbmod_device.h"
#include "core/device_finder.h"
#include "core/tests/reenum_schema.h"

namespace {

using namespace ReenumSchema;
using Core::DeviceFinder;
using Core::PassMemo;
typedef Common::shared_ptr<Core::Device> Handle;

// box BX
//   shelf SH:1: disks DK:A, DK:B
//   shelf SH:2: disk DK:C, and below it shelf SH:3 with disk DK:D
class PassMemoTest : public ReenumFixture {
 protected:
  void SetUp() override {
    ReenumFixture::SetUp();
    shelf1 = Link(box, new Shelf("1"));
    Link(shelf1, new Disk("A"));
    Link(shelf1, new Disk("B"));
    shelf2 = Link(box, new Shelf("2"));
    Link(shelf2, new Disk("C"));
    const Handle shelf3 = Link(shelf2, new Shelf("3"));
    Link(shelf3, new Disk("D"));
  }

  static Handle Link(const Handle& parent, Core::Device* child) {
    Handle handle(child);
    parent->AddChild(handle);
    return handle;
  }

  static std::string Ids(const DeviceFinder::DeviceList& devices) {
    std::string ids;
    for (const Handle& device : devices) {
      if (!ids.empty()) ids += ' ';
      ids += device->GetUniqueId();
    }
    return ids;
  }

  // What a finder with the one type criterion finds from root.
  static std::string Searched(const Handle& root, const char* type) {
    DeviceFinder finder(root);
    finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE, type));
    DeviceFinder::DeviceList found;
    finder.Find(found, DeviceFinder::kDepthFirst);
    return Ids(found);
  }

  Handle shelf1, shelf2;
};

TEST_F(PassMemoTest, DevicesOfATypeAreWhatTheFinderFindsInWalkOrder) {
  static_cast<Shelf&>(*shelf1).MarkDeleted(true);  // skipped with its disks
  const Handle roots[] = {box, shelf2, shelf1};
  const char* const types[] = {ATTR_VALUE_TYPE_BOX, ATTR_VALUE_TYPE_SHELF, ATTR_VALUE_TYPE_DISK, "ATTR_VALUE_TYPE_NONE"};
  PassMemo::Scope scope;
  PassMemo& memo = *PassMemo::Current();
  for (const Handle& root : roots) {
    for (const char* type : types) {
      SCOPED_TRACE(root->GetUniqueId() + " " + type);
      EXPECT_EQ(Searched(root, type), Ids(memo.DevicesOfType(root, type)));
    }
  }
  EXPECT_EQ("SH:2 SH:3", Ids(memo.DevicesOfType(box, ATTR_VALUE_TYPE_SHELF)));
  EXPECT_EQ("DK:C DK:D", Ids(memo.DevicesOfType(box, ATTR_VALUE_TYPE_DISK)));
  EXPECT_TRUE(memo.DevicesOfType(Handle(), ATTR_VALUE_TYPE_DISK).empty());
}

TEST_F(PassMemoTest, OneMemoPerPassAndAnInnerPassEmptiesTheOuterOne) {
  EXPECT_EQ(nullptr, PassMemo::Current());
  {
    PassMemo::Scope outer;
    PassMemo* memo = PassMemo::Current();
    ASSERT_NE(nullptr, memo);
    EXPECT_EQ("DK:C DK:D", Ids(memo->DevicesOfType(shelf2, ATTR_VALUE_TYPE_DISK)));
    int made = 0;
    static const char kTag = 0;
    const auto make = [&made] { return ++made; };
    EXPECT_EQ(1, memo->Slot<int>(shelf2.get(), &kTag, make));
    EXPECT_EQ(1, memo->Slot<int>(shelf2.get(), &kTag, make));  // kept
    EXPECT_EQ(2, memo->Slot<int>(shelf1.get(), &kTag, make));  // another owner
    {
      // A pass run inside this one changes the tree.
      PassMemo::Scope inner;
      EXPECT_NE(memo, PassMemo::Current());
      Link(shelf2, new Disk("E"));
    }
    EXPECT_EQ(memo, PassMemo::Current());
    EXPECT_EQ("DK:C DK:D DK:E", Ids(memo->DevicesOfType(shelf2, ATTR_VALUE_TYPE_DISK)));
    EXPECT_EQ(3, memo->Slot<int>(shelf2.get(), &kTag, make));  // made again
  }
  EXPECT_EQ(nullptr, PassMemo::Current());
}

}  // namespace
