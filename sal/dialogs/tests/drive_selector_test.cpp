// The drive selectors' groups and the drive and array questions of the
// dialog handlers, on a copy of enclosures.json whose drives are of two
// interfaces in both enclosures, the application layer started as the
// tool starts it and the devices registered as a client's lists register
// them.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sal/dialogs/drive_selector_groups.h"
#include "sal/dialogs/selection_predicates.h"
#include "sal/views/tests/views_topology_fixture.h"

namespace {

class DriveSelectorTest : public ViewsTopologyTest {
 protected:
  DriveSelectorTest() : ViewsTopologyTest("enclosures.json") {}

  // Drives 1I:1:2 and 2E:1:2 become SATA drives of the smaller size, and
  // a third SAS drive joins the first enclosure at bay 3.
  void PrepareTopology(const std::string& path) override {
    nlohmann::json topology = nlohmann::json::parse(ReadFile(path));
    nlohmann::json& drives = topology["controllers"][0]["physicalDrives"];
    nlohmann::json extra = drives[0];
    extra["location"] = "1I:1:3";
    extra["number"] = 4;
    extra["serialNumber"] = "CVXD20000005";
    extra.erase("details");
    drives.push_back(extra);
    for (int i : {1, 3}) {
      drives[i]["interface"] = "SATA";
      drives[i]["sizeBlocks"] = drives[0]["sizeBlocks"];
    }
    std::ofstream(path) << topology.dump(2) << "\n";
  }

  void SetUp() override {
    ViewsTopologyTest::SetUp();
    controller = Controller("2");
    ASSERT_TRUE(controller);
    Manager().AddDevice(Id(controller), controller);
    ASSERT_TRUE(VLKSAL::SelectDevice(Id(controller)));
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
    Core::DeviceFinder::DeviceList drives;
    finder.Find(drives, Core::DeviceFinder::kDepthFirst);
    for (auto it = drives.begin(); it != drives.end(); ++it) {
      Manager().AddDevice(Id(*it), *it);
      byLocation[(*it)->GetValueFor("ATTR_NAME_PORT") + ":" + (*it)->GetValueFor("ATTR_NAME_BOX") + ":" +
                 (*it)->GetValueFor("ATTR_NAME_BAY")] = *it;
    }
    ASSERT_EQ(5u, byLocation.size());
    array = Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}}, controller);
    ASSERT_TRUE(array);
    Manager().AddDevice(Id(array), array);
  }

  std::string DriveId(const std::string& location) {
    EXPECT_TRUE(byLocation.count(location)) << location;
    return Id(byLocation[location]);
  }
  VLKSAL_PRIVATE::IdList Ids(const std::vector<const char*>& locations) {
    VLKSAL_PRIVATE::IdList ids;
    for (const char* location : locations) ids.push_back(location[0] == '?' ? std::string("no-such-device") : DriveId(location));
    return ids;
  }

  // The groups one a line: interface, group, subgroup (an enclosure by the
  // port of its drives), then each sort list's name and indexes.
  std::string Describe(const VLKSAL_PRIVATE::NamedGroups& groups) {
    std::map<std::string, std::string> enclosures;
    enclosures[VLKSAL_PRIVATE::GetDriveHolderId(byLocation["1I:1:1"])] = "1I";
    enclosures[VLKSAL_PRIVATE::GetDriveHolderId(byLocation["2E:1:1"])] = "2E";
    std::string out;
    for (auto entry = groups.begin(); entry != groups.end(); ++entry) {
      for (auto group = entry->second.begin(); group != entry->second.end(); ++group) {
        for (auto sub = group->m_SubGroups.begin(); sub != group->m_SubGroups.end(); ++sub) {
          const std::string name = enclosures.count(sub->first) ? enclosures[sub->first] : sub->first;
          out += entry->first + " " + group->m_Name + " " + name + ":";
          for (auto list = sub->second.begin(); list != sub->second.end(); ++list) {
            out.append(" ").append(list->m_Name);
            for (auto index = list->m_Indexes.begin(); index != list->m_Indexes.end(); ++index)
              out.append(" ").append(std::to_string(*index));
          }
          out += "\n";
        }
      }
    }
    return out;
  }

  Handle controller;
  Handle array;
  std::map<std::string, Handle> byLocation;
};

TEST_F(DriveSelectorTest, GroupsByInterfaceAndEnclosure) {
  // Positions 0..4 in reverse of the bays, so every order has work to do;
  // equal sizes go by location.
  const VLKSAL_PRIVATE::IdList ids = Ids({"1I:1:3", "2E:1:2", "2E:1:1", "1I:1:2", "1I:1:1"});
  std::string attribute;
  VLKSAL_PRIVATE::NamedGroups groups;
  VLKSAL_PRIVATE::BuildDriveSelectorGroups(ids, attribute, groups);
  EXPECT_EQ("ATTR_NAME_INTERFACE", attribute);
  ASSERT_EQ(2u, groups.size());
  const std::string sas = groups[0].first;
  const std::string sata = groups[1].first;
  EXPECT_EQ(byLocation["1I:1:1"]->GetValueFor("ATTR_NAME_INTERFACE"), sas);
  EXPECT_EQ(byLocation["1I:1:2"]->GetValueFor("ATTR_NAME_INTERFACE"), sata);
  EXPECT_NE(std::string::npos, sata.find("SATA"));
  EXPECT_EQ(sas + " STR_NONE none: STR_SIZE 4 0 2 STR_LOCATION 4 0 2\n" +
                sas + " STR_ENCLOSURE 1I: Bay 4 0\n" +
                sas + " STR_ENCLOSURE 2E: STR_NONE 2\n" +
                sata + " STR_NONE none: STR_SIZE 3 1 STR_LOCATION 3 1\n" +
                sata + " STR_ENCLOSURE 1I: STR_NONE 3\n" +
                sata + " STR_ENCLOSURE 2E: STR_NONE 1\n",
            Describe(groups));

  // One enclosure: no enclosure groups; a lone drive of an interface has
  // one list. An id the registry does not resolve (emptied by a master
  // re-enumeration) stands under the empty interface and holder.
  groups.clear();
  VLKSAL_PRIVATE::BuildDriveSelectorGroups(Ids({"1I:1:2", "1I:1:1"}), attribute, groups);
  EXPECT_EQ(sas + " STR_NONE none: STR_NONE 1\n" + sata + " STR_NONE none: STR_NONE 0\n", Describe(groups));
  groups.clear();
  VLKSAL_PRIVATE::BuildDriveSelectorGroups(Ids({"?", "1I:1:1"}), attribute, groups);
  EXPECT_EQ(" STR_NONE none: STR_NONE 0\n STR_ENCLOSURE : STR_NONE 0\n" + sas + " STR_NONE none: STR_NONE 1\n" + sas +
                " STR_ENCLOSURE 1I: STR_NONE 1\n",
            Describe(groups));
}

TEST_F(DriveSelectorTest, DriveSizesAgainstEachOtherAndTheArray) {
  // The SATA drives took the small size; the 2E SAS drive is the big one.
  struct Case {
    std::vector<const char*> drives;
    bool differ;
    bool differFromArray;
  };
  const Case cases[] = {
      {{}, false, false},
      {{"1I:1:1"}, false, false},
      {{"1I:1:1", "1I:1:2", "2E:1:2"}, false, false},
      {{"1I:1:1", "2E:1:1"}, true, true},
      {{"2E:1:1"}, false, true},
      // An unresolved id has no size and is passed over.
      {{"?", "1I:1:1", "1I:1:3"}, false, false},
      {{"2E:1:1", "?", "1I:1:1"}, true, true},
  };
  for (const Case& c : cases) {
    const VLKSAL_PRIVATE::IdList ids = Ids(c.drives);
    EXPECT_EQ(c.differ, VLKSAL_PRIVATE::SelectedDriveSizesDiffer(ids)) << ids.size();
    EXPECT_EQ(c.differFromArray, VLKSAL_PRIVATE::SelectedDriveSizesDifferFromArray(ids, array)) << ids.size();
  }
  EXPECT_TRUE(VLKSAL_PRIVATE::SameStringLists(Ids({"1I:1:1", "1I:1:2"}), VLKSAL_PRIVATE::GetArrayDataDriveIds(array)));
}

TEST_F(DriveSelectorTest, UsableCapacityAndDriveRoles) {
  // The array has two data drives.
  struct Case {
    const char* raid;
    std::uint32_t groups;
    std::uint64_t capacity;
  };
  const Case cases[] = {
      {"ATTR_VALUE_RAID_0", 1, 1000},  {"ATTR_VALUE_RAID_1", 1, 500},     {"ATTR_VALUE_RAID_10", 1, 500},
      {"ATTR_VALUE_RAID_5", 1, 500},   {"ATTR_VALUE_RAID_6", 1, 0},       {"ATTR_VALUE_RAID_1VOZ", 1, 0},
      {"ATTR_VALUE_RAID_50", 1, 500},  {"ATTR_VALUE_RAID_50", 2, 0},      {"ATTR_VALUE_RAID_60", 1, 0},
      {"ATTR_VALUE_RAID_5", 0, 500},   {"ATTR_VALUE_RAID_ADG", 1, 0},     {"", 1, 0},
      // A group count of 0 would divide by zero. More groups than drives
      // wrap in 32 bits: (2 - 3) / 3, (2 - 4) / 2, times 1000, halved.
      {"ATTR_VALUE_RAID_50", 0, 0},    {"ATTR_VALUE_RAID_60", 0, 0},      {"ATTR_VALUE_RAID_50", 3, 715827716},
      {"ATTR_VALUE_RAID_60", 2, 2147483148},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.capacity, VLKSAL_PRIVATE::ComputeUsableCapacity(array, c.raid, c.groups, 1000)) << c.raid << " " << c.groups;
  }
  // No array: no data drives, so RAID 5's one parity drive wraps: (0 - 1)
  // times 1000 in 32 bits, halved; RAID 0 gives 0.
  EXPECT_EQ(2147483148u, VLKSAL_PRIVATE::ComputeUsableCapacity(Handle(), "ATTR_VALUE_RAID_5", 1, 1000));
  EXPECT_EQ(0u, VLKSAL_PRIVATE::ComputeUsableCapacity(Handle(), "ATTR_VALUE_RAID_0", 1, 1000));

  // Two data drives in the array, three unassigned drives beside it.
  EXPECT_EQ(3u, VLKSAL_PRIVATE::GetDriveRoleMask(controller));
  EXPECT_EQ(2u, VLKSAL_PRIVATE::GetDriveRoleMask(array) & 2u);
  EXPECT_EQ(0u, VLKSAL_PRIVATE::GetDriveRoleMask(array) & 9u);
  EXPECT_EQ(0u, VLKSAL_PRIVATE::GetDriveRoleMask(byLocation["1I:1:1"]));
  EXPECT_EQ(0u, VLKSAL_PRIVATE::GetDriveRoleMask(Handle()));
}

TEST(DialogTextListsTest, SplitAtBarAndSameStringLists) {
  struct Case {
    const char* text;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {"", {}}, {"a", {"a"}}, {"|", {"", ""}}, {"a||b|", {"a", "", "b", ""}}, {"64|192", {"64", "192"}},
  };
  for (const Case& c : cases) {
    Common::vector<std::string> expected;
    for (const std::string& field : c.fields) expected.push_back(field);
    const Common::vector<std::string> fields = VLKSAL_PRIVATE::SplitAtBar(c.text);
    EXPECT_TRUE(VLKSAL_PRIVATE::SameStringLists(expected, fields)) << c.text;
    EXPECT_EQ(c.fields.size(), fields.size()) << c.text;
  }
  EXPECT_FALSE(VLKSAL_PRIVATE::SameStringLists(VLKSAL_PRIVATE::SplitAtBar("a|b"), VLKSAL_PRIVATE::SplitAtBar("a|c")));
  EXPECT_FALSE(VLKSAL_PRIVATE::SameStringLists(VLKSAL_PRIVATE::SplitAtBar("a"), VLKSAL_PRIVATE::SplitAtBar("a|")));
  EXPECT_EQ(18446744073709551615u, VLKSAL_PRIVATE::StringToUInt64(" -18446744073709551615x"));
}

}  // namespace
