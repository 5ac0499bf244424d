#include "common/shared_ptr.h"

#include <gtest/gtest.h>

namespace {

// Counts live objects and deletions, to see exactly when objects die.
struct Tracked {
  static int live;
  static int deleted;
  explicit Tracked(int v = 0) : value(v) { ++live; }
  virtual ~Tracked() {
    --live;
    ++deleted;
  }
  int value;
};
int Tracked::live = 0;
int Tracked::deleted = 0;

struct Derived : Tracked {
  explicit Derived(int v) : Tracked(v) {}
};

class SharedPtrTest : public ::testing::Test {
 protected:
  void SetUp() override { Tracked::live = Tracked::deleted = 0; }
  void TearDown() override { EXPECT_EQ(0, Tracked::live); }
};

TEST_F(SharedPtrTest, CountsCopiesAndDeletesOnceAtTheLast) {
  {
    Common::shared_ptr<Tracked> first(new Tracked(1));
    EXPECT_EQ(1u, first.use_count());
    {
      Common::shared_ptr<Tracked> second(first);
      Common::shared_ptr<Tracked> third;
      third = second;
      EXPECT_EQ(3u, first.use_count());
      EXPECT_EQ(first.get(), third.get());
    }
    EXPECT_EQ(1u, first.use_count());
    EXPECT_EQ(0, Tracked::deleted);
  }
  EXPECT_EQ(1, Tracked::deleted);
}

TEST_F(SharedPtrTest, SelfAssignmentAndSharedCellAssignmentChangeNothing) {
  Common::shared_ptr<Tracked> p(new Tracked);
  Common::shared_ptr<Tracked> copy(p);
  Common::shared_ptr<Tracked>& alias = p;
  p = alias;
  EXPECT_EQ(2u, p.use_count());
  p = copy;
  copy = p;
  EXPECT_EQ(2u, p.use_count());
  EXPECT_EQ(0, Tracked::deleted);
}

TEST_F(SharedPtrTest, NullPointersShareTheirCell) {
  Common::shared_ptr<Tracked> null;
  EXPECT_FALSE(null);
  EXPECT_EQ(1u, null.use_count());
  {
    Common::shared_ptr<Tracked> copy(null);
    EXPECT_EQ(2u, null.use_count());
    EXPECT_TRUE(copy == nullptr);
  }
  EXPECT_EQ(1u, null.use_count());
  // Adopting a null raw pointer gives a null pointer with its own cell.
  Common::shared_ptr<Tracked> adopted(static_cast<Tracked*>(nullptr));
  EXPECT_EQ(1u, adopted.use_count());
}

TEST_F(SharedPtrTest, ReassigningTheLastOwnerDeletesTheOldObjectAtOnce) {
  Common::shared_ptr<Tracked> p(new Tracked(1));
  Common::shared_ptr<Tracked> other(new Tracked(2));
  p = other;
  EXPECT_EQ(1, Tracked::deleted);
  EXPECT_EQ(2, p->value);
  EXPECT_EQ(2u, other.use_count());
}

// An object that holds the last other reference to itself's successor: the
// assignment must not free the source while it still reads from it.
struct Chain {
  Common::shared_ptr<Chain> next;
};

TEST_F(SharedPtrTest, AssigningFromAPointerOwnedByTheOldObjectIsSafe) {
  Common::shared_ptr<Chain> head(new Chain);
  head->next = Common::shared_ptr<Chain>(new Chain);
  Chain* second = head->next.get();
  head = head->next;  // the old head owned the source
  EXPECT_EQ(second, head.get());
  EXPECT_EQ(1u, head.use_count());
}

TEST_F(SharedPtrTest, ResetRules) {
  // With another owner: the other keeps object and cell, this one is null
  // with a fresh cell.
  Common::shared_ptr<Tracked> p(new Tracked(1));
  Common::shared_ptr<Tracked> keeper(p);
  p.reset();
  EXPECT_FALSE(p);
  EXPECT_EQ(1u, p.use_count());
  EXPECT_EQ(1u, keeper.use_count());
  EXPECT_EQ(0, Tracked::deleted);
  EXPECT_EQ(1, keeper->value);

  // The last owner deletes the object and keeps its cell at 1.
  keeper.reset();
  EXPECT_EQ(1, Tracked::deleted);
  EXPECT_FALSE(keeper);
  EXPECT_EQ(1u, keeper.use_count());

  // A null pointer shared by two stays shared.
  Common::shared_ptr<Tracked> null;
  Common::shared_ptr<Tracked> nullCopy(null);
  null.reset();
  EXPECT_EQ(2u, nullCopy.use_count());
}

TEST_F(SharedPtrTest, DerivedAndBaseFormsShareOneCell) {
  Common::shared_ptr<Derived> derived(new Derived(7));
  Common::shared_ptr<Tracked> base(derived);
  EXPECT_EQ(2u, derived.use_count());
  EXPECT_TRUE(base == derived);

  Common::shared_ptr<Derived> back = Common::dynamic_pointer_cast<Derived>(base);
  EXPECT_EQ(3u, base.use_count());
  EXPECT_EQ(7, back->value);

  Common::shared_ptr<Tracked> plain(new Tracked);
  Common::shared_ptr<Derived> none = Common::dynamic_pointer_cast<Derived>(plain);
  EXPECT_FALSE(none);
  EXPECT_EQ(1u, plain.use_count());
  EXPECT_EQ(1u, none.use_count());
}

TEST_F(SharedPtrTest, SwapExchangesObjectsAndKeepsCounts) {
  Common::shared_ptr<Tracked> a(new Tracked(1));
  Common::shared_ptr<Tracked> b(new Tracked(2));
  Common::shared_ptr<Tracked> bCopy(b);
  a.swap(b);
  EXPECT_EQ(2, a->value);
  EXPECT_EQ(1, b->value);
  EXPECT_EQ(2u, a.use_count());
  EXPECT_EQ(1u, b.use_count());
  EXPECT_EQ(0, Tracked::deleted);
}

TEST_F(SharedPtrTest, ProductCommonTwinFollowsTheSameRules) {
  VLKCOMMON::shared_ptr<Derived> derived(new Derived(3));
  VLKCOMMON::shared_ptr<Tracked> base = derived;
  EXPECT_EQ(2u, base.use_count());
  VLKCOMMON::shared_ptr<Tracked> other;
  other = base;
  EXPECT_EQ(3u, derived.use_count());
  base.reset();
  other.reset();
  EXPECT_EQ(1u, derived.use_count());
  EXPECT_EQ(0, Tracked::deleted);
  derived.reset();
  EXPECT_EQ(1, Tracked::deleted);
}

}  // namespace
