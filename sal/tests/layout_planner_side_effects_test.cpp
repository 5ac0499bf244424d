// What a commit sends beside the configuration writes: in heal mode a
// failed logical drive is laid out anew (0x51) and, on a controller that
// mixes plaintext and encrypted volumes, marked plaintext again unless it
// was encrypted; a logical drive whose I/O newly bypasses the controller
// cache has that cache switched off before its change goes out.

#include "sal/tests/layout_planner_fixture.h"

namespace {

using namespace LayoutPlannerTesting;

// EncryptionCommands takes this function number, so the count compared with `rekeys` covers the
// plaintext marks and not other encryption commands.
constexpr std::uint32_t kRekeyFunction = 16;

// Picks the drive by its place in the file, the second entry of the first array, and returns a
// reference, so an assignment through it edits the tree itself.
json& LogicalDriveOne(json& t) { return t["controllers"][0]["arrays"][0]["logicalDrives"][1]; }

TEST_F(LayoutPlannerTest, HealLaysAFailedDriveOutAnewAndKeepsItPlaintext) {
  struct HealCase {
    const char* name;
    bool mixedVolumes;
    bool encrypted;
    std::uint64_t rekeys;  // plaintext marks sent
  };
  // Each of the last two cases takes away one of the two conditions for the mark. The third drive
  // is plaintext too, yet gets none because its controller does not mix volumes.
  const HealCase cases[] = {
      {"mixed volumes, plaintext drive", true, false, 1},
      {"mixed volumes, encrypted drive", true, true, 0},
      {"encrypted volumes only", false, false, 0},
  };
  for (const HealCase& c : cases) {
    SCOPED_TRACE(c.name);
    Start("planner-lab.json", [&c](json& t) {
      LogicalDriveOne(t)["status"] = 1;
      if (c.encrypted) LogicalDriveOne(t)["details"]["encryptionFlags"] = 1;
      t["controllers"][0]["information"]["encryption"] = {{"enabled", true}, {"mixedVolumes", c.mixedVolumes}};
    });
    // Copied out of the plan before the commit, because the model is released at the end of the
    // inner block and the saved file is read after that.
    std::uint64_t plannedOffset = 0;
    {
      VirtualArrayFactory::ScopedModel plan(ArrayNumbered("0"));
      plan->RemoveGaps();
      for (auto it = plan->LogicalDrivesBegin(); it != plan->LogicalDrivesEnd(); ++it)
        if (it->m_number == 1) plannedOffset = it->m_planned.dataOffset;
      const Core::OperationReturn result = plan->Commit(true);
      EXPECT_TRUE(result.IsSuccess()) << result.GetValueFor(Ret::ATTR_NAME_STATUS);
    }
    const std::vector<Sim::ConfigWriteLog::Entry> writes = Writes();
    ASSERT_EQ(1u, writes.size());
    EXPECT_EQ(0x51, writes[0].opcode);
    EXPECT_TRUE(writes[0].accepted) << writes[0].reason;
    EXPECT_EQ(c.rekeys, m_port->GetCounters().EncryptionCommands(kRekeyFunction, true));
    json saved = json::parse(ReadText(TopologyPath()));
    json& drive = LogicalDriveOne(saved);
    EXPECT_FALSE(drive.contains("status"));  // configured again
    // The equality below would also hold for a plan that moved nothing far enough; this bound asks
    // that closing the gap put the drive below block 2000000.
    EXPECT_LT(plannedOffset, 2000000u);
    EXPECT_EQ(plannedOffset, drive["dataOffset"].get<std::uint64_t>());
    // A drive without details, or without the flags in them, reads as 0, which is what the
    // plaintext cases expect.
    const std::uint8_t flags = drive.value("details", json::object()).value("encryptionFlags", 0);
    EXPECT_EQ(c.encrypted ? 1 : 0, flags);
  }
}

TEST_F(LayoutPlannerTest, OutsideHealAFailedDriveIsChangedNotLaidOutAnew) {
  Start("planner-lab.json", [](json& t) { LogicalDriveOne(t)["status"] = 1; });
  VirtualArrayFactory::ScopedModel plan(ArrayNumbered("0"));
  // Gives the commit a change to send; the failed status alone is not what the single 0x54 below
  // stands for.
  plan->RemoveGaps();
  plan->Commit(false);
  ASSERT_EQ(1u, Writes().size());
  EXPECT_EQ(0x54, Writes()[0].opcode);
  EXPECT_EQ(0u, m_port->GetCounters().Commands(0x12));  // no status sensed
}

TEST_F(LayoutPlannerTest, InHealModeAFailedStatusSenseSendsNoCacheOffForALayoutNotSent) {
  Start("planner-lab.json");
  // The first start only measures how many status senses a start-up makes. The second lets that
  // many pass before its one fault: had there been 3, the fourth would fail, and that is the
  // commit's.
  const std::uint64_t startup = m_startupStatusSenses;
  Start("planner-lab.json", [startup](json& t) {
    t["controllers"][0]["faults"] =
        json::array({{{"opcode", "0x12"}, {"commandStatus", 4}, {"after", startup}, {"count", 1}}});
  });
  ASSERT_EQ(startup, m_startupStatusSenses) << "the start-up reads pass the fault untouched";
  const std::string before = ReadText(TopologyPath());
  // Without the flush the commit could be answered from the cached status and never meet the
  // fault.
  VLKCOMMON::FlushDeviceCache(m_root);  // the status is read from the controller
  {
    VirtualArrayFactory::ScopedModel plan(ArrayNumbered("0"));
    // The bypass is what would call for a cache-off, so its absence from the writes shows that the
    // sense comes before it.
    for (auto it = plan->LogicalDrivesBegin(); it != plan->LogicalDrivesEnd(); ++it)
      if (it->m_number == 1) it->m_planned.ioBypass = true;
    EXPECT_FALSE(plan->Commit(true).IsSuccess());
  }
  EXPECT_EQ(1u, m_port->GetCounters().Commands(0x12));
  EXPECT_TRUE(Writes().empty()) << "neither the cache-off nor the configuration";
  EXPECT_EQ(before, ReadText(TopologyPath()));
}

TEST_F(LayoutPlannerTest, BypassingTheCacheSwitchesItOffForThatDriveFirst) {
  {
    VirtualArrayFactory::ScopedModel plan(ArrayNumbered("0"));
    for (auto it = plan->LogicalDrivesBegin(); it != plan->LogicalDrivesEnd(); ++it)
      if (it->m_number == 1) it->m_planned.ioBypass = true;
    ASSERT_TRUE(plan->Commit(false).IsSuccess());
  }
  const std::vector<Sim::ConfigWriteLog::Entry> writes = Writes();
  ASSERT_EQ(2u, writes.size());
  EXPECT_EQ(0xC0, writes[0].opcode);
  EXPECT_TRUE(writes[0].accepted) << writes[0].reason;
  EXPECT_EQ(0x54, writes[1].opcode);
  json saved = json::parse(ReadText(TopologyPath()));
  const json& arrayA = saved["controllers"][0]["arrays"][0]["logicalDrives"];
  EXPECT_TRUE(arrayA[1]["details"]["cacheDisabled"].get<bool>());
  // The neighbour has gained no details, so the cache was switched off for drive 1 alone.
  EXPECT_FALSE(arrayA[0].contains("details"));

}

}  // namespace
