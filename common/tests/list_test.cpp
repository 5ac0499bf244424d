/*
 * Exercises Common::list with strings: the empty state, insertion and erasure at iterators, deep
 * copies, stable element addresses and moves. Items walks a list forwards into a vector, so
 * content and order are compared in one step. The move test also walks backwards, which checks the
 * links in the other direction.
 */
#include "common/list.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::vector<std::string> Items(const Common::list<std::string>& list) {
  std::vector<std::string> items;
  for (const std::string& s : list) items.push_back(s);
  return items;
}

TEST(List, NeverUsedListIsEmpty) {
  Common::list<std::string> list;
  EXPECT_EQ(0u, list.size());
  EXPECT_TRUE(list.empty());
  // Clearing a list that never held an element must be harmless and leave it usable as a copy
  // source.
  list.clear();
  EXPECT_TRUE(list.begin() == list.end());
  Common::list<std::string> copy(list);
  EXPECT_EQ(0u, copy.size());
}

TEST(List, InsertEraseAndOrder) {
  Common::list<std::string> list;
  list.push_back("b");
  list.push_back("d");
  Common::list<std::string>::iterator d = list.begin();
  ++d;
  // The new element goes in front of the iterator given, and the iterator returned points at it:
  // b, d becomes b, c, d.
  Common::list<std::string>::iterator c = list.insert(d, "c");
  EXPECT_EQ("c", *c);
  list.insert(list.begin(), "a");
  list.insert(list.end(), "e");
  EXPECT_EQ((std::vector<std::string>{"a", "b", "c", "d", "e"}), Items(list));
  EXPECT_EQ(5u, list.size());

  Common::list<std::string>::iterator after = list.erase(c);
  EXPECT_EQ("d", *after);
  // end() can be stepped back to reach the last element; erasing that one must give end() again.
  Common::list<std::string>::iterator last = list.end();
  --last;
  EXPECT_TRUE(list.erase(last) == list.end());
  EXPECT_EQ((std::vector<std::string>{"a", "b", "d"}), Items(list));

  list.clear();
  EXPECT_EQ(0u, list.size());
  list.push_back("again");
  EXPECT_EQ((std::vector<std::string>{"again"}), Items(list));
}

TEST(List, CopiesAreDeepAndAssignmentReplaces) {
  Common::list<std::string> source;
  source.push_back("x");
  source.push_back("y");
  Common::list<std::string> copy(source);
  *copy.begin() = "changed";
  EXPECT_EQ((std::vector<std::string>{"x", "y"}), Items(source));

  Common::list<std::string> target;
  target.push_back("old");
  target = source;
  EXPECT_EQ((std::vector<std::string>{"x", "y"}), Items(target));
  // Through the reference the next assignment is from the list to itself; clearing the target
  // before copying would lose both elements.
  Common::list<std::string>& alias = target;
  target = alias;
  EXPECT_EQ((std::vector<std::string>{"x", "y"}), Items(target));

  Common::list<std::string> fresh;
  target = fresh;  // from a never-used list
  EXPECT_EQ(0u, target.size());
}

TEST(List, ElementsStayInPlaceWhileOthersComeAndGo) {
  Common::list<std::string> list;
  list.push_back("keep");
  // The address is kept, not the value, so moving the element elsewhere during later insertions or
  // erasures would show.
  std::string* kept = &*list.begin();
  for (int i = 0; i < 10; ++i) list.push_back(std::to_string(i));
  list.erase(++list.begin());
  EXPECT_EQ(kept, &*list.begin());
  EXPECT_EQ("keep", *kept);
}

// A moved list lives on in its new owner and the source stays usable, for
// sources of every length (the ends of a non-empty one are re-linked).
TEST(List, MovedListsKeepTheirElementsAndBothStayUsable) {
  for (const std::vector<std::string>& items :
       {std::vector<std::string>{}, std::vector<std::string>{"one"}, std::vector<std::string>{"a", "b", "c"}}) {
    Common::list<std::string> source;
    for (const std::string& item : items) source.push_back(item);
    // Remembered before the move, to tell handed-over elements from copies with equal text. An
    // empty source has no element to point at.
    const std::string* first = items.empty() ? nullptr : &*source.begin();
    Common::list<std::string> moved(std::move(source));
    EXPECT_EQ(items, Items(moved));
    if (first != nullptr) {
      EXPECT_EQ(first, &*moved.begin());
    }
    std::vector<std::string> backwards;
    // Each item is put in front of those already read, so reading c, b, a gives a, b, c again.
    for (auto it = moved.end(); it != moved.begin();) backwards.insert(backwards.begin(), *--it);
    EXPECT_EQ(items, backwards);
    moved.push_back("tail");
    EXPECT_EQ(items.size() + 1, moved.size());
    EXPECT_TRUE(source.empty());
    // An append to the moved-from list must not reach the elements now owned by moved.
    source.push_back("fresh");
    EXPECT_EQ((std::vector<std::string>{"fresh"}), Items(source));

    Common::list<std::string> target;
    target.push_back("old");
    target = std::move(moved);
    std::vector<std::string> expected = items;
    expected.push_back("tail");
    EXPECT_EQ(expected, Items(target));
    // For the empty source the target holds just "tail" here, so this erases the only element and
    // the size becomes 0.
    target.erase(target.begin());
    EXPECT_EQ(expected.size() - 1, target.size());
    EXPECT_TRUE(moved.empty());
  }
}

}  // namespace
