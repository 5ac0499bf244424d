#include "common/set.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::vector<std::string> Items(const Common::set<std::string>& set) {
  std::vector<std::string> items;
  for (const std::string& s : set) items.push_back(s);
  return items;
}

TEST(Set, InsertKeepsValuesUniqueAndOrdered) {
  Common::set<std::string> set;
  EXPECT_EQ(0u, set.size());
  EXPECT_TRUE(set.insert("b").second);
  EXPECT_TRUE(set.insert("B").second);
  Common::pair<Common::set<std::string>::iterator, bool> first = set.insert("a");
  EXPECT_TRUE(first.second);
  Common::pair<Common::set<std::string>::iterator, bool> again = set.insert("a");
  EXPECT_FALSE(again.second);
  EXPECT_TRUE(again.first == first.first);
  EXPECT_EQ("a", *again.first);
  EXPECT_EQ((std::vector<std::string>{"B", "a", "b"}), Items(set));
}

TEST(Set, FindEraseAndCopy) {
  Common::set<std::string> set;
  set.insert("x");
  set.insert("y");
  Common::set<std::string> copy(set);
  set.erase("x");
  set.erase("absent");
  EXPECT_TRUE(set.find("x") == set.end());
  EXPECT_FALSE(set.find("y") == set.end());
  EXPECT_EQ((std::vector<std::string>{"y"}), Items(set));
  EXPECT_EQ((std::vector<std::string>{"x", "y"}), Items(copy));
  copy.clear();
  EXPECT_TRUE(copy.empty());
}

}  // namespace
