/*
 * Shows that cloning through a base pointer gives a separate object of the derived type, and that
 * a class derived privately from NonCopyable can be created but neither copied nor assigned.
 */
#include "common/cloneable_inherit.h"

#include <string>
#include <type_traits>

#include <gtest/gtest.h>

#include "common/non_copyable.h"
#include "common/shared_ptr.h"

namespace {

class Node {
 public:
  explicit Node(std::string name) : m_name(std::move(name)) {}
  virtual ~Node() = default;
  virtual Common::shared_ptr<Node> Clone() const = 0;
  const std::string& name() const { return m_name; }
  void rename(const std::string& name) { m_name = name; }

 private:
  std::string m_name;
};

// Leaf writes no Clone of its own: CloneableInherit supplies the override that Node demands, and
// also passes the name on to Node's constructor.
class Leaf : public Common::CloneableInherit<Node, Common::shared_ptr<Node>, Leaf> {
 public:
  Leaf(std::string name, int weight)
      : CloneableInherit(std::move(name)), m_weight(weight) {}
  int weight() const { return m_weight; }

 private:
  int m_weight;
};

TEST(CloneableInherit, CloneCopiesTheDerivedObject) {
  Common::shared_ptr<Node> original(new Leaf("disk", 4));
  Common::shared_ptr<Node> clone = original->Clone();
  ASSERT_TRUE(clone);
  EXPECT_NE(original.get(), clone.get());
  // A count of 1 shows that the clone has its own owner and does not share the original's.
  EXPECT_EQ(1u, clone.use_count());
  const Leaf* leaf = dynamic_cast<const Leaf*>(clone.get());
  ASSERT_NE(nullptr, leaf);
  EXPECT_EQ(4, leaf->weight());
  // Renaming after the cloning tells a copied name from a shared one.
  original->rename("changed");
  EXPECT_EQ("disk", clone->name());
}

class Lock : private Common::NonCopyable {};

TEST(NonCopyable, ForbidsCopyAndAssignment) {
  static_assert(!std::is_copy_constructible_v<Lock>);
  static_assert(!std::is_copy_assignable_v<Lock>);
  static_assert(std::is_default_constructible_v<Lock>);
  Lock lock;
  (void)lock;
}

}  // namespace
