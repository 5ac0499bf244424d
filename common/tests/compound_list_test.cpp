/*
 * Covers a list of strings that can be read from and written to delimited text, with or without
 * duplicates. ItemsOf turns a list into a vector, so that the comparisons check order as well as
 * content. The cases go through parsing, joining, adding, erasing and comparing, and include a
 * list used as the argument of its own method.
 */
#include "common/compound_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Items = std::vector<std::string>;

Items ItemsOf(const Common::CompoundList& list) {
  Items items;
  for (Common::CompoundList::const_iterator it = list.begin(); it != list.end();
       ++it) {
    items.push_back(*it);
  }
  return items;
}

TEST(CompoundListTest, DelimiterIsAsteriskHyphenAsterisk) {
  EXPECT_STREQ(COMPOUND_ATTRIBUTE_VALUE_DELIMITER, "*-*");
}

// The text is scanned from left to right and a delimiter's characters are used once: in "a*-*-*b"
// the first "*-*" is taken, so "-*b" remains as an item. Empty text has no items, but a lone
// delimiter has an empty item on both sides.
TEST(CompoundListTest, ParsesPiecesIncludingEmptyOnes) {
  struct Case {
    std::string text;
    Items withDuplicates;
    Items withoutDuplicates;
  } const cases[] = {
      {"", {}, {}},
      {"a*-*b", {"a", "b"}, {"a", "b"}},
      {"a*-*", {"a", ""}, {"a", ""}},
      {"*-*", {"", ""}, {""}},
      {"a*-*-*b", {"a", "-*b"}, {"a", "-*b"}},
      {"a*-*a*-*b", {"a", "a", "b"}, {"a", "b"}},
      {"*-", {"*-"}, {"*-"}},
      {"plain text", {"plain text"}, {"plain text"}},
      {"A*-*a", {"A", "a"}, {"A", "a"}},  // items are case-sensitive
      {"*-**-*x", {"", "", "x"}, {"", "x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Common::CompoundList with(c.text, true);
    EXPECT_EQ(ItemsOf(with), c.withDuplicates);
    EXPECT_EQ(with.size(), c.withDuplicates.size());
    const Common::CompoundList without(c.text, false);
    EXPECT_EQ(ItemsOf(without), c.withoutDuplicates);
  }
}

TEST(CompoundListTest, JoinsItemsBackIntoText) {
  // Duplicates must be kept for the round trip: "*-**-*" is three empty items, which would
  // otherwise shrink to one.
  for (const std::string text : {"a*-*b", "a*-*", "*-**-*", "x", "a*-*-*b"}) {
    EXPECT_EQ(Common::CompoundList(text, true).toString(), text);
  }
  Common::CompoundList list(false);
  EXPECT_EQ(list.toString(), "");
  list.add("");
  EXPECT_EQ(list.toString(), "");  // one empty item reads as no item
  EXPECT_EQ(list.size(), 1u);

  Common::CompoundList xy("x*-*y", true);
  // An empty separator stands for the standard delimiter, not for joining without one.
  EXPECT_EQ(xy.toString(""), "x*-*y");
  EXPECT_EQ(xy.toString(", "), "x, y");
}

TEST(CompoundListTest, AddRespectsTheDuplicateRule) {
  Common::CompoundList set(false);
  set.add("ctrl1");
  set.add("ctrl2");
  set.add("ctrl1");
  EXPECT_EQ(ItemsOf(set), (Items{"ctrl1", "ctrl2"}));
  EXPECT_TRUE(set.contains("ctrl2"));
  EXPECT_FALSE(set.contains("ctrl"));
  EXPECT_FALSE(set.allowDuplicates());

  // addText parses with duplicates, then this list's rule applies.
  set.addText("ctrl3*-*ctrl3*-*ctrl2");
  EXPECT_EQ(ItemsOf(set), (Items{"ctrl1", "ctrl2", "ctrl3"}));

  Common::CompoundList bag(true);
  bag.addText("a*-*a");
  // The receiving list's rule decides: the argument forbids duplicates, yet its "a" is added to a
  // bag that already holds two.
  bag.addAll(Common::CompoundList("a*-*b", false));
  EXPECT_EQ(ItemsOf(bag), (Items{"a", "a", "a", "b"}));

  bag.clear();
  EXPECT_EQ(bag.size(), 0u);
  EXPECT_FALSE(bag.contains("a"));
}

TEST(CompoundListTest, EraseRemovesEveryEqualItem) {
  Common::CompoundList list("a*-*b*-*a*-*c", true);
  list.eraseText("a");
  EXPECT_EQ(ItemsOf(list), (Items{"b", "c"}));

  // Items the list lacks ("z") and repeated ones in the argument change nothing further.
  list.eraseAll(Common::CompoundList("c*-*z*-*c", true));
  EXPECT_EQ(ItemsOf(list), (Items{"b"}));

  list.eraseText("");  // no item: nothing erased
  EXPECT_EQ(ItemsOf(list), (Items{"b"}));
}

TEST(CompoundListTest, AddingOrErasingAListWithItselfIsSafe) {
  Common::CompoundList bag("a*-*b", true);
  // The list grows while it is also the source, and still only the items present at the start are
  // added, once.
  bag.addAll(bag);
  EXPECT_EQ(ItemsOf(bag), (Items{"a", "b", "a", "b"}));

  Common::CompoundList set("a*-*b", false);
  set.addAll(set);
  EXPECT_EQ(ItemsOf(set), (Items{"a", "b"}));

  bag.eraseAll(bag);
  EXPECT_EQ(bag.size(), 0u);
}

// Equality ignores order and how often an item occurs: "a, a, b" equals "a, b, b" because both
// have three items and contain each other's values.
TEST(CompoundListTest, EqualsComparesCountAndContainment) {
  struct Case {
    std::string left, right;
    bool equal;
  } const cases[] = {
      {"a*-*a*-*b", "a*-*b*-*b", true},
      {"a*-*b", "b*-*a", true},
      {"a*-*b", "a*-*b*-*c", false},
      {"a*-*c", "a*-*b", false},
      {"", "", true},
      {"A", "a", false},
  };
  for (const Case& c : cases) {
    const Common::CompoundList left(c.left, true);
    const Common::CompoundList right(c.right, true);
    EXPECT_EQ(left.equals(right), c.equal) << c.left << " / " << c.right;
  }
}

}  // namespace
