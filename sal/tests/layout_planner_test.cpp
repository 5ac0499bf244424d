// Layout changes planned on an array's model and committed to a simulated
// controller, on the device tree the command line's start-up discovers:
// each plan that is accepted reaches the controller in a safe order and
// the saved topology holds what was planned; each plan that is not sends
// nothing, leaves the topology as it was and logs why.

#include "sal/tests/layout_planner_fixture.h"

#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_array_controller_features.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "operations/framework/device_lookup.h"

namespace {

using namespace LayoutPlannerTesting;
using Operations::VirtualLogicalDrive;

// A plan and where it should leave the drives it moves.
struct PlanCase {
  const char* name;
  const char* array;
  std::function<void(VirtualArray&)> change;
  // The whole list is compared with the write log, so it also says which drives must not be
  // written: a drive that stays as it is does not appear.
  std::vector<std::uint16_t> expectedOrder;  // logical drives in the order written
  // Runs on the parsed topology before the start. Cases that leave it empty use the file as it
  // stands.
  std::function<void(json&)> edit = nullptr;   // of planner-lab.json
};

// Puts logical drive 1 of array A at offset.
std::function<void(json&)> SecondDriveAt(std::uint64_t offset) {
  // The offset is captured by value because the edit runs later, in Start, when this function has
  // long returned.
  return [offset](json& t) { t["controllers"][0]["arrays"][0]["logicalDrives"][1]["dataOffset"] = offset; };
}

// The argument counts bytes: 16 bytes give 128 drives, numbered 0 to 127. The result of Set is not
// looked at here, so callers must keep to that range.
PhysicalDriveMap Drives(std::initializer_list<std::uint32_t> numbers) {
  PhysicalDriveMap map(16);
  for (std::uint32_t n : numbers) map.Set(n);
  return map;
}

// A map of 256 drives, twice what the planner lab's controller has.
PhysicalDriveMap WideDrives(std::initializer_list<std::uint32_t> numbers) {
  PhysicalDriveMap map(32);
  // Set must report success, or a case about a drive beyond the map would quietly be run with a
  // map that lacks the drive.
  for (std::uint32_t n : numbers) EXPECT_TRUE(map.Set(n));
  return map;
}

// Gives the array's controller a transformation cache of blocks.
void TransformationCache(VirtualArray& plan, const char* blocks) {
  // The size goes onto the controller device that owns the array, not into the model, so a plan
  // must set it before it is committed. It is text, as attribute values are.
  Operations::FindParentArrayController(plan.m_array)
      ->SetAttribute(Core::Attribute(Interface::StorageMod::ArrayController::ATTR_NAME_TRANSFORMATION_CACHE_SIZE,
                                     Core::AttributeValue(blocks)));
}

// Looks up by logical drive number, not by position. An unknown number gives the end iterator, and
// callers dereference the result unchecked, so they may only ask for drives the array has.
VirtualArray::LogicalDriveList::iterator RecordOf(VirtualArray& plan, std::uint16_t number) {
  for (auto it = plan.LogicalDrivesBegin(); it != plan.LogicalDrivesEnd(); ++it)
    if (it->m_number == number) return it;
  return plan.LogicalDrivesEnd();
}

TEST_F(LayoutPlannerTest, AcceptedPlansReachTheControllerInASafeOrder) {
  // The three extensions of drive 0 share one sum: 3,998,400 / 2 is 1,999,200 blocks per drive,
  // rounded up to a multiple of 128 gives 1,999,232. With drive 1 starting at 1999232 the two meet
  // exactly and only drive 0 is written. Starting at 1999233 leaves a gap of one block, so drive 1
  // is moved down and written as well.
  const PlanCase cases[] = {
      {"remove the gap: drive 1 moves down", "0", [](VirtualArray& p) { p.RemoveGaps(); }, {1}},
      {"align: drive 3 moves down onto its 4 KiB boundary", "1", [](VirtualArray& p) { p.AlignLogicalDrives(); },
       {2, 3}},
      // 3,998,400 blocks are 490 whole cylinders of 8160 and take
      // 1,999,232 blocks of each drive (two data drives, strip 128).
      {"extend drive 0: drive 1 moves down behind it", "0", [](VirtualArray& p) { p.ExtendLogicalDrive(0, 3998400); },
       {0, 1}},
      {"extend drive 0 to end where drive 1 starts", "0", [](VirtualArray& p) { p.ExtendLogicalDrive(0, 3998400); },
       {0}, SecondDriveAt(1999232)},
      {"extend drive 0 to one block before drive 1", "0", [](VirtualArray& p) { p.ExtendLogicalDrive(0, 3998400); },
       {0, 1}, SecondDriveAt(1999233)},
      {"migrate drive 2 to RAID 0: both drives shrink and move down", "1",
       [](VirtualArray& p) { p.MigrateLogicalDrive(2, LD::ATTR_VALUE_RAID_0, 0, 128, "", ""); }, {2, 3}},
      {"expand array A by drive 6", "0", [](VirtualArray& p) { p.ExpandArray(Drives({6}), false, 512); }, {0, 1}},
      // Strip 128 to 256 on two data drives: lcm(256, 512) = 512 blocks of
      // transformation cache, just what the controller has.
      {"a new strip the cache just holds", "0",
       [](VirtualArray& p) {
         // The same migration with 511 blocks is among the refused plans further down, so the two
         // cases together pin the limit to the block.
         TransformationCache(p, "512");
         p.MigrateLogicalDrive(0, LD::ATTR_VALUE_RAID_5, 0, 256, "", "");
       },
       {0, 1}},
  };
  for (const PlanCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case starts the controller anew. The layout or controller attribute one case changes
    // cannot reach the next, and the write log holds only this case's commands.
    Start("planner-lab.json", c.edit);
    std::map<std::uint16_t, Saved> planned;
    {
      VirtualArrayFactory::ScopedModel plan(ArrayNumbered(c.array));
      ASSERT_TRUE(plan->IsValid());
      c.change(*plan);
      // The planned values are copied for every logical drive of the array before the commit, as
      // the model does not outlive this block.
      for (auto it = plan->LogicalDrivesBegin(); it != plan->LogicalDrivesEnd(); ++it) {
        Saved s;
        s.offset = it->m_planned.dataOffset;
        s.size = it->m_planned.usableBlocks;
        planned[it->m_number] = s;
      }
      const Core::OperationReturn result = plan->Commit(false);
      EXPECT_TRUE(result.IsSuccess()) << result.GetValueFor(Interface::NIMBMod::OperationReturn::ATTR_NAME_STATUS);
    }
    // Leaving the block must have taken the model out of the factory's registry; one left behind
    // would be handed to the next request together with its old plan.
    EXPECT_EQ(0u, VirtualArrayFactory::RegisteredCount());
    std::vector<std::uint16_t> order;
    for (const Sim::ConfigWriteLog::Entry& write : Writes()) {
      EXPECT_TRUE(write.accepted) << write.reason;
      EXPECT_EQ(0x54, write.opcode);
      order.push_back(write.drive);
    }
    EXPECT_EQ(c.expectedOrder, order);
    const std::map<std::uint16_t, Saved> saved = SavedDrives();
    // Runs over the written and the unwritten drives alike, so a drive the plan left alone must
    // still be saved at its old place and size.
    for (const auto& [number, want] : planned) {
      // Checked first because `at` throws for a drive that is not in the map.
      ASSERT_TRUE(saved.count(number));
      EXPECT_EQ(want.offset, saved.at(number).offset) << "logical drive " << number;
      EXPECT_EQ(want.size, saved.at(number).size) << "logical drive " << number;
    }
  }
}

TEST_F(LayoutPlannerTest, AModelAskedForAgainBeforeItsReleaseKeepsItsPlan) {
  const Handle array = ArrayNumbered("0");
  ASSERT_TRUE(array);
  std::uint32_t readAlignment = 0;
  {
    VirtualArrayFactory::ScopedModel first(array);
    readAlignment = first->m_alignment;
    // Any value other than the one read would do: it marks this model, so a later look tells a
    // shared model from a newly built one.
    first->m_alignment = readAlignment + 4096;  // a plan made on it
    {
      // A second request while the first is held must find the registered model; building a new
      // one here would lose the plan made so far.
      VirtualArrayFactory::ScopedModel again(array);
      EXPECT_EQ(first.get().get(), again.get().get());
      EXPECT_EQ(readAlignment + 4096, again->m_alignment);
    }
    // The end of the inner request already unregisters the model, although `first` still holds it.
    EXPECT_EQ(0u, VirtualArrayFactory::RegisteredCount());
    // Released, the next model is built afresh from the device.
    VirtualArrayFactory::ScopedModel next(array);
    // `first` keeps the old model alive, so the new one cannot have been given the same address by
    // chance and the comparison means something.
    EXPECT_NE(first.get().get(), next.get().get());
    EXPECT_EQ(readAlignment, next->m_alignment);
  }
  // `next` goes before `first` here. The late release of a model that is no longer registered must
  // leave the count at zero.
  EXPECT_EQ(0u, VirtualArrayFactory::RegisteredCount());
  EXPECT_TRUE(Writes().empty());
}

TEST_F(LayoutPlannerTest, ShrinkMovesTheLaterDriveUpFirst) {
  {
    VirtualArrayFactory::ScopedModel plan(ArrayNumbered("0"));
    // Sets up the array to be shrunk: drive 6 is added by a real commit, so the shrink below
    // starts from a layout the controller holds.
    plan->ExpandArray(Drives({6}), false, 512);
    ASSERT_TRUE(plan->Commit(false).IsSuccess());
  }
  // Discovers the devices again from the saved topology, so the shrink is planned on four drives.
  // The order checked below holds only the writes made after this.
  Restart();
  std::uint64_t plannedOffset = 0;
  {
    VirtualArrayFactory::ScopedModel plan(ArrayNumbered("0"));
    plan->ShrinkArray(Drives({6}), false, 512);
    plannedOffset = RecordOf(*plan, 1)->m_planned.dataOffset;
    ASSERT_TRUE(plan->Commit(false).IsSuccess());
  }
  std::vector<std::uint16_t> order;
  for (const auto& write : Writes()) order.push_back(write.drive);
  // On fewer data drives each logical drive takes more blocks of every drive. Drive 1 has to move
  // up first, or drive 0 would grow into blocks that drive 1 still occupies.
  EXPECT_EQ((std::vector<std::uint16_t>{1, 0}), order);
  EXPECT_EQ(plannedOffset, SavedDrives().at(1).offset);
  const json topology = json::parse(ReadText(TopologyPath()));
  EXPECT_EQ(3u, topology["controllers"][0]["arrays"][0]["dataDrives"].size());
}

TEST_F(LayoutPlannerTest, RecordsGoBackWholeWithOnlyThePlannersBytesChanged) {
  VirtualArrayFactory::ScopedModel plan(ArrayNumbered("0"));
  plan->RemoveGaps();
  ASSERT_TRUE(plan->Commit(false).IsSuccess());
  const std::vector<Sim::ConfigWriteLog::Entry> writes = Writes();
  ASSERT_EQ(1u, writes.size());
  // The record is sent at its full length, not cut down to the fields the planner knows.
  EXPECT_EQ(1024u, writes[0].length);
  // The data offset (4 bytes at 66) and the extended offset (at 234).
  EXPECT_LE(writes[0].bytesChanged, 8u);
  // A byte that keeps its value does not count as changed, so the number depends on the offsets.
  // At least one must differ, or the write changed nothing.
  EXPECT_GE(writes[0].bytesChanged, 1u);
}

TEST_F(LayoutPlannerTest, TheSimulatedControllerRefusesADriveLandingOnItsNeighboursLastBlock) {
  // What an order test with inclusive ends lets through: drive 1 starting
  // on drive 0's last current block.
  Handle array = ArrayNumbered("0");
  // The commands need the array's own type. The cast to a reference throws if the device is
  // something else, which fails the test at once.
  Schema::Array& typed = dynamic_cast<Schema::Array&>(*array);
  const std::string before = ReadText(TopologyPath());
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense0(0);
  ASSERT_TRUE(Operations::ExecuteAndRecordCommand(sense0, typed, result));
  // The end is exclusive: a drive at 0 with 1000 blocks gives 1000. Its last block is then 999,
  // which is `end0 - 1`, the offset drive 1 is given below.
  const std::uint32_t end0 = sense0.GetData()->dwDataOffset + sense0.GetData()->dwBlocksPerDrive;
  SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense1(1);
  ASSERT_TRUE(Operations::ExecuteAndRecordCommand(sense1, typed, result));
  // Starting from the record as sensed and altering a single field leaves the new offset as the
  // only ground for a refusal.
  Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> record = sense1.GetBuffer();
  record.get()->dwDataOffset = end0 - 1;
  SetLogicalDriveCommand<ChangeLogicalDriveConfigurationTrait> change(1);
  change.SetBuffer(record);
  // Sent straight to the controller without a plan, so it is the simulation that refuses and not
  // the planner's own checks.
  EXPECT_FALSE(Operations::ExecuteAndRecordCommand(change, typed, result));
  EXPECT_EQ(before, ReadText(TopologyPath()));
  // A refused command is logged too, with its reason, so the log has one entry although the
  // topology is unchanged.
  ASSERT_EQ(1u, Writes().size());
  EXPECT_NE(std::string::npos, Writes()[0].reason.find("overlaps logical drive 0"));
}

// Collects what is logged while the object lives. Its end removes all output streams of the log,
// not just its own, so two captures must not overlap, and the text has to be read before the
// capture goes out of scope.
class DebugLogCapture {
 public:
  DebugLogCapture() : m_buffer(new Common::OutputStreamToBuffer) {
    Common::DebugLog::AddOutputStream(1, Common::shared_ptr<Common::OutputStream>(m_buffer));
  }
  ~DebugLogCapture() { Common::DebugLog::RemoveAllOutputStreams(); }
  std::string Text() const { return m_buffer->getBuffer(); }

 private:
  // Not owned: the shared pointer handed to the log owns the buffer, and this one is good only
  // while the log keeps that stream.
  Common::OutputStreamToBuffer* m_buffer;
};

// A heal-mode commit, which the removal of array drives makes, still
// refuses a layout past the drives' usable blocks and sends nothing.
TEST_F(LayoutPlannerTest, AHealModeCommitStillRefusesALayoutPastTheDrives) {
  Start("planner-lab.json");
  const std::string before = ReadText(TopologyPath());
  // Created after the start, so the text searched below comes from the plan and its commit and not
  // from the discovery.
  DebugLogCapture log;
  {
    VirtualArrayFactory::ScopedModel plan(ArrayNumbered("0"));
    plan->ExtendLogicalDrive(1, 400000000);
    EXPECT_FALSE(plan->Commit(true).IsSuccess());
  }
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(before, ReadText(TopologyPath()));
  EXPECT_NE(std::string::npos, log.Text().find("Logical drives do not fit on array")) << log.Text();
}

TEST_F(LayoutPlannerTest, InvalidPlansSendNothingAndLogWhy) {
  struct Invalid {
    const char* name;
    const char* array;
    std::function<void(VirtualArray&)> change;
    // Searched for as a part of the log text. It ties each refusal to its cause, since a plan
    // refused for another reason would fail the case.
    const char* reason;
  };
  const Invalid cases[] = {
      {"strip 0", "1", [](VirtualArray& p) { p.MigrateLogicalDrive(2, LD::ATTR_VALUE_RAID_0, 0, 0, "", ""); },
       "The stripe size of this volume is 0"},
      {"RAID 5 on two drives", "1", [](VirtualArray& p) { p.MigrateLogicalDrive(2, LD::ATTR_VALUE_RAID_5, 0, 128, "", ""); },
       "The RAID level does not fit the drives of this volume"},
      {"RAID 50 without parity groups", "0",
       [](VirtualArray& p) { p.MigrateLogicalDrive(0, LD::ATTR_VALUE_RAID_50, 0, 128, "", ""); },
       "The parity group count is not valid for this volume"},
      {"past the drives", "0", [](VirtualArray& p) { p.ExtendLogicalDrive(1, 400000000); },
       "Logical drives do not fit on array"},
      // No drive may go first: the one would land on the other.
      {"planned extents overlap", "0", [](VirtualArray& p) { RecordOf(p, 1)->m_planned.dataOffset = 1; },
       "No safe order exists for the planned logical drives"},
      {"an empty map", "0", [](VirtualArray& p) { p.SetArrayDrives(Drives({}), Drives({})); },
       "The logical drive has no drives"},
      // Drives the 128-drive maps have no place for are refused, not
      // dropped from the plan (which would then send nothing and succeed).
      {"expand by a drive beyond the map", "0", [](VirtualArray& p) { p.ExpandArray(WideDrives({200}), false, 512); },
       "A drive of the plan lies beyond the array's drive map"},
      {"array drives beyond the map", "0",
       [](VirtualArray& p) { p.SetArrayDrives(WideDrives({0, 1, 2, 128}), Drives({3})); },
       "A drive of the plan lies beyond the array's drive map"},
      {"a spare beyond the map", "0",
       [](VirtualArray& p) { p.SetArrayDrives(Drives({0, 1, 2}), WideDrives({3, 255})); },
       "A drive of the plan lies beyond the array's drive map"},
      {"shrink by a drive beyond the map", "0", [](VirtualArray& p) { p.ShrinkArray(WideDrives({130}), false, 512); },
       "A drive of the plan lies beyond the array's drive map"},
      {"a logical drive planned onto a drive beyond the map", "0",
       [](VirtualArray& p) {
         // A reference into the record, so the assignment at the end replaces the planned map
         // itself. The drives already planned are added to the wide map first, which leaves drive
         // 200 as the only thing wrong with it.
         PhysicalDriveMap& drives = RecordOf(p, 1)->m_planned.drives;
         PhysicalDriveMap wide = WideDrives({200});
         wide.Add(drives);
         drives = wide;
       },
       "A drive of the logical drive lies beyond the controller's drive map"},
      {"a new strip the cache cannot hold", "0",
       [](VirtualArray& p) {
         // One block less than the 512 that this strip change needs.
         TransformationCache(p, "511");
         p.MigrateLogicalDrive(0, LD::ATTR_VALUE_RAID_5, 0, 256, "", "");
       },
       "Stripe size migration not possible due to cache size"},
      // Onto more data drives, a drive may not start inside its own
      // current extent: its first blocks would be overwritten unread.
      {"a drive moving up into itself onto more data drives", "0",
       [](VirtualArray& p) {
         // The expansion brings in the additional data drive. The offset is set afterwards because
         // the expansion plans offsets of its own; 8 blocks above the current start still lies
         // within the drive's present extent.
         p.ExpandArray(Drives({6}), false, 512);
         auto second = RecordOf(p, 1);
         second->m_planned.dataOffset = second->m_current.dataOffset + 8;
       },
       "Not a valid increase in offset"},
      {"an offset beyond 32 bits without their support", "0",
       [](VirtualArray& p) {
         namespace F = Interface::StorageMod::ArrayController;
         // The support is taken away on the controller device. Otherwise the large offset alone
         // would not give the reason expected here.
         Operations::FindParentArrayController(p.m_array)
             ->SetAttribute(Core::Attribute(F::ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED,
                                            Core::AttributeValue(F::ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_FALSE)));
         // This is 4,294,967,295, the largest number 32 bits can hold, and the planner is expected
         // to refuse even that one.
         RecordOf(p, 1)->m_planned.dataOffset = 0xFFFFFFFFull;
       },
       "The data offset of this volume needs 64 bits, which the controller does not support"},
      {"two drives trading places", "0",
       [](VirtualArray& p) {
         // Each drive is planned onto blocks the other one holds now. Whichever went first would
         // overwrite its neighbour, so the fault lies in the order and not in where the drives end
         // up.
         auto first = RecordOf(p, 0);
         auto second = RecordOf(p, 1);
         first->m_planned.dataOffset = 2000000;
         first->m_planned.blocksPerDrive = 500032;
         second->m_planned.dataOffset = 0;
       },
       "No safe order exists for the planned logical drives"},
  };
  for (const Invalid& c : cases) {
    SCOPED_TRACE(c.name);
    // The fresh start also undoes what a case set on the controller device, such as the cache size
    // or the missing support for large offsets.
    Start("planner-lab.json");
    const std::string before = ReadText(TopologyPath());
    DebugLogCapture log;
    {
      VirtualArrayFactory::ScopedModel plan(ArrayNumbered(c.array));
      c.change(*plan);
      const Core::OperationReturn result = plan->Commit(false);
      EXPECT_FALSE(result.IsSuccess());
      // Asks for an explicit failure status, which a result that merely lacks a success would not
      // give.
      EXPECT_TRUE(result.HasAttributeAndIs(Ret::ATTR_NAME_STATUS, Ret::ATTR_VALUE_STATUS_FAILURE));
    }
    EXPECT_TRUE(Writes().empty());
    // The port counts commands independently of the write log, so a change that was sent would
    // show up in either place.
    EXPECT_EQ(0u, m_port->GetCounters().Commands(0x54));
    EXPECT_EQ(before, ReadText(TopologyPath()));
    EXPECT_NE(std::string::npos, log.Text().find(c.reason)) << log.Text();
  }
}

// The fit is tested in heal mode as well: the removal of array drives
// commits in heal mode and its layout may run past the drives.
TEST_F(LayoutPlannerTest, TheLayoutMustFitTheDrivesInHealModeToo) {
  struct Case {
    const char* name;
    std::uint64_t pastTheLastUsableBlock;
    bool heal;
    bool valid;
  } cases[] = {
      {"ending on the last usable block", 0, false, true},
      {"one block more", 1, false, false},
      {"one block more in heal mode", 1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new model for each case, since the previous one was released at the end of its round.
    // Validate sends nothing, so the cases need no new start.
    VirtualArrayFactory::ScopedModel plan(ArrayNumbered("0"));
    // Blocks of each drive that logical drives may use: the planned total less the part held in
    // reserve.
    const std::uint64_t available = plan->m_plannedTotalBlocksPerDrive - plan->m_reservedBlocksPerDrive;
    VirtualLogicalDrive& last = *std::prev(plan->LogicalDrivesEnd());
    // Guards the subtraction below, which is unsigned and would wrap to a huge size if the drive
    // started at or beyond the limit.
    ASSERT_LT(last.m_planned.dataOffset, available);
    // With 1000 blocks available and a start at 600, the drive gets 400 blocks and ends on block
    // 999, the last usable one. One more makes 401 and must be refused.
    last.m_planned.blocksPerDrive = available - last.m_planned.dataOffset + c.pastTheLastUsableBlock;
    DebugLogCapture log;
    EXPECT_EQ(c.valid, plan->Validate(c.heal));
    // Checks both directions: the message has to appear when the layout is refused and must be
    // absent when it is accepted.
    EXPECT_EQ(!c.valid, log.Text().find("Logical drives do not fit on array") != std::string::npos) << log.Text();
  }
}

TEST_F(LayoutPlannerTest, AnEmptyRecordAtTheHighestOffsetDoesNotHideOneRunningPastTheDrives) {
  VirtualArrayFactory::ScopedModel plan(ArrayNumbered("0"));
  const std::uint64_t available = plan->m_plannedTotalBlocksPerDrive - plan->m_reservedBlocksPerDrive;
  auto first = RecordOf(*plan, 0);
  auto second = RecordOf(*plan, 1);
  // With 1000 blocks available and a start at 0, this drive gets 1001 and runs one block over.
  first->m_planned.blocksPerDrive = available - first->m_planned.dataOffset + 1;
  second->m_planned.dataOffset = first->m_planned.dataOffset + 1;
  // The second drive now starts highest but ends where it starts, well inside the limit. A check
  // that looked only at the record with the highest offset would accept the layout, so the end of
  // every record has to count.
  second->m_planned.blocksPerDrive = 0;
  DebugLogCapture log;
  EXPECT_FALSE(plan->Validate(false));
  EXPECT_NE(std::string::npos, log.Text().find("Logical drives do not fit on array")) << log.Text();
}

TEST_F(LayoutPlannerTest, EveryRecordIsHeldToTheParityGroupRuleAndAChangedOneNeedsNoSectors) {
  struct Case {
    const char* name;
    std::function<void(VirtualArray&)> change;
    bool valid;
    const char* reason;  // logged when not valid
  } const cases[] = {
      {"an unchanged RAID 50 record without parity groups",
       [](VirtualArray& p) {
         auto first = RecordOf(p, 0);
         // Current and planned values are set alike so that the record counts as unchanged; the
         // rule must reach it all the same.
         first->m_current.raid = first->m_planned.raid = LD::ATTR_VALUE_RAID_50;
         first->m_current.parityGroupCount = first->m_planned.parityGroupCount = 0;
         // A fatal assertion leaves only the lambda it stands in. The test itself goes on to
         // Validate after such a failure.
         ASSERT_FALSE(first->IsChanged());
       },
       false, "The parity group count is not valid for this volume"},
      {"a changed record without sectors per track",
       [](VirtualArray& p) {
         auto second = RecordOf(p, 1);
         second->m_sectors = 0;
         // Exists only to make the record count as changed, so that the missing sectors are met on
         // a drive that would be written.
         second->m_planned.alignment += 512;
         ASSERT_TRUE(second->IsChanged());
       },
       true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualArrayFactory::ScopedModel plan(ArrayNumbered("0"));
    c.change(*plan);
    DebugLogCapture log;
    EXPECT_EQ(c.valid, plan->Validate(false)) << log.Text();
    if (!c.valid) {
      EXPECT_NE(std::string::npos, log.Text().find(c.reason)) << log.Text();
      // Two messages are expected: the particular reason, and the general one that the logical
      // drive is not valid.
      EXPECT_NE(std::string::npos, log.Text().find("Logical drive is not valid")) << log.Text();
    }
  }
}

TEST_F(LayoutPlannerTest, NumbersOutOfTheirFieldsWidthAreRefusedNotWrapped) {
  // Each would wrap into a value the field can hold: 300 sectors into 44,
  // logical drive 65536 into 0 (the record of another logical drive), a
  // strip of 65664 into 128, an alignment of 2^32 + 512 into 512.
  struct Case {
    const char* name;
    const char* logicalDrive;  // null: the array's own attribute
    const char* attribute;
    const char* text;
    const char* reason;
  };
  const Case cases[] = {
      {"300 sectors", "1", LD::ATTR_NAME_SECTORS, "300", "A number of the logical drive is out of range"},
      {"-1 sectors", "1", LD::ATTR_NAME_SECTORS, "-1", "A number of the logical drive is out of range"},
      {"logical drive 65536", "1", LD::ATTR_NAME_DRIVE_NUMBER, "65536",
       "A number of the logical drive is out of range"},
      {"strip 65664", "1", LD::ATTR_NAME_STRIPE_SIZE, "65664", "A number of the logical drive is out of range"},
      {"alignment 2^32 + 512", nullptr, A::ATTR_NAME_ALIGNMENT_SIZE, "4294967808",
       "A number of the array is out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start("planner-lab.json");
    const std::string before = ReadText(TopologyPath());
    Handle array = ArrayNumbered("0");
    Handle device = array;
    if (c.logicalDrive != nullptr) {
      // Both criteria have to match. The number alone would not say that the device is a logical
      // drive.
      Core::DeviceFinder finder(array);
      finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                                          Core::AttributeValue(LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE)));
      finder.AddCriterion(Core::Attribute(LD::ATTR_NAME_DRIVE_NUMBER, Core::AttributeValue(c.logicalDrive)));
      device = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
      ASSERT_TRUE(device);
    }
    // Set on the device before the model is made, because the model takes its numbers from the
    // device's attributes when it is built.
    device->SetAttribute(Core::Attribute(c.attribute, Core::AttributeValue(c.text)));
    // The capture begins before the model is built, so the reason is caught whether it is logged
    // while reading the attributes or during the commit.
    DebugLogCapture log;
    {
      VirtualArrayFactory::ScopedModel plan(array);
      // A model built from a bad number can still be asked for a plan; the refusal is expected
      // from the commit.
      plan->RemoveGaps();
      EXPECT_FALSE(plan->Commit(false).IsSuccess());
    }
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(before, ReadText(TopologyPath()));
    EXPECT_NE(std::string::npos, log.Text().find(c.reason)) << log.Text();
  }
}

TEST_F(LayoutPlannerTest, TheRecordWriterRefusesADriveBeyondTheControllersMap) {
  Handle array = ArrayNumbered("0");
  Schema::Array& typed = dynamic_cast<Schema::Array&>(*array);
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense(0);
  ASSERT_TRUE(Operations::ExecuteAndRecordCommand(sense, typed, result));
  const Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> sensed = sense.GetBuffer();
  // A byte copy of the record as the controller gave it, the measure for the refused writes below.
  const std::vector<std::uint8_t> before(sensed.bytes(), sensed.bytes() + sensed.size());

  struct Case {
    const char* name;
    std::function<void(VirtualArray&, VirtualLogicalDrive&)> change;
  };
  const Case cases[] = {
      {"a data drive", [](VirtualArray&, VirtualLogicalDrive& r) {
         // The map of 128 drives ends at 127, so 128 is the first number it has no place for. The
         // record's own drives are added to keep the rest of the map as planned.
         PhysicalDriveMap wide = WideDrives({128});
         wide.Add(r.m_planned.drives);
         r.m_planned.drives = wide;
       }},
      {"a spare", [](VirtualArray& p, VirtualLogicalDrive&) { p.m_spareDrives = WideDrives({200}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VirtualArrayFactory::ScopedModel plan(array);
    VirtualLogicalDrive& record = *RecordOf(*plan, 0);
    bool exposed = false;
    Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> working = sensed;
    // As read, the record is written.
    ASSERT_TRUE(plan->BuildLogicalDriveConfig(record, Handle(), typed, working, exposed));
    c.change(*plan, record);
    // The accepted build above may have written into the record, so it is put back to the sensed
    // state before the refused one.
    working = sensed;
    EXPECT_FALSE(plan->BuildLogicalDriveConfig(record, Handle(), typed, working, exposed));
    // A refusal must leave the whole record as it was. A half-filled one could otherwise be sent
    // by a caller.
    EXPECT_EQ(before, std::vector<std::uint8_t>(working.bytes(), working.bytes() + working.size()));
  }
  EXPECT_EQ(0u, VirtualArrayFactory::RegisteredCount());
  EXPECT_TRUE(Writes().empty());
}

TEST_F(LayoutPlannerTest, AligningOffersNoMoreAlignmentInTheNextRun) {
  const char* kAlign = "OPERATION_WRITE_ALIGN_LOGICAL_DRIVES";
  Handle array = ArrayNumbered("1");
  const Common::shared_ptr<Core::DeviceOperation> align = array->GetOperation(kAlign);
  // Fetched only for the message below: if the operation is not offered, the failure tells the
  // reason, or that it was not registered at all.
  const Common::shared_ptr<Core::AttributeSource> why = array->GetUnavailableOperation(kAlign);
  ASSERT_TRUE(align) << (why ? why->GetValueFor("ATTR_NAME_UNAVAILABLE_REASON") + " " +
                                   why->GetValueFor("ATTR_NAME_UNAVAILABLE_REASON_COMMENT")
                             : std::string("not registered"));
  const Core::OperationReturn result = array->Perform(align);
  ASSERT_TRUE(result.IsSuccess());
  EXPECT_EQ(0u, VirtualArrayFactory::RegisteredCount());
  // Eight blocks of 512 bytes make 4096 bytes, so an offset divisible by 8 lies on a 4 KiB
  // boundary.
  EXPECT_EQ(0u, SavedDrives().at(3).offset % 8);

  // The offer has to be judged on devices discovered from the saved layout, not on attributes left
  // over from before the alignment.
  Restart();
  Handle again = ArrayNumbered("1");
  EXPECT_FALSE(again->HasOperation(kAlign));
  const Common::shared_ptr<Core::AttributeSource> reason = again->GetUnavailableOperation(kAlign);
  ASSERT_TRUE(reason);
  EXPECT_EQ("ATTR_VALUE_UNAVAILABLE_REASON_NO_UNALIGNED_LOGICAL_DRIVES", reason->GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"));
}

// The array's own steps of the alignment offer, after the shared filters:
// each change of array 1 (which is offered the alignment) gives its reason.
TEST_F(LayoutPlannerTest, TheAlignmentOfferTellsWhyAnArrayIsNotAligned) {
  const char* kAlign = "OPERATION_WRITE_ALIGN_LOGICAL_DRIVES";
  const Handle array = ArrayNumbered("1");
  ASSERT_TRUE(array);
  // Taken while the array still qualifies. The cases apply its filter directly, so the altered
  // attributes are judged without another discovery.
  const Common::shared_ptr<Core::DeviceOperation> align = array->GetOperation(kAlign);
  ASSERT_TRUE(align);
  ASSERT_TRUE(align->pFilter()->Apply(array).IsAvailable());
  struct Case {
    const char* attribute;
    // Absent and zero are different cases: no free blocks means there is not enough space, while a
    // missing number gives an unknown reason.
    const char* text;  // nullptr: the attribute is taken away
    const char* reason;
    const char* comment;
  } cases[] = {
      {"ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES", nullptr,
       "ATTR_VALUE_UNAVAILABLE_REASON_NO_UNALIGNED_LOGICAL_DRIVES", ""},
      {"ATTR_NAME_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES", "ATTR_VALUE_ARRAY_HAS_UNALIGNED_LOGICAL_DRIVES_FALSE",
       "ATTR_VALUE_UNAVAILABLE_REASON_NO_UNALIGNED_LOGICAL_DRIVES", ""},
      {"ATTR_NAME_FREE_BLOCKS", "0", "ATTR_VALUE_UNAVAILABLE_REASON_NO_ENOUGH_SPACE_FOR_ALIGNMENT", ""},
      {"ATTR_NAME_FREE_BLOCKS", nullptr, "ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN", ""},
      {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED", "ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK",
       "The array status is not OK - ATTR_NAME_STATUS != OK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.attribute) + " " + (c.text ? c.text : "absent"));
    // Presence is remembered apart from the value, because the text alone would not tell an absent
    // attribute from an empty one when it is put back.
    const bool had = array->HasAttribute(c.attribute);
    const std::string was = array->GetValueFor(c.attribute);
    if (c.text == nullptr)
      array->RemoveAttribute(c.attribute);
    else
      array->SetAttribute(Core::Attribute(c.attribute, Core::AttributeValue(c.text)));
    const Core::FilterReturn result = align->pFilter()->Apply(array);
    EXPECT_FALSE(result.IsAvailable());
    EXPECT_EQ(c.reason, result.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"));
    EXPECT_EQ(c.comment, result.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON_COMMENT"));
    if (had)
      array->SetAttribute(Core::Attribute(c.attribute, Core::AttributeValue(was)));
    else
      array->RemoveAttribute(c.attribute);
    // Shows that the array qualifies again. If the restoring failed, the next case could report a
    // reason that belongs to this one.
    ASSERT_TRUE(align->pFilter()->Apply(array).IsAvailable());
  }
}

}  // namespace
