// The array filter a client gets for its selection, on views-lab.json and
// logical-drive-states.json with the application layer started as the tool
// starts it; the array-number order and the entry shapes on in-memory
// arrays.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "sal/sal_globals.h"
#include "sal/tests/sal_test_tree.h"
#include "sal/views/array_type_filter.h"
#include "sal/views/tests/views_topology_fixture.h"

namespace {

using namespace VLKSAL_PRIVATE;
// The filter functions work on ids; these handles only serve to build and register arrays.
typedef Common::shared_ptr<Core::Device> Handle;

class ArrayFilterTest : public ViewsTopologyTest {
 protected:
  // The topology is a parameter so that a derived fixture can run on another file.
  explicit ArrayFilterTest(const char* topology = "views-lab.json") : ViewsTopologyTest(topology) {}
};

// Both arrays are data arrays, so there is one entry and no STR_ALL in front. The numbers in
// brackets are positions in the list of arrays, not array numbers.
TEST_F(ArrayFilterTest, SlotTwosArraysAreOneTypeByNumber) {
  SelectEveryController();
  ASSERT_TRUE(VLKSAL::SelectDevice(Controller("2")->GetUniqueId()));
  VLKSAL::FilterInfo filter;
  GetLogicalArrayFilter(filter);
  EXPECT_EQ("ATTR_NAME_ARRAY_TYPE ATTR_VALUE_ARRAY_TYPE_DATA{None:none[Label=0,1]}", FilterText(filter));
}

class MixedArrayFilterTest : public ArrayFilterTest {
 protected:
  MixedArrayFilterTest() : ArrayFilterTest("logical-drive-states.json") {}
};

TEST_F(MixedArrayFilterTest, MixedTypesGetAnAllEntryFirst) {
  SelectEveryController();
  VLKSAL::ClearSelection(false);
  VLKSAL::FilterInfo filter;
  GetLogicalArrayFilter(filter);
  // The STR_ALL entry and at least two types; with fewer, the topology would not show the mixed
  // case.
  ASSERT_GE(filter.entries.size(), 3u) << FilterText(filter);
  EXPECT_EQ("STR_ALL", filter.entries[0].first);
  EXPECT_EQ("Array Type", filter.entries[0].second[0].m_Name);
  // Starts at 2 so that the first comparison is between entries 1 and 2, which leaves STR_ALL out
  // of the order. The strict comparison also rules out a type listed twice.
  for (unsigned int e = 2; e < filter.entries.size(); ++e) {
    EXPECT_LT(filter.entries[e - 1].first, filter.entries[e].first) << "types in byte order";
  }
}

// Arrays stay in the global registry after a case, so every caller has to use a new key.
Handle Array(const std::string& key, const char* type, const char* number) {
  Handle array(new SalTest::Node("ATTR_VALUE_TYPE_ARRAY", key));
  // A null type or number leaves the attribute out.
  if (type) array->SetAttribute(Core::Attribute("ATTR_NAME_ARRAY_TYPE", type));
  if (number) array->SetAttribute(Core::Attribute("ATTR_NAME_ARRAY_NUMBER", number));
  // The filter functions get ids only and look the arrays up, so each one is registered under the
  // id the tests pass on.
  SALGlobals.m_deviceManager.AddDevice("TN:" + key, array);
  return array;
}

// Positions are ordered by array number within a type. Numbers 2, 0, 1 at positions 0, 1, 2 give
// 1,2,0. Numbers compare as text, so "10" comes before "2", and equal numbers change places. A
// type with one array is labelled None. Under STR_ALL the positions keep their list order: A shows
// 1,2 there but 2,1 in its own entry.
TEST(ArrayFilterRules, EntriesAndArrayNumbers) {
  struct Case {
    std::vector<std::pair<const char*, const char*> > arrays;  // type, number
    const char* expected;
  };
  const Case cases[] = {
      {{}, "EMPTY_FILTER"},
      {{{"D", "0"}}, "ATTR_NAME_ARRAY_TYPE D{None:none[None=0]}"},
      {{{"D", "2"}, {"D", "0"}, {"D", "1"}}, "ATTR_NAME_ARRAY_TYPE D{None:none[Label=1,2,0]}"},
      {{{"D", "2"}, {"D", "10"}}, "ATTR_NAME_ARRAY_TYPE D{None:none[Label=1,0]}"},
      {{{"D", "3"}, {"D", "3"}}, "ATTR_NAME_ARRAY_TYPE D{None:none[Label=1,0]}"},
      {{{"B", "0"}, {"A", "2"}, {"A", "1"}},
       "ATTR_NAME_ARRAY_TYPE STR_ALL{Array Type:A[Label=1,2]B[None=0]} A{None:none[Label=2,1]} B{None:none[None=0]}"},
      // An array without a number is never exchanged, and none passes it.
      {{{"D", "2"}, {"D", nullptr}, {"D", "1"}, {"D", "0"}}, "ATTR_NAME_ARRAY_TYPE D{None:none[Label=0,1,3,2]}"},
      // An array without a type falls under the empty text, before every
      // other.
      {{{"A", "0"}, {nullptr, "1"}},
       "ATTR_NAME_ARRAY_TYPE STR_ALL{Array Type:[None=1]A[None=0]} {None:none[None=1]} A{None:none[None=0]}"},
  };
  int n = 0;
  for (const Case& c : cases) {
    Common::vector<std::string> ids;
    for (unsigned int i = 0; i < c.arrays.size(); ++i) {
      // The case number keeps the keys of different cases apart: the second array of case 2 is
      // "c2a1", registered as "TN:c2a1".
      const std::string key = "c" + std::to_string(n) + "a" + std::to_string(i);
      Array(key, c.arrays[i].first, c.arrays[i].second);
      // Ids are added in the order of the row, so position i in the expected text is the row's
      // array i.
      ids.push_back("TN:" + key);
    }
    VLKSAL::FilterInfo filter;
    BuildArrayTypeFilter(ids, filter);
    EXPECT_EQ(c.expected, FilterText(filter)) << n;
    ++n;
  }
}

TEST(ArrayFilterRules, OneEntryOfNoPositionsAddsNothing) {
  // Number 1 comes first and number 0 second, so ordering by number must turn positions 0,1 into
  // 1,0.
  Array("e0", "D", "1");
  Array("e1", "D", "0");
  Common::vector<std::string> ids;
  ids.push_back("TN:e0");
  ids.push_back("TN:e1");
  ArrayTypeMap types;
  types["D"].push_back(0);
  types["D"].push_back(1);
  VLKSAL::FilterInfo filter;
  // An empty list of positions adds no entry at all, although the type is known and the map has
  // positions for it.
  AddArrayTypeFilterEntry(ids, "D", Common::vector<unsigned int>(), types, filter);
  EXPECT_TRUE(filter.entries.empty());
  // The same positions are added under the type and under STR_ALL. The first entry is ordered by
  // number, 1,0; the second is built from the type map and keeps 0,1. The text still starts with
  // EMPTY_FILTER because adding entries does not set the filter's attribute.
  AddArrayTypeFilterEntry(ids, "D", types["D"], types, filter);
  AddArrayTypeFilterEntry(ids, "STR_ALL", types["D"], types, filter);
  EXPECT_EQ("EMPTY_FILTER D{None:none[Label=1,0]} STR_ALL{Array Type:D[Label=0,1]}", FilterText(filter));
  ASSERT_EQ(2u, types["D"].size());
  EXPECT_EQ(0u, types["D"][0]) << "the entry orders a copy";
}

}  // namespace
