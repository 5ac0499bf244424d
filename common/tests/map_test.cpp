#include "common/map.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "common/pair.h"

namespace {

typedef Common::map<std::string, std::string> StringMap;
typedef Common::pair<std::string, std::string> Entry;

std::vector<std::string> Keys(const StringMap& map) {
  std::vector<std::string> keys;
  for (const Entry& e : map) keys.push_back(e.first);
  return keys;
}

TEST(Map, NeverUsedMapIsEmpty) {
  StringMap map;
  EXPECT_EQ(0u, map.size());
  EXPECT_TRUE(map.find("x") == map.end());
  const StringMap& constMap = map;
  EXPECT_TRUE(constMap.lookup("x") == constMap.end());
}

TEST(Map, IteratesInByteOrderWhateverTheInsertionOrder) {
  struct Case {
    std::vector<std::string> inserted;
    std::vector<std::string> ordered;
  };
  const Case cases[] = {
      {{"a", "B"}, {"B", "a"}},
      {{"abc", "ab", "a"}, {"a", "ab", "abc"}},
      {{"b", "", "a"}, {"", "a", "b"}},
      {{"\xff", "\x7f", "z"}, {"z", "\x7f", "\xff"}},
      {{"m", "c", "x", "a", "q"}, {"a", "c", "m", "q", "x"}},
  };
  for (const Case& c : cases) {
    StringMap map;
    for (const std::string& k : c.inserted) map.insert(Entry(k, "v"));
    EXPECT_EQ(c.ordered, Keys(map));
  }
  Common::map<unsigned int, int> numbers;
  numbers[10] = 1;
  numbers[2] = 2;
  numbers[0] = 3;
  std::vector<unsigned int> keys;
  for (const Common::pair<unsigned int, int>& e : numbers) keys.push_back(e.first);
  EXPECT_EQ((std::vector<unsigned int>{0, 2, 10}), keys);
}

TEST(Map, InsertReplacesAnExistingKey) {
  StringMap map;
  Common::pair<StringMap::iterator, bool> first = map.insert(Entry("k", "1"));
  EXPECT_TRUE(first.second);
  map.insert(Entry("j", "0"));
  Common::pair<StringMap::iterator, bool> again = map.insert(Entry("k", "2"));
  EXPECT_FALSE(again.second);
  EXPECT_TRUE(again.first == first.first);
  EXPECT_EQ("2", again.first->second);
  EXPECT_EQ(2u, map.size());
}

TEST(Map, IndexInsertsAbsentKeysWithDefaultValue) {
  Common::map<std::string, int> map;
  map["present"] = 4;
  EXPECT_EQ(4, map["present"]);
  EXPECT_EQ(1u, map.size());
  EXPECT_EQ(0, map["absent"]);
  EXPECT_EQ(2u, map.size());
  EXPECT_FALSE(map.find("absent") == map.end());
}

TEST(Map, EraseRemovesOnlyPresentKeys) {
  StringMap map;
  map["a"] = "1";
  map["b"] = "2";
  map.erase("zzz");
  EXPECT_EQ(2u, map.size());
  map.erase("a");
  EXPECT_TRUE(map.find("a") == map.end());
  EXPECT_EQ((std::vector<std::string>{"b"}), Keys(map));
  map.erase("a");
  EXPECT_EQ(1u, map.size());
}

// The remembered answer of the last lookup, insert or erase must follow
// every change of the map.
TEST(Map, RememberedAnswersFollowEveryChange) {
  StringMap map;
  EXPECT_TRUE(map.lookup("k") == map.end());  // remembered as absent
  map["k"] = "new";
  ASSERT_FALSE(map.find("k") == map.end());
  EXPECT_EQ("new", map.lookup("k")->second);

  map.erase("k");  // remembered as absent again
  EXPECT_TRUE(map.lookup("k") == map.end());
  map.insert(Entry("k", "back"));
  EXPECT_EQ("back", map.find("k")->second);

  map.lookup("k");  // remembered with its entry
  map.clear();
  EXPECT_TRUE(map.find("k") == map.end());
  EXPECT_TRUE(map.lookup("k") == map.end());
  map["k"] = "after clear";
  EXPECT_EQ("after clear", map.lookup("k")->second);
  EXPECT_EQ(1u, map.size());

  // Replacing a value leaves the remembered entry valid.
  map.insert(Entry("k", "replaced"));
  EXPECT_EQ("replaced", map.lookup("k")->second);
}

// An entry placed by insert_absent or taken out by its position leaves no
// stale answer behind: neither a remembered absence of its key nor a
// remembered entry that no longer exists.
TEST(Map, InsertAbsentAndEraseByPositionKeepTheAnswersTrue) {
  StringMap map;
  map.insert(Entry("b", "2"));
  EXPECT_TRUE(map.lookup("c") == map.end());  // remembered as absent
  StringMap::iterator placed = map.insert_absent(Entry("c", "3"));
  ASSERT_FALSE(map.lookup("c") == map.end());
  EXPECT_EQ("3", map.lookup("c")->second);
  map.insert_absent(Entry("a", "1"));  // before the others, in key order
  EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), Keys(map));

  EXPECT_TRUE(map.lookup("c") == placed);  // remembered with its entry
  map.erase(placed);
  EXPECT_TRUE(map.lookup("c") == map.end());
  EXPECT_TRUE(map.find("c") == map.end());
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), Keys(map));

  map.lookup("a");  // an entry other than the one erased stays remembered
  map.erase(map.find("b"));
  EXPECT_EQ("1", map.lookup("a")->second);
  EXPECT_EQ(1u, map.size());
}

// A moved map answers from the entries it took, and the map it took them
// from forgets what it remembered about them.
// A hint only shortens the search: whether it lies before the new key,
// after it, or is end(), the entry lands in key order.
TEST(Map, InsertAbsentAfterAHintKeepsKeyOrder) {
  struct Case {
    std::vector<std::string> present;
    std::string hint;  // "" for end()
    std::string key;
  };
  const Case cases[] = {
      {{"a", "c", "e"}, "a", "b"},  // hint right before the place
      {{"a", "c", "e"}, "a", "d"},  // hint further before it
      {{"a", "c", "e"}, "e", "b"},  // hint past the place
      {{"a", "c", "e"}, "c", "c0"},
      {{"a", "c", "e"}, "", "b"},
      {{"b", "c"}, "b", "a"},      // before every entry
      {{"b", "c"}, "c", "d"},      // after every entry
      {{"ab", "b"}, "ab", "abc"},  // an extension of the hint's key
  };
  for (const Case& c : cases) {
    StringMap map;
    for (const std::string& key : c.present) map.insert(Entry(key, key));
    StringMap::iterator hint = c.hint.empty() ? map.end() : map.find(c.hint);
    ASSERT_TRUE(c.hint.empty() || hint != map.end());
    StringMap::iterator placed = map.insert_absent(hint, Entry(c.key, "new"));
    EXPECT_EQ(placed->first, c.key);
    std::vector<std::string> expected = c.present;
    expected.push_back(c.key);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Keys(map), expected) << c.hint << " " << c.key;
    EXPECT_EQ(map.find(c.key)->second, "new");
  }
}

TEST(Map, MovesTakeTheEntriesAndLeaveTheSourceEmpty) {
  StringMap source;
  source["a"] = "1";
  source["b"] = "2";
  source.lookup("a");  // remembered with its entry
  StringMap moved(std::move(source));
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), Keys(moved));
  EXPECT_TRUE(source.lookup("a") == source.end());
  EXPECT_EQ(0u, source.size());
  source["a"] = "fresh";
  EXPECT_EQ("1", moved.lookup("a")->second);

  StringMap assigned;
  assigned["z"] = "gone";
  assigned.lookup("z");
  assigned = std::move(moved);
  EXPECT_TRUE(assigned.lookup("z") == assigned.end());
  EXPECT_EQ("2", assigned.lookup("b")->second);
  EXPECT_TRUE(moved.empty());
  moved["b"] = "other";
  EXPECT_EQ("2", assigned.find("b")->second);
}

TEST(Map, CopiesAreIndependentAndForgetTheSourceAnswers) {
  StringMap source;
  source["a"] = "1";
  source["b"] = "2";
  source.lookup("a");
  StringMap copy(source);
  EXPECT_EQ(Keys(source), Keys(copy));
  copy["a"] = "changed";  // must reach the copy's own entry
  EXPECT_EQ("1", source.find("a")->second);
  EXPECT_EQ("changed", copy.lookup("a")->second);

  StringMap assigned;
  assigned["old"] = "x";
  assigned.lookup("old");
  assigned = source;
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), Keys(assigned));
  EXPECT_TRUE(assigned.lookup("old") == assigned.end());
  assigned.erase("b");
  EXPECT_EQ(2u, source.size());

  StringMap& alias = assigned;
  assigned = alias;
  EXPECT_EQ((std::vector<std::string>{"a"}), Keys(assigned));
}

// A key type with only an ordering: keys are equal when neither orders
// before the other.
struct Code {
  unsigned char bytes[3];
};

}  // namespace

namespace Common {
template <>
struct less<Code> {
  bool operator()(const Code& a, const Code& b) const {
    return std::memcmp(a.bytes, b.bytes, sizeof(a.bytes)) < 0;
  }
};
}  // namespace Common

namespace {

TEST(Map, KeysWithOnlyAnOrderingAndPairKeys) {
  Common::map<Code, int> codes;
  codes[Code{{1, 2, 3}}] = 1;
  codes[Code{{1, 2, 0}}] = 2;
  codes[Code{{1, 2, 3}}] = 3;
  EXPECT_EQ(2u, codes.size());
  EXPECT_EQ(0, codes.begin()->first.bytes[2]);
  EXPECT_EQ(3, codes.find(Code{{1, 2, 3}})->second);

  typedef Common::pair<std::string, unsigned int> Key;
  Common::map<Key, int> pairs;
  pairs[Key("b", 1)] = 1;
  pairs[Key("a", 9)] = 2;
  pairs[Key("b", 0)] = 3;
  std::vector<std::pair<std::string, unsigned int> > order;
  for (const Common::pair<Key, int>& e : pairs) {
    order.emplace_back(e.first.first, e.first.second);
  }
  EXPECT_EQ((std::vector<std::pair<std::string, unsigned int> >{
                {"a", 9}, {"b", 0}, {"b", 1}}),
            order);
}

}  // namespace
