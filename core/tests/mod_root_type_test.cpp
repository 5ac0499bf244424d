// The module root is told by its type attribute: the root, and a clone of
// it, are the module root; a device of another type, or one that has lost
// its type, is not.

#include <gtest/gtest.h>

#include "core/attributes/nimbmod_device.h"
#include "core/mod_root.h"
#include "core/tests/test_schema.h"

namespace {

TEST(ModRootTypeTest, TheRootAndItsCloneAreTheModuleRootOtherDevicesAreNot) {
  const Common::shared_ptr<Core::Device> root = (new Schema::ModRoot())->GetSelf();
  EXPECT_TRUE(Core::IsModRoot(*root));
  EXPECT_TRUE(Core::IsModRoot(*root->Clone()));

  const Common::shared_ptr<TestSchema::Controller> controller(new TestSchema::Controller("3"));
  EXPECT_FALSE(Core::IsModRoot(*controller));

  root->RemoveAttribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE);
  EXPECT_FALSE(Core::IsModRoot(*root));
}

}  // namespace
