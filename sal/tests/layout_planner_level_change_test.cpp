// Expanding arrays on the simulated controller: a mirrored array onto an
// odd number of drives turns its logical drives into parity drives with
// the controller's default strip for the new level; a RAID 50 array grows
// by whole parity groups only. The controller saves what was planned. A
// plan that changes nothing sends nothing.

#include "sal/tests/layout_planner_fixture.h"

namespace {

using namespace LayoutPlannerTesting;

PhysicalDriveMap Drives(std::initializer_list<std::uint32_t> numbers) {
  PhysicalDriveMap map(16);
  for (std::uint32_t n : numbers) map.Set(n);
  return map;
}

TEST_F(LayoutPlannerTest, ExpandingMirrorsOntoAnOddDriveCountSavesTheParityLevel) {
  struct Case {
    const char* name;
    std::function<void(json&)> edit;  // of planner-lab.json
    PhysicalDriveMap added;
    const char* level;   // in the saved topology
    std::size_t drives;  // of array B afterwards
  };
  // Array B as a four-drive RAID 10 array: array A's spare is free.
  auto fourDrives = [](json& t) {
    json& arrays = t["controllers"][0]["arrays"];
    arrays[0]["spares"] = json::array();
    arrays[1]["dataDrives"] = {"1I:1:5", "1I:1:6", "1I:1:7", "1I:1:8"};
    for (json& drive : arrays[1]["logicalDrives"]) drive["raidLevel"] = "1+0";
  };
  const Case cases[] = {
      {"two-drive RAID 1 and one drive more", nullptr, Drives({6}), "5", 3},
      {"four-drive RAID 10 and one drive more, no RAID 6", fourDrives, Drives({3}), "5", 5},
      {"four-drive RAID 10 and one drive more, RAID 6 offered",
       [fourDrives](json& t) {
         fourDrives(t);
         t["controllers"][0]["information"]["identify"]["dudSupport"] = 0xC0;
       },
       Drives({3}), "6", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start("planner-lab.json", c.edit);
    std::map<std::uint16_t, std::uint16_t> stripes;
    {
      VirtualArrayFactory::ScopedModel plan(ArrayNumbered("1"));
      plan->ExpandArray(c.added, false, 4096);
      for (auto it = plan->LogicalDrivesBegin(); it != plan->LogicalDrivesEnd(); ++it) {
        EXPECT_EQ(c.level == std::string("5") ? LD::ATTR_VALUE_RAID_5 : LD::ATTR_VALUE_RAID_6, it->m_planned.raid);
        stripes[it->m_number] = it->m_planned.stripeSize;
      }
      const Core::OperationReturn result = plan->Commit(false);
      ASSERT_TRUE(result.IsSuccess()) << result.GetValueFor(Ret::ATTR_NAME_STATUS);
    }
    for (const Sim::ConfigWriteLog::Entry& write : Writes()) EXPECT_TRUE(write.accepted) << write.reason;
    ASSERT_EQ(2u, Writes().size());
    const json saved = json::parse(ReadText(TopologyPath()));
    const json& array = saved["controllers"][0]["arrays"][1];
    EXPECT_EQ(c.drives, array["dataDrives"].size());
    for (const json& drive : array["logicalDrives"]) {
      const std::uint16_t number = drive["number"].get<std::uint16_t>();
      EXPECT_EQ(c.level, drive["raidLevel"].get<std::string>()) << "logical drive " << number;
      ASSERT_NE(0u, stripes[number]);
      EXPECT_EQ(stripes[number], drive.value("stripeSize", 128)) << "logical drive " << number;
    }
  }
}

}  // namespace

namespace {

using namespace LayoutPlannerTesting;

TEST_F(LayoutPlannerTest, ARaid50ArrayGrowsByWholeParityGroups) {
  // Array A as six drives of RAID 50 in two groups, array B gone, and a
  // ninth drive in a twelve-bay cage.
  auto raid50 = [](json& t) {
    json& controller = t["controllers"][0];
    controller["enclosures"][0]["bays"] = 12;
    json ninth = controller["physicalDrives"][7];
    ninth["location"] = "1I:1:9";
    ninth["number"] = 8;
    ninth["serialNumber"] = "CVXPL0000009";
    controller["physicalDrives"].push_back(ninth);
    json& arrays = controller["arrays"];
    arrays.erase(1);
    arrays[0]["dataDrives"] = {"1I:1:1", "1I:1:2", "1I:1:3", "1I:1:4", "1I:1:7", "1I:1:8"};
    arrays[0]["spares"] = json::array();
    for (json& drive : arrays[0]["logicalDrives"]) {
      drive["raidLevel"] = "50";
      drive["parityGroups"] = 2;
    }
  };
  const struct {
    const char* name;
    PhysicalDriveMap added;
    std::size_t drives;
    int groups;
  } cases[] = {
      {"two drives: no whole group", Drives({4, 5}), 8, 2},
      {"three drives: a third group", Drives({4, 5, 8}), 9, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Start("planner-lab.json", raid50);
    {
      VirtualArrayFactory::ScopedModel plan(ArrayNumbered("0"));
      plan->ExpandArray(c.added, true, 512);
      const Core::OperationReturn result = plan->Commit(false);
      ASSERT_TRUE(result.IsSuccess()) << result.GetValueFor(Ret::ATTR_NAME_STATUS);
    }
    for (const Sim::ConfigWriteLog::Entry& write : Writes()) EXPECT_TRUE(write.accepted) << write.reason;
    ASSERT_EQ(2u, Writes().size());
    const json saved = json::parse(ReadText(TopologyPath()));
    const json& array = saved["controllers"][0]["arrays"][0];
    EXPECT_EQ(c.drives, array["dataDrives"].size());
    for (const json& drive : array["logicalDrives"]) {
      EXPECT_EQ("50", drive["raidLevel"].get<std::string>());
      EXPECT_EQ(c.groups, drive.value("parityGroups", 2));
    }
  }
}

TEST_F(LayoutPlannerTest, APlanThatChangesNothingSendsNothingAndSucceeds) {
  const std::string before = ReadText(TopologyPath());
  for (const char* array : {"0", "1"}) {
    SCOPED_TRACE(array);
    VirtualArrayFactory::ScopedModel plan(ArrayNumbered(array));
    EXPECT_TRUE(plan->Commit(false).IsSuccess());
  }
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(0u, m_port->GetCounters().Commands(0x50));
  EXPECT_EQ(before, ReadText(TopologyPath()));
}

}  // namespace
