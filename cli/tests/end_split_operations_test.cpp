// Ending splits and mirroring arrays as the started application performs
// them on copies of bundled topologies: the records the controller is
// sent (read from what reached the simulated controller), what it saved
// (read back from the copy), and the refusals that send nothing and
// leave the copy byte for byte as it was.
//
// split-lab.json's slot 2 holds A and B, the two halves of a split mirror
// without a backup (logical drives 0 and 1, joined only offline), and C,
// a RAID 0 array (logical drive 2 on 1I:1:3 and 1I:1:4) beside the
// unassigned 1I:1:5 and 1I:1:6.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/tests/command_server.h"
#include "cli/tests/split_lab_fixture.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/device_finder.h"
#include "core/global_capability_mask.h"
#include "core/operation_arguments.h"
#include "operations/config/array_drive_change.h"
#include "operations/config/write_join_array.h"
#include "operations/config/write_manage_split_mirror_backup.h"
#include "operations/config/write_mirror_array.h"
#include "operations/framework/device_lookup.h"
#include "sal/sal_globals.h"
#include "schema/array.h"
#include "sim/counters.h"

namespace {

namespace Ret = Interface::NIMBMod::OperationReturn;
using Handle = Common::shared_ptr<Core::Device>;
using OperationHandle = Common::shared_ptr<Core::DeviceOperation>;
using Mask = Interface::StorageMod::GlobalCapabilityMaskClass;
using json = nlohmann::json;

// The helpers read two places: the simulated port's counters for what was sent since the last
// Reset, and the topology copy on disk for what the controller saved. Tests reset the counters
// after their look-ups and just before the operation, so commands sent earlier cannot blur the
// comparison.
class EndSplitOperationsTest : public SplitLabTest {
 protected:
  // Derived fixtures pass another topology here or assign m_edit in their constructor body, which
  // runs before the test's SetUp.
  explicit EndSplitOperationsTest(const char* topology = "split-lab.json") : SplitLabTest(topology) {}

  // Repeated calls with one name add up: tests name several devices by setting ATTR_NAME_UNIQUE_ID
  // once for each, and the operation sees them all.
  static void Set(Core::DeviceOperation& operation, const std::string& name, const std::string& value) {
    Core::SetExplicitArgument(operation, name, value);
  }

  // The controller commands that reached the simulated controller since
  // the last reset: (opcode, logical drive, data sent).
  struct Sent {
    int opcode;
    int drive;
    std::vector<std::uint8_t> data;
  };
  // Picks the vendor read (0x26) and write (0x27) CDBs and takes the controller's own command from
  // byte 6 and the logical drive from byte 1, so a join sent to drive 1 comes out as {0x5E, 1,
  // data}. The size test keeps byte 6 in range. The data is copied, so the result stays valid
  // after the counters are reset.
  std::vector<Sent> SentSince() const {
    std::vector<Sent> sent;
    for (const auto& s : m_port->GetCounters().SentCdbs())
      if (!s.toDevice && s.cdb.size() > 6 && (s.cdb[0] == 0x26 || s.cdb[0] == 0x27))
        sent.push_back({s.cdb[6], s.cdb[1], s.dataOut});
    return sent;
  }
  // A command counts as a write when it carried data, which leaves out senses such as 0x50. No
  // opcode is filtered and the sending order is kept, so comparing with the full expected list
  // also catches an extra or misplaced write.
  std::vector<std::pair<int, int>> Writes() const {
    std::vector<std::pair<int, int>> writes;
    for (const Sent& s : SentSince())
      if (!s.data.empty()) writes.push_back({s.opcode, s.drive});
    return writes;
  }
  // Why the simulated controller refused configuration writes, if it did.
  std::string Refusals() const {
    std::string text;
    for (const auto& entry : m_port->GetCounters().ConfigWrites().Entries())
      if (!entry.accepted)
        text.append(" [").append(std::to_string(entry.opcode)).append(" ").append(entry.reason).append("]");
    // The trace of everything sent follows even when nothing was refused. Numbers are decimal
    // here: a join (0x5E) to drive 1 reads "94/1".
    for (const Sent& s : SentSince())
      text.append(" ").append(std::to_string(s.opcode)).append("/").append(std::to_string(s.drive));
    return text;
  }
  // Reads the file anew at each call, so it shows the state at that moment. The index is the place
  // in the "controllers" list, not the slot number; in split-lab.json the controller of slot 2 is
  // also at index 2.
  json Saved(std::size_t controller) const {
    return json::parse(qmvlk_test::ReadFile(TopologyPath()))["controllers"][controller];
  }
};

TEST_F(EndSplitOperationsTest, OfflineRemirrorOfASplitHalfJoinsItWithItsPartnerWhoseDriveSurvives) {
  // The flag is static, so it belongs to the process and not to this fixture. It is set before the
  // command runs because A and B have no backup relation and join only in offline mode.
  Mask::m_EnableOfflineSupport = true;
  // Looked up before the reset, so that anything the look-up sends is not counted as part of the
  // command.
  ASSERT_TRUE(Controller(2));
  m_port->GetCounters().Reset();
  const std::string output = RunCommand("controller slot=2 array A splitmirror action=remirror");
  EXPECT_EQ(0, CError::m_nErrorCode) << output;
  // The command names A, yet the join goes to logical drive 1, which is B's: the partner is the
  // one that survives.
  const std::vector<std::pair<int, int>> joins = {{0x5E, 1}};
  EXPECT_EQ(joins, Writes());
  const json arrays = Saved(2)["arrays"];
  // A is gone after the join, so B moves to index 0 and C from index 2 to 1.
  ASSERT_EQ(2u, arrays.size()) << arrays.dump();
  EXPECT_EQ("B", arrays[0]["id"]);
  // The order matters: the survivor's own drive comes first, then the one taken over from A.
  EXPECT_EQ((std::vector<std::string>{"1I:1:2", "1I:1:1"}), arrays[0]["dataDrives"].get<std::vector<std::string>>());
  ASSERT_EQ(1u, arrays[0]["logicalDrives"].size());
  EXPECT_EQ(1, arrays[0]["logicalDrives"][0]["number"]);
  EXPECT_EQ("1", arrays[0]["logicalDrives"][0]["raidLevel"]);
  EXPECT_EQ("C", arrays[1]["id"]);
}

// A join on A naming B, and with it a logical drive of either half (or a
// physical drive): the logical drive of this half that is named survives
// its pair; any other named device with a drive number leaves the
// partner's surviving. The join is sent to the surviving drive.
struct NamedSurvivor {
  const char* what;
  const char* named;  // the logical drive named beside B: "A", "B" or none
  // The logical drive number expected in the join's CDB: 0 is A's, 1 is B's.
  int joinedDrive;
};

// WithParamInterface is added beside the fixture, since TestWithParam would bring in a second
// ::testing::Test base.
class JoinSurvivorTest : public EndSplitOperationsTest, public ::testing::WithParamInterface<NamedSurvivor> {};

INSTANTIATE_TEST_SUITE_P(Named, JoinSurvivorTest,
                         ::testing::Values(NamedSurvivor{"only the partner", "", 1},
                                           NamedSurvivor{"this half's logical drive", "A", 0},
                                           NamedSurvivor{"the partner's logical drive", "B", 1}));

TEST_P(JoinSurvivorTest, TheNamedLogicalDriveOfThisHalfSurvives) {
  const NamedSurvivor& c = GetParam();
  Mask::m_EnableOfflineSupport = true;
  const Handle controller = Controller(2);
  ASSERT_TRUE(controller);
  const Handle array = Array(controller, "A");
  const Handle partner = Array(controller, "B");
  // visit takes a Schema::Array reference. An array that was not found or has another type ends as
  // null here and fails the assertion below instead of being dereferenced.
  Schema::Array* target = array ? dynamic_cast<Schema::Array*>(array.get()) : nullptr;
  ASSERT_NE(nullptr, target);
  ASSERT_TRUE(partner);
  Operations::WriteJoinArray operation;
  Set(operation, "ATTR_NAME_UNIQUE_ID", partner->GetValueFor("ATTR_NAME_UNIQUE_ID"));
  // With an empty name the operation gets B's id alone and joins to drive 1. "A" adds the id of
  // drive 0, which then survives; "B" adds the id of drive 1, which changes nothing.
  if (*c.named != '\0') {
    const Handle half = Array(controller, c.named);
    const Operations::DeviceList drives = Operations::FindLogicalDrives(half);
    ASSERT_EQ(1u, drives.size());
    // The drive goes in under the same attribute as the partner array, so the operation has to
    // tell the two apart by the device each id leads to.
    Set(operation, "ATTR_NAME_UNIQUE_ID", (*drives.begin())->GetValueFor("ATTR_NAME_UNIQUE_ID"));
  }
  m_port->GetCounters().Reset();
  const Core::OperationReturn result = operation.visit(*target);
  EXPECT_EQ(Ret::ATTR_VALUE_STATUS_SUCCESS, result.GetValueFor(Ret::ATTR_NAME_STATUS))
      << result.GetValueFor("ATTR_NAME_ARGUMENT_NAME") << Refusals();
  const std::vector<std::pair<int, int>> joins = {{0x5E, c.joinedDrive}};
  EXPECT_EQ(joins, Writes());
}

// B holds a second logical drive that A has no half for.
class JoinWithUnequalHalvesTest : public EndSplitOperationsTest {
 protected:
  JoinWithUnequalHalvesTest() {
    // B is at index 1 of the arrays. Its logical drive is copied before the list grows, and the
    // copy gets number 5 because 0, 1 and 2 belong to A, B and C. B then holds two logical drives
    // against A's one.
    m_edit = [](json& t) {
      json extra = t["controllers"][2]["arrays"][1]["logicalDrives"][0];
      extra["number"] = 5;
      extra.erase("details");
      t["controllers"][2]["arrays"][1]["logicalDrives"].push_back(extra);
    };
  }
};

TEST_F(JoinWithUnequalHalvesTest, APartnerTheTreeDoesNotOfferIsRefusedWithNothingSent) {
  Mask::m_EnableOfflineSupport = true;
  const Handle controller = Controller(2);
  ASSERT_TRUE(controller);
  const std::string unchanged = qmvlk_test::ReadFile(TopologyPath());
  struct Case {
    const char* what;
    const char* on;
    const char* partner;
  };
  // The first two cases are the same mismatch seen from each side, one logical drive against two.
  // In the third the counts agree, and C is refused because it is no half of a split.
  const Case cases[] = {
      {"the partner has fewer logical drives", "B", "A"},
      {"the partner has more logical drives", "A", "B"},
      {"an array that is no split half", "A", "C"},
  };
  // The cases share one controller and one saved text, so each relies on the refusals before it
  // having changed nothing.
  for (const Case& c : cases) {
    const Handle array = Array(controller, c.on);
    const Handle partner = Array(controller, c.partner);
    Schema::Array* target = array ? dynamic_cast<Schema::Array*>(array.get()) : nullptr;
    ASSERT_NE(nullptr, target) << c.what;
    ASSERT_TRUE(partner) << c.what;
    Operations::WriteJoinArray operation;
    Set(operation, "ATTR_NAME_UNIQUE_ID",
        partner->GetValueFor("ATTR_NAME_UNIQUE_ID"));
    m_port->GetCounters().Reset();
    // The visit itself, past the availability test that would turn it away.
    const Core::OperationReturn result = operation.visit(*target);
    EXPECT_EQ(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, result.GetValueFor(Ret::ATTR_NAME_STATUS)) << c.what;
    // This counts joins only; the file comparison below covers a change made by any other command.
    EXPECT_EQ(0u, m_port->GetCounters().Commands(0x5E)) << c.what;
    // Comparing inside EXPECT_TRUE keeps a failure from printing two whole topology files.
    EXPECT_TRUE(unchanged == qmvlk_test::ReadFile(TopologyPath())) << c.what;
  }
}

TEST_F(EndSplitOperationsTest, MirroringARaid0ArrayByExpandingItCommitsRaid10OverOldAndNewDrives) {
  const Handle controller = Controller(2);
  const Handle array = Array(controller, "C");
  ASSERT_TRUE(array);
  const OperationHandle operation(new Operations::WriteMirrorArray());
  Set(*operation, "ATTR_NAME_MIRROR_TYPE", "ATTR_VALUE_MIRROR_TYPE_EXPAND_EXISTING");
  for (const char* location : {"1I:1:5", "1I:1:6"}) Set(*operation, "ATTR_NAME_UNIQUE_ID", IdOf(controller, location));
  // Perform passes through the availability test first, unlike a direct visit, so this also shows
  // that the operation is offered for C.
  const Core::OperationReturn result = array->Perform(operation);
  ASSERT_TRUE(result.IsSuccess()) << result.GetValueFor(Ret::ATTR_NAME_STATUS);
  // The controller is kept in a local because saved refers into it; a reference taken straight
  // from Saved(2) would dangle.
  const json all = Saved(2);
  const json& saved = all["arrays"][2];
  // C's two drives and the two new ones make four. The array is grown in place, so the controller
  // still has three arrays and no extra one for the mirror half.
  EXPECT_EQ(4u, saved["dataDrives"].size()) << saved.dump();
  EXPECT_EQ("1+0", saved["logicalDrives"][0]["raidLevel"]);
  EXPECT_EQ(3u, Saved(2)["arrays"].size());
}

class MirrorByRemirrorTest : public EndSplitOperationsTest, public ::testing::WithParamInterface<const char*> {};

// Every type text but expand takes the re-mirror way, one the tree does
// not offer too.
INSTANTIATE_TEST_SUITE_P(TypeTexts, MirrorByRemirrorTest,
                         ::testing::Values("ATTR_VALUE_MIRROR_TYPE_TEMP_REMIRROR", "ATTR_VALUE_MIRROR_TYPE_COPY"));

TEST_P(MirrorByRemirrorTest, JoinsAHiddenTwinOnTheNewDrivesIntoTheDrive) {
  const Handle controller = Controller(2);
  const Handle array = Array(controller, "C");
  ASSERT_TRUE(array);
  const OperationHandle operation(new Operations::WriteMirrorArray());
  Set(*operation, "ATTR_NAME_MIRROR_TYPE", GetParam());
  for (const char* location : {"1I:1:5", "1I:1:6"}) Set(*operation, "ATTR_NAME_UNIQUE_ID", IdOf(controller, location));
  // IdOf and the look-ups come before this reset, so the sequence checked below starts with the
  // operation itself.
  m_port->GetCounters().Reset();
  const Core::OperationReturn result = array->Perform(operation);
  ASSERT_TRUE(result.IsSuccess()) << result.GetValueFor(Ret::ATTR_NAME_STATUS) << " "
                                  << result.GetValueFor("ATTR_NAME_OPERATION_FAILURE_REASON") << Refusals();

  // X is logical drive 2; T, the twin, the lowest free number, 3.
  std::vector<std::pair<int, int>> steps;
  // Held in a local because twin and join point to its elements; iterating over a temporary would
  // leave them dangling.
  const std::vector<Sent> sent = SentSince();
  const Sent* twin = nullptr;
  const Sent* join = nullptr;
  for (const Sent& s : sent) {
    // Only the sense (0x50), the configuration write (0x51) and the join (0x5E) are compared, so
    // other commands between them do not disturb the expected order.
    if (s.opcode != 0x50 && s.opcode != 0x51 && s.opcode != 0x5E) continue;
    steps.push_back({s.opcode, s.drive});
    if (s.opcode == 0x51) twin = &s;
    if (s.opcode == 0x5E) join = &s;
  }
  // Both numbers are sensed first, then the twin is written as drive 3, and last the join goes to
  // drive 2, the one that stays. The twin has to exist before a join can name it.
  const std::vector<std::pair<int, int>> expected = {{0x50, 2}, {0x50, 3}, {0x51, 3}, {0x5E, 2}};
  ASSERT_EQ(expected, steps);
  // The later checks index up to byte 233, so the record size is asserted first; a short record
  // then fails the test instead of being read past its end.
  ASSERT_TRUE(twin && join && twin->data.size() >= 1024 && join->data.size() >= 1024);
  EXPECT_EQ(0, twin->data[12]) << "the twin is RAID 0";
  EXPECT_EQ(0x02, twin->data[73] & 0x02) << "the twin is hidden";
  // Byte 98 has one bit each for drives 0 to 7. 0x30 is bits 4 and 5, which are 1I:1:5 and 1I:1:6,
  // since drive numbers start at 0.
  EXPECT_EQ(0x30, twin->data[98]) << "the twin lies on drives 4 and 5";
  EXPECT_EQ(2, join->data[56]);
  // The other drive's number is 16 bits wide, low byte first. The shift binds tighter than the or,
  // so no parentheses are needed.
  EXPECT_EQ(3, join->data[232] | join->data[233] << 8);
  // 0x3C is bits 2 to 5: C's own drives 2 and 3 together with the twin's 4 and 5.
  EXPECT_EQ(0x3C, join->data[98]) << "the mirror lies on drives 2 to 5";

  const json arrays = Saved(2)["arrays"];
  // Still three arrays: the twin's drives went into C and did not remain as a fourth.
  ASSERT_EQ(3u, arrays.size()) << arrays.dump();
  EXPECT_EQ((std::vector<std::string>{"1I:1:3", "1I:1:4", "1I:1:5", "1I:1:6"}),
            arrays[2]["dataDrives"].get<std::vector<std::string>>());
  ASSERT_EQ(1u, arrays[2]["logicalDrives"].size());
  EXPECT_EQ(2, arrays[2]["logicalDrives"][0]["number"]);
  EXPECT_EQ("1+0", arrays[2]["logicalDrives"][0]["raidLevel"]);
  EXPECT_FALSE(arrays[2]["logicalDrives"][0].contains("details")) << arrays[2].dump();
}

// The controller fails every join.
class MirrorWithFailingJoinTest : public EndSplitOperationsTest {
 protected:
  MirrorWithFailingJoinTest() {
    m_edit = [](json& t) {
      // The assignment replaces the controller's whole fault list with this one entry. It names
      // the join's opcode only, so senses and the twin's own write still succeed.
      t["controllers"][2]["faults"] = json::array({{{"opcode", "0x5E"}, {"commandStatus", 4}}});
    };
  }
};

TEST_F(MirrorWithFailingJoinTest, AFailedJoinDeletesTheTwinAgainAndFails) {
  const Handle controller = Controller(2);
  const Handle array = Array(controller, "C");
  ASSERT_TRUE(array);
  const OperationHandle operation(new Operations::WriteMirrorArray());
  Set(*operation, "ATTR_NAME_MIRROR_TYPE", "ATTR_VALUE_MIRROR_TYPE_TEMP_REMIRROR");
  for (const char* location : {"1I:1:5", "1I:1:6"}) Set(*operation, "ATTR_NAME_UNIQUE_ID", IdOf(controller, location));
  m_port->GetCounters().Reset();
  const Core::OperationReturn result = array->Perform(operation);
  EXPECT_FALSE(result.IsSuccess());
  std::vector<std::pair<int, int>> writes = Writes();
  // The twin is written as drive 3, the join to drive 2 fails, and a second 0x51 to drive 3 takes
  // the twin away again. Senses are absent because they carry no data.
  const std::vector<std::pair<int, int>> expected = {{0x51, 3}, {0x5E, 2}, {0x51, 3}};
  EXPECT_EQ(expected, writes);
  const std::vector<Sent> sent = SentSince();
  const Sent* last = nullptr;
  // Without a break the loop ends on the last 0x51, which is the deletion and not the creation.
  for (const Sent& s : sent)
    if (s.opcode == 0x51) last = &s;
  ASSERT_TRUE(last && last->data.size() > 11);
  // Bytes 10 and 11 hold the drive count, low byte first; a configuration write with a count of
  // zero deletes the logical drive.
  EXPECT_EQ(0, last->data[10] | last->data[11] << 8) << "the twin goes without drives";
  const json arrays = Saved(2)["arrays"];
  ASSERT_EQ(3u, arrays.size()) << arrays.dump();
  // C is as it was before: two data drives, RAID 0, and both new drives outside the array.
  EXPECT_EQ(2u, arrays[2]["dataDrives"].size());
  EXPECT_EQ("0", arrays[2]["logicalDrives"][0]["raidLevel"]);
}

// A join the controller refuses (offline, A with B): the result is the
// refusal, and it names A's array number as a join does once the pair's
// record was read; nothing follows the refused join.
TEST_F(MirrorWithFailingJoinTest, ARefusedJoinOfTwoHalvesStillNamesTheArray) {
  Mask::m_EnableOfflineSupport = true;
  const Handle controller = Controller(2);
  const Handle array = Array(controller, "A");
  const Handle partner = Array(controller, "B");
  Schema::Array* target = array ? dynamic_cast<Schema::Array*>(array.get()) : nullptr;
  ASSERT_NE(nullptr, target);
  ASSERT_TRUE(partner);
  Operations::WriteJoinArray operation;
  Set(operation, "ATTR_NAME_UNIQUE_ID", partner->GetValueFor("ATTR_NAME_UNIQUE_ID"));
  m_port->GetCounters().Reset();
  const Core::OperationReturn result = operation.visit(*target);
  EXPECT_FALSE(result.IsSuccess());
  // The expected number is read from A, the array the operation was called on, although the join
  // itself is addressed to B's drive.
  EXPECT_EQ(array->GetValueFor("ATTR_NAME_ARRAY_NUMBER"), result.GetValueFor("ATTR_NAME_ARRAY_NUMBER"));
  // One join and nothing more: the refused command is neither repeated nor followed by a clean-up
  // write, as there is no twin to delete here.
  const std::vector<std::pair<int, int>> joins = {{0x5E, 1}};
  EXPECT_EQ(joins, Writes());
}

// A controller of three logical drives holding three: no number is free
// for a twin, which takes the next number, 3, and the controller's answer
// to its sense decides.
class MirrorWithoutFreeNumberTest : public EndSplitOperationsTest {
 protected:
  MirrorWithoutFreeNumberTest() {
    // With a limit of 3 the valid numbers are 0 to 2, and A, B and C hold them all.
    m_edit = [](json& t) { t["controllers"][2]["limits"]["maxLogicalDrives"] = 3; };
  }
};

TEST_F(MirrorWithoutFreeNumberTest, ARemirrorWithoutAFreeNumberSensesTheNextNumberAndFailsOnItsRefusal) {
  const Handle controller = Controller(2);
  const Handle array = Array(controller, "C");
  ASSERT_TRUE(array);
  Schema::Array* target = dynamic_cast<Schema::Array*>(array.get());
  ASSERT_NE(nullptr, target);
  const std::string unchanged = qmvlk_test::ReadFile(TopologyPath());
  Operations::WriteMirrorArray operation;
  Set(operation, "ATTR_NAME_MIRROR_TYPE", "ATTR_VALUE_MIRROR_TYPE_TEMP_REMIRROR");
  for (const char* location : {"1I:1:5", "1I:1:6"}) Set(operation, "ATTR_NAME_UNIQUE_ID", IdOf(controller, location));
  m_port->GetCounters().Reset();
  const Core::OperationReturn result = operation.visit(*target);
  EXPECT_FALSE(result.IsSuccess());
  // C's logical drive 2 sensed, then the twin's number 3, which a
  // controller of three logical drives refuses: nothing is written.
  std::vector<std::pair<int, int>> senses;
  // Only the senses are kept, as the point is which numbers were asked for: 2 for C's drive, then
  // 3, the first number past the limit.
  for (const Sent& s : SentSince())
    if (s.opcode == 0x50) senses.push_back({s.opcode, s.drive});
  EXPECT_EQ((std::vector<std::pair<int, int>>{{0x50, 2}, {0x50, 3}}), senses);
  // The refused sense stops the operation before the twin is written, so there is nothing to undo.
  EXPECT_TRUE(Writes().empty());
  EXPECT_TRUE(unchanged == qmvlk_test::ReadFile(TopologyPath()));
}

TEST_F(EndSplitOperationsTest, AMirrorOntoDrivesTheTreeDoesNotOfferIsRefusedWithNothingSent) {
  const Handle controller = Controller(2);
  const Handle array = Array(controller, "C");
  ASSERT_TRUE(array);
  struct Case {
    const char* what;
    const char* type;
    std::vector<std::string> drives;
  };
  // C needs exactly two new drives. 1I:1:1 belongs to A and 1I:1:2 to B, and each is paired with a
  // free drive, so one bad drive is enough for a refusal. The same drive given twice counts as one
  // and falls short.
  const Case cases[] = {
      {"a data drive of another array", "ATTR_VALUE_MIRROR_TYPE_TEMP_REMIRROR", {"1I:1:1", "1I:1:5"}},
      {"a data drive of another array, expanding", "ATTR_VALUE_MIRROR_TYPE_EXPAND_EXISTING", {"1I:1:5", "1I:1:2"}},
      {"one drive for two", "ATTR_VALUE_MIRROR_TYPE_TEMP_REMIRROR", {"1I:1:5"}},
      {"the same drive twice", "ATTR_VALUE_MIRROR_TYPE_TEMP_REMIRROR", {"1I:1:5", "1I:1:5"}},
  };
  const std::string unchanged = qmvlk_test::ReadFile(TopologyPath());
  for (const Case& c : cases) {
    // A new operation for each case, since the drive ids set on one add up and would carry over
    // into the next.
    const OperationHandle operation(new Operations::WriteMirrorArray());
    Set(*operation, "ATTR_NAME_MIRROR_TYPE", c.type);
    for (const std::string& location : c.drives) Set(*operation, "ATTR_NAME_UNIQUE_ID", IdOf(controller, location));
    m_port->GetCounters().Reset();
    const Core::OperationReturn result = array->Perform(operation);
    EXPECT_EQ(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, result.GetValueFor(Ret::ATTR_NAME_STATUS)) << c.what;
    EXPECT_TRUE(Writes().empty()) << c.what;
    EXPECT_TRUE(unchanged == qmvlk_test::ReadFile(TopologyPath())) << c.what;
  }
}

TEST_F(EndSplitOperationsTest, TheMirrorTreeAsksForExactlyAsManyDrivesAsTheArrayHasWithoutAStep) {
  const Handle controller = Controller(2);
  const Handle array = Array(controller, "C");
  ASSERT_TRUE(array);
  Operations::WriteMirrorArray operation;
  // The tree is built directly from the array, without performing anything, so the test sees the
  // limits as they are offered.
  const Common::shared_ptr<Core::Capability> root = operation.pCapabilitiesImpl(array);
  const Common::shared_ptr<Core::Capability> drives = Operations::ArrayDriveChange::ChildClass(root, "ATTR_NAME_UNIQUE_ID");
  ASSERT_TRUE(drives);
  // C has two data drives, and each needs one new partner. With the minimum equal to the maximum
  // there is a single valid count, so an increment would have nothing to step through.
  EXPECT_EQ("2", drives->GetValueFor("ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM"));
  EXPECT_EQ("2", drives->GetValueFor("ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM"));
  EXPECT_FALSE(drives->HasAttribute("ATTR_NAME_CARDINALITY_MULTIPLE_INCREMENT"));
}

// No data drive in the array's map: fewer drives offered than none never
// happens, so the tree asks for exactly none.
TEST_F(EndSplitOperationsTest, TheMirrorTreeOfAnArrayWithoutDataDrivesAsksForNone) {
  const Handle controller = Controller(2);
  const Handle array = Array(controller, "C");
  ASSERT_TRUE(array);
  // This is a reference to the live map inside the array object. Replacing its contents changes
  // the model in memory only, not the topology file.
  PhysicalDriveMap& data = dynamic_cast<Schema::Array&>(*array).GetDataDriveMap();
  // The new map keeps the old one's byte count and has no drive in it.
  data = PhysicalDriveMap(data.GetByteCount());
  Operations::WriteMirrorArray operation;
  const Common::shared_ptr<Core::Capability> root = operation.pCapabilitiesImpl(array);
  // An empty array does not make the operation unavailable: the tree still comes with its drive
  // list, asking for 0 to 0 drives.
  EXPECT_FALSE(root->HasAttribute("ATTR_NAME_UNAVAILABLE_REASON"));
  const Common::shared_ptr<Core::Capability> drives = Operations::ArrayDriveChange::ChildClass(root, "ATTR_NAME_UNIQUE_ID");
  ASSERT_TRUE(drives);
  EXPECT_EQ("0", drives->GetValueFor("ATTR_NAME_CARDINALITY_MULTIPLE_MINIMUM"));
  EXPECT_EQ("0", drives->GetValueFor("ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM"));
}

// The controller cannot join or split logical drives (bit 0x10 of the
// identify byte 145 clear): the re-mirror way is refused for that reason
// and the tree offers expand alone.
class MirrorWithoutJoinSplitTest : public EndSplitOperationsTest {
 protected:
  MirrorWithoutJoinSplitTest() {
    // 0x20 is binary 0010 0000, so bit 0x10 is clear. The value replaces the whole flags byte, not
    // just that bit.
    m_edit = [](json& t) { t["controllers"][2]["information"]["identify"]["moreFlags"] = "0x20"; };
  }
};

TEST_F(MirrorWithoutJoinSplitTest, OnlyTheExpandWayIsOffered) {
  const Handle controller = Controller(2);
  const Handle array = Array(controller, "C");
  ASSERT_TRUE(array);
  Operations::WriteMirrorArray operation;
  Core::FilterReturn remirror;
  // The answer is the return value, and the reason for a refusal is put into the second argument.
  EXPECT_FALSE(operation.IsReMirrorAvailable(array, remirror));
  EXPECT_EQ("ATTR_VALUE_UNAVAILABLE_REASON_JOIN_SPLIT_NOT_SUPPORTED", remirror.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"));
  const Common::shared_ptr<Core::Capability> types =
      Operations::ArrayDriveChange::ChildClass(operation.pCapabilitiesImpl(array), "ATTR_NAME_MIRROR_TYPE");
  ASSERT_TRUE(types);
  EXPECT_TRUE(Operations::ArrayDriveChange::InstanceFor(types, "ATTR_VALUE_MIRROR_TYPE_EXPAND_EXISTING"));
  // The refused way is missing from the tree, not listed as unavailable.
  EXPECT_FALSE(Operations::ArrayDriveChange::InstanceFor(types, "ATTR_VALUE_MIRROR_TYPE_TEMP_REMIRROR"));
}

TEST_F(EndSplitOperationsTest, AMirrorWithoutItsTypeOrDrivesNamesTheMissingArgumentAndSendsNothing) {
  const Handle controller = Controller(2);
  const Handle array = Array(controller, "C");
  ASSERT_TRUE(array);
  Schema::Array* target = dynamic_cast<Schema::Array*>(array.get());
  ASSERT_NE(nullptr, target);
  struct Case {
    const char* what;
    bool typed;
    std::vector<std::string> drives;  // locations, or a unique id no drive has
    const char* status;
    const char* argument;
  };
  // The cases fix the order of the checks. With both arguments missing the type is reported, not
  // the drives; but a drive id that leads to no device is reported ahead of the missing type, and
  // as invalid instead of missing.
  const Case cases[] = {
      {"neither", false, {}, Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, "ATTR_NAME_MIRROR_TYPE"},
      {"no drives", true, {}, Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, "ATTR_NAME_UNIQUE_ID"},
      {"no type", false, {"1I:1:5", "1I:1:6"}, Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, "ATTR_NAME_MIRROR_TYPE"},
      {"no type and a drive that is not there", false, {"1I:1:5", "no-such-drive"},
       Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, "ATTR_NAME_UNIQUE_ID"},
  };
  const std::string unchanged = qmvlk_test::ReadFile(TopologyPath());
  for (const Case& c : cases) {
    Operations::WriteMirrorArray operation;
    if (c.typed) Set(operation, "ATTR_NAME_MIRROR_TYPE", "ATTR_VALUE_MIRROR_TYPE_EXPAND_EXISTING");
    for (const std::string& drive : c.drives) {
      const std::string id = IdOf(controller, drive);
      // IdOf gives an empty text for a location it cannot find. The word itself is then used as
      // the id, so "no-such-drive" reaches the operation as an id without a device.
      Set(operation, "ATTR_NAME_UNIQUE_ID", id.empty() ? drive : id);
    }
    m_port->GetCounters().Reset();
    const Core::OperationReturn result = operation.visit(*target);
    EXPECT_EQ(c.status, result.GetValueFor(Ret::ATTR_NAME_STATUS)) << c.what;
    EXPECT_EQ(c.argument, result.GetValueFor("ATTR_NAME_ARGUMENT_NAME")) << c.what;
    EXPECT_TRUE(Writes().empty()) << c.what;
    EXPECT_TRUE(unchanged == qmvlk_test::ReadFile(TopologyPath())) << c.what;
  }
}

TEST_F(EndSplitOperationsTest, ADriveNamedTwiceForAMirrorCountsOnce) {
  const Handle controller = Controller(2);
  const Handle array = Array(controller, "C");
  ASSERT_TRUE(array);
  Schema::Array* target = dynamic_cast<Schema::Array*>(array.get());
  ASSERT_NE(nullptr, target);
  Operations::WriteMirrorArray operation;
  Set(operation, "ATTR_NAME_MIRROR_TYPE", "ATTR_VALUE_MIRROR_TYPE_EXPAND_EXISTING");
  // Three ids, two different drives: once the repeat is dropped the count is the two that C needs.
  // If it were counted as three, the operation would be refused.
  for (const char* location : {"1I:1:5", "1I:1:6", "1I:1:5"}) Set(operation, "ATTR_NAME_UNIQUE_ID", IdOf(controller, location));
  const Core::OperationReturn result = operation.visit(*target);
  ASSERT_TRUE(result.IsSuccess()) << result.GetValueFor(Ret::ATTR_NAME_STATUS) << Refusals();
  const json saved = Saved(2)["arrays"][2];
  EXPECT_EQ((std::vector<std::string>{"1I:1:3", "1I:1:4", "1I:1:5", "1I:1:6"}),
            saved["dataDrives"].get<std::vector<std::string>>());
  EXPECT_EQ("1+0", saved["logicalDrives"][0]["raidLevel"]);
}

// logical-drive-states.json without its Zephcache pair: F (logical drive
// 5 on drive 14) is the primary, G (6 on drive 15) its backup.
class BackupRecordTest : public EndSplitOperationsTest {
 protected:
  BackupRecordTest() : EndSplitOperationsTest("logical-drive-states.json") {
    // The contains test is needed: indexing a missing key on a non-const json object inserts a
    // null there, and erasing a key from null throws.
    m_edit = [](json& t) {
      for (json& array : t["controllers"][0]["arrays"])
        for (json& drive : array["logicalDrives"])
          if (drive.contains("details")) drive["details"].erase("ssdCaching");
    };
  }

  // Runs splitmirror action on F and checks the one join record sent.
  void ExpectJoinRecord(const std::string& action, int keeper, int other, int breakUp) {
    // A failed ASSERT leaves only this helper, not the calling test. That does no harm while the
    // tests have no statement after the call.
    ASSERT_TRUE(Controller(0));
    m_port->GetCounters().Reset();
    const std::string output = RunCommand("controller slot=0 array F splitmirror action=" + action);
    ASSERT_EQ(0, CError::m_nErrorCode) << output;
    std::vector<std::vector<std::uint8_t>> joins;
    for (const Sent& s : SentSince())
      if (s.opcode == 0x5E) {
        // The join has to be addressed to the drive that stays, F's or G's depending on the
        // action.
        EXPECT_EQ(keeper, s.drive);
        joins.push_back(s.data);
      }
    ASSERT_EQ(1u, joins.size());
    const std::vector<std::uint8_t>& r = joins[0];
    ASSERT_GE(r.size(), 1024u);
    // This byte tells the ways of joining apart: 2 for a remirror, 14 for a rollback.
    EXPECT_EQ(breakUp, r[56]);
    EXPECT_EQ(other, r[232] | r[233] << 8);
    // Bytes 12 and 13 hold the fault tolerance, 2 for the mirror where a RAID 0 record has 0;
    // bytes 10 and 11 count its two drives.
    EXPECT_EQ(2, r[12] | r[13] << 8);
    EXPECT_EQ(2, r[10] | r[11] << 8);
    // Byte 99 covers drives 8 to 15, so 0xC0, bits 6 and 7, stands for drives 8+6 and 8+7.
    EXPECT_EQ(0xC0, r[99]) << "drives 14 and 15";
    for (std::size_t at : {58u, 59u, 60u, 61u, 89u, 90u, 91u, 92u}) EXPECT_EQ(0, r[at]) << "byte " << at;
    // Bit 0x02 of byte 73 hides a logical drive, as it does for a mirror's twin; the joined drive
    // has to stay visible.
    EXPECT_EQ(0, r[73] & 0x02);
    EXPECT_EQ(0, r[87] & 0x02);
  }
};

TEST_F(BackupRecordTest, RemirrorSendsTheJoinToThePrimaryNamingTheBackup) { ExpectJoinRecord("remirror", 5, 6, 2); }

// The two numbers change places against the remirror: G's drive 6 stays and F's drive 5 is the one
// named in the record.
TEST_F(BackupRecordTest, RollbackSendsTheJoinToTheBackupNamingThePrimary) { ExpectJoinRecord("rollback", 6, 5, 14); }

TEST_F(BackupRecordTest, AnArrayWithNeitherABackupNorTheOrphanTypeHasNothingToJoin) {
  const Handle controller = Controller(0);
  ASSERT_TRUE(controller);
  const std::string unchanged = qmvlk_test::ReadFile(TopologyPath());
  struct Case {
    const char* what;
    const char* array;
    const char* action;
  };
  // E has no backup, so all three actions fail on it. G is a backup but has none of its own. F has
  // one, so there only the unknown action text can be the cause of the refusal.
  const Case cases[] = {
      {"remirror of a RAID 0 data array", "E", "ATTR_VALUE_SPLIT_MIRROR_ACTION_REMIRROR"},
      {"rollback of a RAID 0 data array", "E", "ATTR_VALUE_SPLIT_MIRROR_ACTION_ROLLBACK"},
      {"activation of a RAID 0 data array", "E", "ATTR_VALUE_SPLIT_MIRROR_ACTION_ACTIVATE_BACKUP"},
      {"remirror of the backup itself", "G", "ATTR_VALUE_SPLIT_MIRROR_ACTION_REMIRROR"},
      {"an unknown action on the primary", "F", "ATTR_VALUE_SPLIT_MIRROR_ACTION_MERGE"},
  };
  for (const Case& c : cases) {
    const Handle array = Array(controller, c.array);
    Schema::Array* target = array ? dynamic_cast<Schema::Array*>(array.get()) : nullptr;
    ASSERT_NE(nullptr, target) << c.what;
    Operations::WriteManageSplitMirrorBackup operation;
    Set(operation, "ATTR_NAME_SPLIT_MIRROR_ACTION", c.action);
    m_port->GetCounters().Reset();
    // The visit itself, past the availability test that would turn it away.
    const Core::OperationReturn result = operation.visit(*target);
    EXPECT_EQ(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, result.GetValueFor(Ret::ATTR_NAME_STATUS)) << c.what;
    EXPECT_TRUE(Writes().empty()) << c.what;
    EXPECT_TRUE(unchanged == qmvlk_test::ReadFile(TopologyPath())) << c.what;
  }
}

}  // namespace
