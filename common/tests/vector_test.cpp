#include "common/vector.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

typedef Common::vector<std::string> Strings;

Strings Make(const std::vector<std::string>& items) {
  Strings v;
  for (const std::string& s : items) v.push_back(s);
  return v;
}

std::vector<std::string> Items(const Strings& v) {
  std::vector<std::string> items;
  for (Strings::const_iterator it = v.begin(); it != v.end(); ++it) {
    items.push_back(*it);
  }
  return items;
}

TEST(Vector, PushBackAndIndex) {
  Strings v;
  EXPECT_EQ(0u, v.size());
  EXPECT_TRUE(v.begin() == v.end());
  v.push_back("a");
  v.push_back("b");
  v.push_back("c");
  EXPECT_EQ(3u, v.size());
  EXPECT_EQ("b", v[1]);
  v[1] = "B";
  EXPECT_EQ((std::vector<std::string>{"a", "B", "c"}), Items(v));
}

TEST(Vector, EraseRenumbersTheFollowingElements) {
  Strings v = Make({"a", "b", "c", "d", "e"});
  Strings::iterator next = v.erase(v.begin() + 2);
  EXPECT_EQ("d", *next);
  EXPECT_EQ((std::vector<std::string>{"a", "b", "d", "e"}), Items(v));
  EXPECT_EQ("e", v[3]);

  // Past the end nothing changes and end() comes back.
  Strings w = Make({"a", "b", "c", "d", "e"});
  Strings::iterator atEnd = w.erase(w.end());
  EXPECT_TRUE(atEnd == w.end());
  EXPECT_EQ(5u, w.size());

  // Erasing the last element returns end(); then push_back still appends.
  Strings::iterator last = w.erase(w.begin() + 4);
  EXPECT_TRUE(last == w.end());
  w.push_back("f");
  EXPECT_EQ((std::vector<std::string>{"a", "b", "c", "d", "f"}), Items(w));

  // Erase right after a push_back, whose element the map remembers.
  Strings x = Make({"a", "b"});
  x.erase(x.begin());
  x.push_back("c");
  EXPECT_EQ((std::vector<std::string>{"b", "c"}), Items(x));
  EXPECT_EQ("c", x[1]);
}

TEST(Vector, InsertShiftsFromThePosition) {
  struct Case {
    std::vector<std::string> before;
    int index;
    std::vector<std::string> after;
  };
  const Case cases[] = {
      {{"a", "b", "c"}, 1, {"a", "x", "b", "c"}},
      {{"a", "b", "c"}, 0, {"x", "a", "b", "c"}},
      {{"a", "b", "c"}, 3, {"a", "b", "c", "x"}},
      {{}, 0, {"x"}},
  };
  for (const Case& c : cases) {
    Strings v = Make(c.before);
    Strings::iterator inserted = v.insert(v.begin() + c.index, "x");
    EXPECT_EQ("x", *inserted);
    EXPECT_EQ(c.after, Items(v));
    v.push_back("end");
    EXPECT_EQ("end", v[static_cast<unsigned int>(c.after.size())]);
  }
}

TEST(Vector, IteratorsClampAtBothEnds) {
  Strings v = Make({"a", "b", "c"});
  struct Case {
    std::int64_t offset;
    unsigned int index;
  };
  const Case cases[] = {{-5, 0}, {0, 0}, {2, 2}, {3, 3}, {100, 3}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.index, (v.begin() + c.offset).index()) << c.offset;
  }
  EXPECT_TRUE(v.begin() + 100 == v.end());
  Strings::iterator end = v.end();
  ++end;
  EXPECT_TRUE(end == v.end());
  EXPECT_TRUE((v.end() + (-1)) == v.begin() + 2);

  Strings other = Make({"a", "b", "c"});
  EXPECT_FALSE(v.begin() == other.begin());  // same index, other vector
}

TEST(Vector, WorksWithStandardAlgorithms) {
  Strings v = Make({"x", "y", "z"});
  Strings::iterator found = std::find(v.begin(), v.end(), std::string("y"));
  EXPECT_EQ(1u, found.index());
  EXPECT_TRUE(std::find(v.begin(), v.end(), std::string("q")) == v.end());
  std::string joined;
  std::for_each(v.begin(), v.end(), [&](const std::string& s) { joined += s; });
  EXPECT_EQ("xyz", joined);
}

TEST(Vector, ResizeAssignCopyAndClear) {
  Strings v = Make({"a", "b", "c", "d"});
  v.resize(2);
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), Items(v));
  v.resize(4, "f");
  EXPECT_EQ((std::vector<std::string>{"a", "b", "f", "f"}), Items(v));

  Strings copy(v);
  copy[0] = "changed";
  EXPECT_EQ("a", v[0]);

  std::vector<std::string> source = {"p", "q"};
  copy.assign(source.begin(), source.end());
  EXPECT_EQ(source, Items(copy));
  copy = v;
  EXPECT_EQ(Items(v), Items(copy));
  copy.clear();
  EXPECT_EQ(0u, copy.size());
}

TEST(Vector, ElementsKeepTheirAddressWhenOthersComeAndGo) {
  Strings v = Make({"a", "b", "c"});
  std::string* c = &v[2];
  for (int i = 0; i < 20; ++i) v.push_back("more");
  v.erase(v.begin());
  v.insert(v.begin(), "front");
  EXPECT_EQ(c, &v[2]);
  EXPECT_EQ("c", *c);
}

}  // namespace
