// Expanding a mirrored array onto an odd number of drives: its logical
// drives become parity drives with the controller's default strip for the
// new level, and the simulated controller saves them so.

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
    const char* level;   // in the saved topology, RAID 5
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
      // The simulated controllers offer no RAID 6: RAID 5 it is.
      {"four-drive RAID 10 and one drive more", fourDrives, Drives({3}), "5", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start("planner-lab.json", c.edit);
    std::map<std::uint16_t, std::uint16_t> stripes;
    {
      VirtualArrayFactory::ScopedModel plan(ArrayNumbered("1"));
      plan->ExpandArray(c.added, false, 4096);
      for (auto it = plan->LogicalDrivesBegin(); it != plan->LogicalDrivesEnd(); ++it) {
        EXPECT_EQ(LD::ATTR_VALUE_RAID_5, it->m_planned.raid);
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
