// The array-type and logical-drive-type filters on a copy of
// actions-lab.json (controller 0: three data arrays and one cache array,
// five logical drives, two of them on one array), the application layer
// started as the tool starts it and the devices registered as a client's
// lists register them. Ids are passed against the tree's order so that
// the orders by array number and data offset show.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "sal/views/array_type_filter.h"
#include "sal/views/logical_drive_filter.h"
#include "sal/views/tests/views_topology_fixture.h"

namespace {

// Names the devices both ways: byName leads from a readable name to the device, names from a
// unique id back to that name. Tests pass readable names in through Ids and read them back from
// Describe, so no expected text depends on the ids of the topology.
class DeviceFiltersTest : public ViewsTopologyTest {
 protected:
  DeviceFiltersTest() : ViewsTopologyTest("actions-lab.json") {}

  void SetUp() override {
    ViewsTopologyTest::SetUp();
    controller = Controller("0");
    ASSERT_TRUE(controller);
    // SelectDevice takes an id, so the controller is registered first; its arrays and drives are
    // searched for once it is selected.
    Manager().AddDevice(Id(controller), controller);
    ASSERT_TRUE(VLKSAL::SelectDevice(Id(controller)));
    for (const char* type : {"ATTR_VALUE_TYPE_ARRAY", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"}) {
      Core::DeviceFinder finder(controller);
      finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", type));
      Core::DeviceFinder::DeviceList found;
      finder.Find(found, Core::DeviceFinder::kDepthFirst);
      for (auto it = found.begin(); it != found.end(); ++it) {
        Manager().AddDevice(Id(*it), *it);
        // The std::string makes this a comparison of text; two const char pointers would be
        // compared by address. Arrays become "array 0" and so on, logical drives keep their own
        // name.
        const std::string name = type == std::string("ATTR_VALUE_TYPE_ARRAY") ? "array " + (*it)->GetValueFor("ATTR_NAME_ARRAY_NUMBER")
                                                                               : (*it)->GetValueFor("ATTR_NAME_LOGICAL_DRIVE_NAME");
        byName[name] = *it;
        names[Id(*it)] = name;
      }
    }
  }

  Common::vector<std::string> Ids(const std::vector<std::string>& wanted) {
    Common::vector<std::string> ids;
    // A name the topology does not have, such as "gone", is passed on as the id itself and so
    // resolves to no device. count is asked first because byName[name] would insert an empty
    // handle.
    for (const std::string& name : wanted) ids.push_back(byName.count(name) ? Id(byName[name]) : name);
    return ids;
  }

  // The record one line per sort list: entry, group, subgroup (an array id
  // by the name of that array), list name and indexes.
  std::string Describe(const VLKSAL::FilterInfo& filter) {
    // The name is written before the loops, so a record without entries still gives one line.
    // Entries come out in their stored order, which the expected texts therefore check too.
    std::string out = filter.name + "\n";
    for (auto entry = filter.entries.begin(); entry != filter.entries.end(); ++entry) {
      for (auto group = entry->second.begin(); group != entry->second.end(); ++group) {
        for (auto sub = group->m_SubGroups.begin(); sub != group->m_SubGroups.end(); ++sub) {
          const std::string subName = names.count(sub->first) ? names[sub->first] : sub->first;
          for (auto list = sub->second.begin(); list != sub->second.end(); ++list) {
            out += entry->first + " / " + group->m_Name + " / " + subName + " / " + list->m_Name + ":";
            for (auto index = list->m_Indexes.begin(); index != list->m_Indexes.end(); ++index)
              out += " " + std::to_string(*index);
            out += "\n";
          }
        }
      }
    }
    return out;
  }

  Handle controller;
  std::map<std::string, Handle> byName;
  std::map<std::string, std::string> names;
};

TEST_F(DeviceFiltersTest, ArraysByTypeWithAllFirstAndEachTypeByArrayNumber) {
  // Each count is 0 or 1, so a sum of 4 proves all four arrays are there before byName["array 3"]
  // is dereferenced.
  ASSERT_EQ(4u, byName.count("array 0") + byName.count("array 1") + byName.count("array 2") + byName.count("array 3"));
  ASSERT_EQ("ATTR_VALUE_ARRAY_TYPE_CACHE", byName["array 3"]->GetValueFor("ATTR_NAME_ARRAY_TYPE"));
  VLKSAL::FilterInfo filter;
  // Positions follow the list passed in: 0 is array 2, 1 is array 3, 2 is array 0, 3 is array 1.
  // Under STR_ALL the data arrays keep that order, 0 2 3; in the entry of their own type they are
  // ordered by array number, 2 3 0.
  VLKSAL_PRIVATE::BuildArrayTypeFilter(Ids({"array 2", "array 3", "array 0", "array 1"}), filter);
  EXPECT_EQ(
      "ATTR_NAME_ARRAY_TYPE\n"
      "STR_ALL / Array Type / ATTR_VALUE_ARRAY_TYPE_CACHE / None: 1\n"
      "STR_ALL / Array Type / ATTR_VALUE_ARRAY_TYPE_DATA / Label: 0 2 3\n"
      "ATTR_VALUE_ARRAY_TYPE_CACHE / None / none / None: 1\n"
      "ATTR_VALUE_ARRAY_TYPE_DATA / None / none / Label: 2 3 0\n",
      Describe(filter));
}

TEST_F(DeviceFiltersTest, ArraysOfOneTypeHaveNoAllEntryAndAnEmptyListKeepsTheRecord) {
  VLKSAL::FilterInfo filter;
  VLKSAL_PRIVATE::BuildArrayTypeFilter(Ids({"array 1"}), filter);
  EXPECT_EQ("ATTR_NAME_ARRAY_TYPE\nATTR_VALUE_ARRAY_TYPE_DATA / None / none / None: 0\n", Describe(filter));
  VLKSAL::FilterInfo empty;
  VLKSAL_PRIVATE::BuildArrayTypeFilter(Common::vector<std::string>(), empty);
  EXPECT_EQ("EMPTY_FILTER\n", Describe(empty));
}

TEST_F(DeviceFiltersTest, AnUnresolvedArrayIdIsOfTheEmptyTypeAndNeverMoves) {
  VLKSAL::FilterInfo filter;
  // The id "gone" lies between the two data arrays, yet they still change places, 2 before 0,
  // because it belongs to the entry of the empty type and not to theirs.
  VLKSAL_PRIVATE::BuildArrayTypeFilter(Ids({"array 1", "gone", "array 0"}), filter);
  EXPECT_EQ(
      "ATTR_NAME_ARRAY_TYPE\n"
      "STR_ALL / Array Type /  / None: 1\n"
      "STR_ALL / Array Type / ATTR_VALUE_ARRAY_TYPE_DATA / Label: 0 2\n"
      " / None / none / None: 1\n"
      "ATTR_VALUE_ARRAY_TYPE_DATA / None / none / Label: 2 0\n",
      Describe(filter));
}

TEST_F(DeviceFiltersTest, EqualArrayNumbersChangePlacesAndUnnumberedOnesStay) {
  // The same array twice has equal numbers: every comparison exchanges
  // them. An array the registry no longer resolves has no number and is
  // never exchanged, so nothing passes it.
  struct Case {
    std::vector<std::string> arrays;
    std::vector<unsigned int> expected;
  };
  // Each expected row lists positions, not array numbers. For arrays 2, 0, 1 the lowest number is
  // at position 1, the next at 2 and the highest at 0, hence 1 2 0. With "gone" in the middle,
  // array 0 cannot get past it and the order stays 0 1 2.
  const Case cases[] = {
      {{"array 1", "array 1"}, {1, 0}},
      {{"array 2", "array 0", "array 1"}, {1, 2, 0}},
      {{"array 2", "gone", "array 0"}, {0, 1, 2}},
      {{"array 3", "array 2", "array 1", "array 0"}, {3, 2, 1, 0}},
  };
  for (const Case& c : cases) {
    Common::vector<unsigned int> positions;
    for (unsigned int i = 0; i < c.arrays.size(); ++i) positions.push_back(i);
    VLKSAL_PRIVATE::SortByArrayNumber(positions, Ids(c.arrays));
    // The message reads the first two names, so each row needs at least two arrays.
    EXPECT_EQ(c.expected, std::vector<unsigned int>(positions.begin(), positions.end())) << c.arrays[0] << " " << c.arrays[1];
  }
}

TEST_F(DeviceFiltersTest, LogicalDrivesByTypeAndByArrayInDataOffsetOrder) {
  VLKSAL::FilterInfo filter;
  // Array 1 holds "second" at position 1 and "first" at position 3; "first" has the lower data
  // offset, so its Location list is 3 1. The None lists keep the order passed in.
  VLKSAL_PRIVATE::GroupByDriveType(Ids({"cache3", "second", "healthy", "first", "cached"}), filter);
  EXPECT_EQ(
      "Drive Type\n"
      "STR_ALL / None / none / None: 0 1 2 3 4\n"
      "STR_ALL / Array / array 0 / Location: 2\n"
      "STR_ALL / Array / array 1 / Location: 3 1\n"
      "STR_ALL / Array / array 2 / Location: 4\n"
      "STR_ALL / Array / array 3 / Location: 0\n"
      "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE / None / none / None: 0\n"
      "ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE / Array / array 3 / Location: 0\n"
      "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA / None / none / None: 1 2 3 4\n"
      "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA / Array / array 0 / Location: 2\n"
      "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA / Array / array 1 / Location: 3 1\n"
      "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA / Array / array 2 / Location: 4\n",
      Describe(filter));
}

TEST_F(DeviceFiltersTest, LogicalDrivesOfOneTypeAndUnresolvedIds) {
  VLKSAL::FilterInfo filter;
  // With a single drive type there is no STR_ALL entry.
  VLKSAL_PRIVATE::GroupByDriveType(Ids({"second", "first"}), filter);
  EXPECT_EQ(
      "Drive Type\n"
      "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA / None / none / None: 0 1\n"
      "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA / Array / array 1 / Location: 1 0\n",
      Describe(filter));
  // A drive the registry no longer resolves has no type and no array.
  VLKSAL::FilterInfo withGone;
  // The unresolved id keeps its position 1 in the STR_ALL list and gets an entry of the empty
  // type, but without an Array group.
  VLKSAL_PRIVATE::GroupByDriveType(Ids({"first", "gone"}), withGone);
  EXPECT_EQ(
      "Drive Type\n"
      "STR_ALL / None / none / None: 0 1\n"
      "STR_ALL / Array / array 1 / Location: 0\n"
      " / None / none / None: 1\n"
      "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA / None / none / None: 0\n"
      "ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA / Array / array 1 / Location: 0\n",
      Describe(withGone));
}

}  // namespace
