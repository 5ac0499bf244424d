#include "common/down_cast.h"

#include <gtest/gtest.h>

namespace {

// A hierarchy shaped like the device classes': the cast target has a second
// base in front of the one cast from, so its pointer differs from the base
// pointer's, and a class derived from the target.
struct Base {
  virtual ~Base() = default;
  int base = 1;
};
struct Side {
  virtual ~Side() = default;
  int side = 2;
};
struct Target : Side, Base {
  int target = 3;
};
struct Further : Target {
  int further = 4;
};
struct Other : Side, Base {
  int other = 5;
};

TEST(DownCastTest, GivesWhatDynamicCastGivesForEveryKindOfObject) {
  Base plain;
  Target target;
  Further further;
  Other other;
  Base* const objects[] = {&plain, static_cast<Base*>(&target), static_cast<Base*>(&further),
                           static_cast<Base*>(&other), nullptr};
  for (Base* object : objects) {
    EXPECT_EQ(Common::DownCast<Target>(object), dynamic_cast<Target*>(object));
    EXPECT_EQ(Common::DownCast<Further>(object), dynamic_cast<Further*>(object));
    EXPECT_EQ(Common::DownCast<Other>(object), dynamic_cast<Other*>(object));
  }
  // The exact object is reached through its adjusted address, not the
  // base's.
  Target* found = Common::DownCast<Target>(static_cast<Base*>(&target));
  ASSERT_EQ(found, &target);
  EXPECT_EQ(found->target, 3);
  EXPECT_EQ(Common::DownCast<Target>(static_cast<Base*>(&further))->target, 3);
}

TEST(DownCastTest, KeepsConstness) {
  const Target target;
  const Base* base = &target;
  const Target* found = Common::DownCast<const Target>(base);
  EXPECT_EQ(found, &target);
}

}  // namespace
