// On the C800e, whose configuration records carry extended drive maps
// behind their fixed part: the record the planner senses is as long as the
// controller reports, its length learnt once, and it goes back whole.

#include "sal/tests/layout_planner_fixture.h"

namespace {

using namespace LayoutPlannerTesting;

class LongRecordTest : public LayoutPlannerTest {
 protected:
  LongRecordTest() : LayoutPlannerTest("two-controllers.json") {}
};

TEST_F(LongRecordTest, GoesBackWholeAndItsLengthIsLearntOnce) {
  Handle array = ArrayNumbered("0");
  ASSERT_TRUE(array) << ReadText(TopologyPath()).substr(0, 200);
  {
    VirtualArrayFactory::ScopedModel plan(array);
    // A smaller strip needs no more transformation memory than the one it
    // has; the drive keeps its place.
    plan->MigrateLogicalDrive(0, LD::ATTR_VALUE_RAID_5, 0, 64, "", "");
    const Core::OperationReturn result = plan->Commit(false);
    ASSERT_TRUE(result.IsSuccess());
  }
  const std::vector<Sim::ConfigWriteLog::Entry> writes = Writes();
  ASSERT_EQ(1u, writes.size());
  EXPECT_TRUE(writes[0].accepted) << writes[0].reason;
  EXPECT_GT(writes[0].length, 1024u);
  // The discovery learnt the length: the planner's sense went once.
  EXPECT_EQ(1u, m_port->GetCounters().Commands(0x50));
  const json topology = json::parse(ReadText(TopologyPath()));
  EXPECT_EQ(64, topology["controllers"][0]["arrays"][0]["logicalDrives"][0]["stripeSize"].get<int>());
}

}  // namespace
