#include <gtest/gtest.h>

#include "core/attributes/nimbmod_mod_root.h"
#include "core/device.h"
#include "core/tests/reenum_schema.h"

namespace {

using namespace ReenumSchema;

// root MR
//   box BX
//     shelf SH:1: disk DK:A
//     shelf SH:2 (deleted): disk DK:B
// shelf SH:9, in no tree: disk DK:Z
class NearestOfTypeTest : public ReenumFixture {
 protected:
  void SetUp() override {
    ReenumFixture::SetUp();
    shelf1 = Link(box, new Shelf("1"));
    diskA = Link(shelf1, new Disk("A"));
    shelf2 = Link(box, new Shelf("2"));
    diskB = Link(shelf2, new Disk("B"));
    static_cast<Shelf&>(*shelf2).MarkDeleted(true);
    loose = Common::shared_ptr<Core::Device>(new Shelf("9"));
    diskZ = Link(loose, new Disk("Z"));
  }

  static Common::shared_ptr<Core::Device> Link(const Common::shared_ptr<Core::Device>& parent, Core::Device* child) {
    Common::shared_ptr<Core::Device> handle(child);
    parent->AddChild(handle);
    return handle;
  }

  Common::shared_ptr<Core::Device> shelf1, diskA, shelf2, diskB, loose, diskZ;
};

TEST_F(NearestOfTypeTest, SelfOrNearestAncestorUpToTheFirstDeviceNoLongerValid) {
  const Common::shared_ptr<Core::Device> none;
  struct Case {
    const char* what;
    const Common::shared_ptr<Core::Device>& start;
    const char* type;
    const Core::Device* found;
  } cases[] = {
      {"the start itself", diskA, ATTR_VALUE_TYPE_DISK, diskA.get()},
      {"its parent", diskA, ATTR_VALUE_TYPE_SHELF, shelf1.get()},
      {"two levels up", diskA, ATTR_VALUE_TYPE_BOX, box.get()},
      {"the module root", diskA, Interface::NIMBMod::ModRoot::ATTR_VALUE_TYPE_MOD_ROOT, root.get()},
      {"no such type", diskA, "ATTR_VALUE_TYPE_NONE", nullptr},
      {"a deleted parent ends the walk", diskB, ATTR_VALUE_TYPE_BOX, nullptr},
      {"a deleted device is not found", diskB, ATTR_VALUE_TYPE_SHELF, nullptr},
      {"a parent in no tree has no handle", diskZ, ATTR_VALUE_TYPE_SHELF, nullptr},
      {"a start in no tree", loose, ATTR_VALUE_TYPE_SHELF, loose.get()},
      {"no start", none, ATTR_VALUE_TYPE_DISK, nullptr},
  };
  for (const Case& c : cases) {
    const Common::shared_ptr<Core::Device> found = Core::Device::NearestOfType(c.start, c.type);
    EXPECT_EQ(c.found, found.get()) << c.what;
  }
}

// The device found shares the count of the handle the tree holds for it:
// the caller may keep it after the walk.
TEST_F(NearestOfTypeTest, AnAncestorComesBackAsTheTreesOwnHandle) {
  Common::shared_ptr<Core::Device> found = Core::Device::NearestOfType(diskA, ATTR_VALUE_TYPE_SHELF);
  ASSERT_EQ(shelf1.get(), found.get());
  EXPECT_EQ(shelf1.use_count(), found.use_count());
}

}  // namespace
