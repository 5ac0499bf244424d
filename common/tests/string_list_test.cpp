#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/string_list.h"

namespace {

using List = Common::vector<std::string>;

List L(std::initializer_list<const char*> items) {
  List list;
  for (const char* item : items) list.push_back(item);
  return list;
}

std::vector<std::string> Items(const List& list) {
  std::vector<std::string> items;
  for (unsigned i = 0; i < list.size(); ++i) items.push_back(list[i]);
  return items;
}

TEST(StringListTest, ContainsComparesWholeByteStrings) {
  const List list = L({"ctrl", "array", ""});
  EXPECT_TRUE(Common::Contains(list, "ctrl"));
  EXPECT_TRUE(Common::Contains(list, ""));
  EXPECT_FALSE(Common::Contains(list, "Ctrl"));
  EXPECT_FALSE(Common::Contains(list, "arr"));
  EXPECT_FALSE(Common::Contains(list, std::string("ctrl\0", 5)));
  EXPECT_FALSE(Common::Contains(List(), ""));
}

TEST(StringListTest, ListComparisons) {
  const struct {
    const char* what;
    List first, second;
    bool containsAll, sameItems;
  } cases[] = {
      {"both empty", L({}), L({}), false, true},
      {"empty first", L({}), L({"a"}), false, false},
      {"empty second", L({"a"}), L({}), true, false},
      {"subset", L({"a", "b", "c"}), L({"c", "a"}), true, false},
      {"same order", L({"a", "b"}), L({"a", "b"}), true, true},
      {"other order", L({"a", "b"}), L({"b", "a"}), true, true},
      {"repetition differs", L({"a", "a", "b"}), L({"a", "b", "b"}), true, true},
      {"one missing", L({"a", "b"}), L({"a", "x"}), false, false},
      {"same size, other item", L({"a", "b"}), L({"a", "a"}), true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.containsAll, Common::ContainsAll(c.first, c.second));
    EXPECT_EQ(c.sameItems, Common::SameItems(c.first, c.second));
  }
}

TEST(StringListTest, DifferenceKeepsSecondListOrderAndRepeats) {
  EXPECT_EQ(Items(L({"c", "c", "d"})),
            Items(Common::Difference(L({"a", "b"}), L({"b", "c", "c", "d"}))));
  EXPECT_EQ(Items(L({"z", "y"})), Items(Common::Difference(L({}), L({"z", "y"}))));
  EXPECT_TRUE(Common::Difference(L({"a"}), L({})).empty());
  EXPECT_TRUE(Common::Difference(L({"a", "b"}), L({"b", "a", "a"})).empty());
}

TEST(StringListTest, JoinWithComma) {
  const struct {
    std::vector<std::string> items;
    std::string joined;
  } cases[] = {
      {{}, ""},
      {{"a"}, "a"},
      {{"a", "b", "c"}, "a,b,c"},
      {{"", ""}, ","},
      {{"x y", "1,2"}, "x y,1,2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.joined);
    List list;
    for (const auto& item : c.items) list.push_back(item);
    EXPECT_EQ(c.joined, Common::JoinWithComma(list));
    EXPECT_EQ(c.joined, Common::JoinWithComma(c.items));
  }
}

TEST(StringListTest, SplitAndTrimKeepsEmptyPieces) {
  const struct {
    std::string text, separator;
    std::vector<std::string> pieces;
  } cases[] = {
      {"a , b,,c", ",", {"a", "b", "", "c"}},
      {"", ",", {""}},
      {"  solo\t", ",", {"solo"}},
      {",", ",", {"", ""}},
      {"a,", ",", {"a", ""}},
      {"1 ;; 2 ;;;; 3", ";;", {"1", "2", "", "3"}},
      {std::string("x\0,y ", 5), ",", {"x", "y"}},  // NUL trims like a blank
      {" a b ", "", {"a b"}},                      // no separator to cut at
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + " | " + c.separator);
    EXPECT_EQ(c.pieces, Items(Common::SplitAndTrim(c.text, c.separator)));
  }
}

}  // namespace
