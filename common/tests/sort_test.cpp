#include "common/sort.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/list.h"
#include "common/pair.h"

namespace {

typedef Common::pair<int, std::string> Item;

Common::list<Item> Make(const std::vector<Item>& items) {
  Common::list<Item> list;
  for (const Item& i : items) list.push_back(i);
  return list;
}

std::string Labels(const Common::list<Item>& list) {
  std::string labels;
  for (const Item& i : list) labels += i.second;
  return labels;
}

bool ByKey(Item a, Item& b) { return a.first < b.first; }
bool ByKeyOrEqual(Item a, Item& b) { return a.first <= b.first; }

TEST(Sort, OrdersByExchangingNeighbours) {
  struct Case {
    std::vector<Item> items;
    bool (*comp)(Item, Item&);
    std::string labels;
  };
  const Case cases[] = {
      {{{3, "c"}, {1, "a"}, {2, "b"}}, ByKey, "abc"},
      {{{5, "e"}, {4, "d"}, {3, "c"}, {2, "b"}, {1, "a"}}, ByKey, "abcde"},
      {{{1, "a"}, {2, "b"}}, ByKey, "ab"},
      // A strict comparison exchanges equal neighbours on every pass.
      {{{1, "a"}, {1, "b"}}, ByKey, "ba"},
      {{{1, "a"}, {1, "b"}, {1, "c"}}, ByKey, "cba"},
      {{{2, "x"}, {1, "a"}, {1, "b"}}, ByKey, "bax"},
      // A comparison true for equals keeps them in place.
      {{{1, "a"}, {1, "b"}, {1, "c"}}, ByKeyOrEqual, "abc"},
  };
  for (const Case& c : cases) {
    Common::list<Item> list = Make(c.items);
    Common::sort(list.begin(), list.end(), c.comp);
    EXPECT_EQ(c.labels, Labels(list));
  }
}

TEST(Sort, SortsOnlyTheRangeAndLeavesNodesInPlace) {
  Common::list<Item> list = Make({{9, "z"}, {3, "c"}, {1, "a"}, {0, "0"}});
  Common::list<Item>::iterator first = list.begin();
  ++first;
  Common::list<Item>::iterator last = list.end();
  --last;
  const Item* secondNode = &*first;
  Common::sort(first, last, ByKey);
  EXPECT_EQ("zac0", Labels(list));
  EXPECT_EQ(secondNode, &*first);
  EXPECT_EQ("a", first->second);
}

TEST(Sort, FewerThanTwoElementsNeverCallTheComparison) {
  int calls = 0;
  auto counting = [&calls](int a, int& b) {
    ++calls;
    return a < b;
  };
  Common::list<int> empty;
  Common::sort(empty.begin(), empty.end(), counting);
  Common::list<int> one;
  one.push_back(1);
  Common::sort(one.begin(), one.end(), counting);
  EXPECT_EQ(0, calls);
  one.push_back(0);
  one.push_back(2);
  Common::sort(one.begin(), one.end(), counting);
  EXPECT_EQ(3, calls);  // two pairs, then one
}

}  // namespace
