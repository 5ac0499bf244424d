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

// The answers kept for one class must not answer for another class, nor
// for another base subobject of the same class: a class holding the base
// cast from twice reaches the target from each copy at its own distance.
struct Left : Base {
  int left = 6;
};
struct Right : Base {
  int right = 7;
};
struct Twice : Left, Right {
  int twice = 8;
};
struct Lone {
  virtual ~Lone() = default;
};
struct Joined : Lone, Side {};
template <int N>
struct Numbered : Target {};

TEST(DownCastTest, KeptAnswersStayRightAcrossClassesSubobjectsAndCrossCasts) {
  Twice twice;
  Joined joined;
  Numbered<0> n0;
  Numbered<1> n1;
  Numbered<2> n2;
  Numbered<3> n3;
  Numbered<4> n4;
  Numbered<5> n5;
  Numbered<6> n6;
  Numbered<7> n7;
  Numbered<8> n8;
  Target target;
  Other other;
  // More classes than the answers kept, each met several times, in an
  // order that mixes hits and misses.
  Base* const bases[] = {static_cast<Left*>(&twice), static_cast<Right*>(&twice), &n0, &n1, &n2, &n3,
                         &n4, &n5, &n6, &n7, &n8, static_cast<Base*>(&target), static_cast<Base*>(&other)};
  for (int round = 0; round < 3; ++round) {
    for (Base* object : bases) {
      EXPECT_EQ(Common::DownCast<Twice>(object), dynamic_cast<Twice*>(object));
      EXPECT_EQ(Common::DownCast<Target>(object), dynamic_cast<Target*>(object));
      EXPECT_EQ(Common::DownCast<Side>(object), dynamic_cast<Side*>(object));
      EXPECT_EQ(Common::DownCast<Right>(object), dynamic_cast<Right*>(object));
    }
    Lone* lone = &joined;
    EXPECT_EQ(Common::DownCast<Side>(lone), static_cast<Side*>(&joined));
    Lone plain;
    EXPECT_EQ(Common::DownCast<Side>(&plain), nullptr);
  }
  EXPECT_EQ(Common::DownCast<Twice>(static_cast<Base*>(static_cast<Right*>(&twice)))->twice, 8);
}

TEST(DownCastTest, KeepsConstness) {
  const Target target;
  const Base* base = &target;
  const Target* found = Common::DownCast<const Target>(base);
  EXPECT_EQ(found, &target);
}

}  // namespace
