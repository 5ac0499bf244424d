// Shrinking and the data-drive dialog as a client meets them on copies of
// transform-lab.json, the application layer started as the tool starts it.
// The plain lab shrinks its RAID 1+0 array D; the prepared lab gives the
// controller ACE support (which moving, shrinking and replacing through the
// data-drive dialog need) and adds array E, whose spare covers it only while
// its small drive stays. Each check reads the saved topology: what a
// refusal or a question leaves untouched, and what an accepted change
// wrote.

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "sal/dialogs/dialog_entry_points.h"
#include "sal/dialogs/tests/dialog_topology_fixture.h"
#include "sim/config_write_log.h"

namespace {

using VLKSAL::Answer;
using VLKSAL::AnswerList;

using dialog_test::Answers;
using dialog_test::Confirmed;
std::string Messages(const Common::vector<VLKSAL::OperationMessage>& messages) { return dialog_test::MessagesText(messages); }

class ShrinkDialogsTest : public DialogTopologyTest {
 protected:
  // kPlain: the lab as bundled; kAce: ACE support (features byte 0, bit 4)
  // and array E; kMirrorPair: array E a RAID 1 pair on 1I:1:8 and 1I:1:9.
  enum Lab { kPlain, kAce, kMirrorPair };

  explicit ShrinkDialogsTest(Lab lab = kPlain) : DialogTopologyTest("transform-lab.json", ""), m_lab(lab) {}

  void PrepareTopology(const std::string& path) override {
    if (m_lab == kPlain) return;
    nlohmann::json topology = nlohmann::json::parse(ReadFile(path));
    nlohmann::json& c = topology["controllers"][0];
    if (m_lab == kMirrorPair) {
      c["arrays"].push_back({{"id", "E"},
                             {"dataDrives", {"1I:1:8", "1I:1:9"}},
                             {"spares", nlohmann::json::array()},
                             {"logicalDrives", {{{"number", 5}, {"raidLevel", "1"}, {"sizeBlocks", 100000000}, {"name", "pair"}}}}});
      std::ofstream(path) << topology.dump(2) << "\n";
      return;
    }
    c["information"]["identify"]["features"] = {0x13, 0x3C, 0, 0, 0, 1};
    c["arrays"].push_back({{"id", "E"},
                           {"dataDrives", {"1I:1:12", "1I:1:8", "1I:1:9", "1I:1:10"}},
                           {"spares", {"1I:1:11"}},
                           {"logicalDrives", {{{"number", 5}, {"raidLevel", "5"}, {"sizeBlocks", 100000000}, {"name", "mixed"}}}}});
    for (auto& drive : c["physicalDrives"]) {
      if (drive["location"] != "1I:1:11") continue;
      drive["model"] = "CORVEX SD0600";
      drive["sizeBlocks"] = 1172112984;
    }
    std::ofstream(path) << topology.dump(2) << "\n";
  }


  // The saved RAID levels of array id's logical drives, ","-joined.
  std::string SavedLevels(const std::string& id) {
    const nlohmann::json topology = nlohmann::json::parse(ReadFile(TopologyPath()));
    for (const auto& array : topology["controllers"][0]["arrays"]) {
      if (array["id"] != id) continue;
      std::string out;
      for (const auto& drive : array["logicalDrives"]) out += (out.empty() ? "" : ",") + drive["raidLevel"].get<std::string>();
      return out;
    }
    return "(no array " + id + ")";
  }

  Lab m_lab;
};

class AceLabTest : public ShrinkDialogsTest {
 protected:
  AceLabTest() : ShrinkDialogsTest(kAce) {}
};

class MirrorPairLabTest : public ShrinkDialogsTest {
 protected:
  MirrorPairLabTest() : ShrinkDialogsTest(kMirrorPair) {}
};

// Why the controller refused a configuration write, for failure output.
std::string Refusals(const Sim::ConfigWriteLog& log) {
  std::string text;
  for (const Sim::ConfigWriteLog::Entry& entry : log.Entries())
    if (!entry.accepted) text += " [" + std::to_string(entry.opcode) + " " + entry.reason + "]";
  return text;
}

// The shrink page lists the array's drives; the bounds the controller
// gives count the drives that go, the page's count the drives kept.
TEST_F(AceLabTest, TheShrinkPageCountsTheDrivesKeptAndHidesASingleShrinkType) {
  struct Case {
    const char* array;
    const char* bounds;  // "minimum-maximum" of the drives kept
  };
  const Case cases[] = {
      {"2I:1:7", "2-2"},  // D: RAID 1+0 of four, one mirror pair goes
      {"1I:1:8", "3-3"},  // E: RAID 5 of four, one drive goes
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(SelectArrayOf(c.array));
    const VLKSAL::OperationPagePtr page = VLKSAL::GetOperationPage("OPERATION_WRITE_SHRINK_ARRAY");
    ASSERT_TRUE(page) << c.array;
    const VLKSAL::OperationControl* type = page->FindControl("ATTR_NAME_SHRINK_TYPE", false);
    ASSERT_TRUE(type) << c.array;
    ASSERT_EQ(1u, type->m_Values.size()) << c.array;
    EXPECT_EQ("HIDDEN", type->m_State) << c.array;
    ASSERT_EQ(1u, type->m_ChildControls.size()) << c.array;
    ASSERT_FALSE(type->m_ChildControls[0].second.empty()) << c.array;
    const VLKSAL::OperationControl& drives = type->m_ChildControls[0].second[0];
    EXPECT_EQ(4u, drives.m_Values.size()) << c.array;
    EXPECT_EQ("STR_MSG_SEL_PDRIVE_FOR_SHRINK", drives.m_Label) << c.array;
    EXPECT_EQ(c.bounds, drives.GetProperty("MINIMUM_SELECTION") + "-" + drives.GetProperty("MAXIMUM_SELECTION")) << c.array;
  }
}

TEST_F(ShrinkDialogsTest, KeepingTheSecondAndFourthDriveOfAMirrorTakesTheFirstAndThirdOut) {
  // D: RAID 1+0 on 2I:1:7-2I:1:10. What stays is a plain mirror pair.
  ASSERT_TRUE(SelectArrayOf("2I:1:7"));
  ASSERT_TRUE(VLKSAL::GetOperationPage("OPERATION_WRITE_SHRINK_ARRAY"));
  const VLKSAL::OperationPagePtr done = VLKSAL::SubmitOperationPage(
      Answers({Answer("ATTR_NAME_SHRINK_TYPE", "ATTR_VALUE_SHRINK_TYPE_ORIGINAL"),
               Answer("ATTR_NAME_UNIQUE_ID", DriveValue({"2I:1:8", "2I:1:10"}))}));
  ASSERT_TRUE(done);
  EXPECT_NE("ExecutedWithError", done->m_Result) << Messages(done->m_Messages);
  EXPECT_EQ("", Refusals(m_port->GetCounters().ConfigWrites()));
  EXPECT_EQ("2I:1:8,2I:1:10", SavedDrives("D"));
  EXPECT_EQ("1", SavedLevels("D"));
}

TEST_F(MirrorPairLabTest, TwoNewDrivesMakeAMirrorPairARaid10OfFour) {
  ASSERT_TRUE(SelectArrayOf("1I:1:8"));
  ASSERT_TRUE(VLKSAL::GetOperationPage("OPERATION_WRITE_EXPAND_ARRAY"));
  const VLKSAL::OperationPagePtr done = VLKSAL::SubmitOperationPage(
      Answers({Answer("ATTR_NAME_EXPAND_TYPE", "ATTR_VALUE_EXPAND_TYPE_ORIGINAL"),
               Answer("ATTR_NAME_UNIQUE_ID", DriveValue({"1I:1:10", "1I:1:11"}))}));
  ASSERT_TRUE(done);
  EXPECT_NE("ExecutedWithError", done->m_Result) << Messages(done->m_Messages);
  EXPECT_EQ("", Refusals(m_port->GetCounters().ConfigWrites()));
  EXPECT_EQ("1I:1:8,1I:1:9,1I:1:10,1I:1:11", SavedDrives("E"));
  EXPECT_EQ("1+0", SavedLevels("E"));
}

// E (added to the lab): RAID 5 on the small 1I:1:12 and 1I:1:8-1I:1:10,
// its spare 1I:1:11 as small as 1I:1:12. The spare covers the array as it
// is, but not the drives that stay once 1I:1:12 leaves.
struct ShrinkCase {
  const char* operation;
  Answer type;
  std::vector<std::string> kept;
  bool asks;
  const char* savedData;
  const char* savedSpares;
};

void PrintTo(const ShrinkCase& c, std::ostream* out) {
  *out << c.type.second << " keeping";
  for (const std::string& location : c.kept) *out << " " << location;
}

class SpareSizeShrinkTest : public AceLabTest, public ::testing::WithParamInterface<ShrinkCase> {};

TEST_P(SpareSizeShrinkTest, SparesSmallerThanTheKeptDrivesAskFirst) {
  const ShrinkCase& c = GetParam();
  ASSERT_TRUE(SelectArrayOf("1I:1:8"));
  ASSERT_TRUE(VLKSAL::GetOperationPage(c.operation));
  const std::string before = ReadFile(TopologyPath());
  const AnswerList answers = Answers({c.type, Answer("ATTR_NAME_UNIQUE_ID", DriveValue(c.kept))});
  VLKSAL::OperationPagePtr page = VLKSAL::SubmitOperationPage(answers);
  ASSERT_TRUE(page);
  if (c.asks) {
    EXPECT_EQ("ConfirmNeeded", page->m_Result);
    EXPECT_EQ("CONFIRM:STR_WARNING_SHRINK_ARRAY_SPARE_TOO_SMALL\nCONFIRMNOTE:STR_CONFIRM_CONTINUE\n",
              Messages(page->m_ConfirmMessages));
    EXPECT_EQ(before, ReadFile(TopologyPath()));
    page = VLKSAL::SubmitOperationPage(Confirmed(answers));
    ASSERT_TRUE(page);
  }
  EXPECT_NE("ExecutedWithError", page->m_Result) << Messages(page->m_Messages);
  EXPECT_EQ("", Refusals(m_port->GetCounters().ConfigWrites()));
  EXPECT_EQ(c.savedData, SavedDrives("E"));
  EXPECT_EQ(c.savedSpares, SavedDrives("E", "spares"));
}

const Answer kShrinkByList("ATTR_NAME_SHRINK_TYPE", "ATTR_VALUE_SHRINK_TYPE_ORIGINAL");
const Answer kShrinkByType("ATTR_NAME_TRANSFORMATION_TYPE", "ATTR_VALUE_TRANSFORMATION_TYPE_SHRINK_ARRAY");

// Confirmed, the spare too small for what stays leaves with the change;
// keeping the small drive keeps the spare and asks nothing.
INSTANTIATE_TEST_SUITE_P(
    ByListAndByType, SpareSizeShrinkTest,
    ::testing::Values(
        ShrinkCase{"OPERATION_WRITE_SHRINK_ARRAY", kShrinkByList, {"1I:1:8", "1I:1:9", "1I:1:10"}, true,
                   "1I:1:8,1I:1:9,1I:1:10", ""},
        ShrinkCase{"OPERATION_WRITE_SHRINK_ARRAY", kShrinkByList, {"1I:1:12", "1I:1:8", "1I:1:9"}, false,
                   "1I:1:12,1I:1:8,1I:1:9", "1I:1:11"},
        ShrinkCase{"OPERATION_WRITE_MANAGE_DATA_DRIVES", kShrinkByType, {"1I:1:8", "1I:1:9", "1I:1:10"}, true,
                   "1I:1:8,1I:1:9,1I:1:10", ""},
        ShrinkCase{"OPERATION_WRITE_MANAGE_DATA_DRIVES", kShrinkByType, {"1I:1:12", "1I:1:8", "1I:1:9"}, false,
                   "1I:1:12,1I:1:8,1I:1:9", "1I:1:11"}));

TEST_F(AceLabTest, TheDataDriveDialogNotesEachOfferedValueInPageOrderAndTheTransientStateOnce) {
  struct Case {
    const char* array;
    std::string notes;
  };
  const Case cases[] = {
      // C (RAID 50, two groups of three): both ways to grow, then the
      // move; too few drives per group to shrink, too few SATA drives to
      // replace.
      {"2I:1:1",
       "NOTE:STR_NOTE_MIXED_1P_2P_SAS_DRIVES\nNOTE:STR_NOTE_EXPAND_ARRAY_ADD_DRIVE_TO_GROUP|2|4|2\n"
       "NOTE:STR_NOTE_EXPAND_ARRAY_ADD_PARITY_GROUPS_EXACT|3\nNOTE:STR_NOTE_REMOVED_DRIVES_WILL_BE_IN_TRANSIENT_STATE\n"},
      // E: expand (one drive at a time: no note), move with the spare
      // dropped, shrink (three drives stay) and replace by four SATA
      // drives; move and shrink share the one transient note.
      {"1I:1:8",
       "NOTE:STR_NOTE_MIXED_1P_2P_SAS_DRIVES\nNOTE:STR_NOTE_REMOVED_DRIVES_WILL_BE_IN_TRANSIENT_STATE\n"
       "WARNING:STR_NOTE_MOVE_ARRAY_WILL_DROP_SPARES\nNOTE:STR_NOTE_SHRINK_ARRAY_REMOVE_DRIVES_EXACT|3\n"
       "NOTE:STR_NOTE_REPLACE_ARRAY_NUM_DRIVES|4\n"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(SelectArrayOf(c.array));
    const VLKSAL::OperationPagePtr opened = VLKSAL::GetOperationPage("OPERATION_WRITE_MANAGE_DATA_DRIVES");
    ASSERT_TRUE(opened) << c.array;
    EXPECT_EQ(c.notes, Messages(opened->m_Messages)) << c.array;
  }
}

TEST_F(AceLabTest, AMoveThroughTheDataDriveDialogIsRefusedOntoItsOwnDrivesAndRunsElsewhere) {
  ASSERT_TRUE(SelectArrayOf("1I:1:8"));
  const std::string before = ReadFile(TopologyPath());
  const Answer move("ATTR_NAME_TRANSFORMATION_TYPE", "ATTR_VALUE_TRANSFORMATION_TYPE_MOVE_ARRAY");
  ASSERT_TRUE(VLKSAL::GetOperationPage("OPERATION_WRITE_MANAGE_DATA_DRIVES"));
  const VLKSAL::OperationPagePtr refused = VLKSAL::SubmitOperationPage(
      Answers({move, Answer("ATTR_NAME_UNIQUE_ID", DriveValue({"1I:1:10", "1I:1:9", "1I:1:12", "1I:1:8"}))}));
  ASSERT_TRUE(refused);
  EXPECT_EQ("ResubmitNeeded", refused->m_Result);
  EXPECT_EQ("ERROR:STR_MOVE_ARRAY_NO_CHANGES_MADE\n", Messages(refused->m_ConfirmMessages));
  EXPECT_EQ(before, ReadFile(TopologyPath()));

  const AnswerList elsewhere =
      Answers({move, Answer("ATTR_NAME_UNIQUE_ID", DriveValue({"2I:1:14", "2I:1:13", "2I:1:12", "2I:1:11"}))});
  ASSERT_TRUE(VLKSAL::GetOperationPage("OPERATION_WRITE_MANAGE_DATA_DRIVES"));
  const VLKSAL::OperationPagePtr asked = VLKSAL::SubmitOperationPage(elsewhere);
  ASSERT_TRUE(asked);
  EXPECT_EQ("ConfirmNeeded", asked->m_Result);
  EXPECT_EQ("CONFIRM:STR_WARNING_MOVE_ARRAY_SPARE\nCONFIRMNOTE:STR_CONFIRM_CONTINUE\n", Messages(asked->m_ConfirmMessages));
  EXPECT_EQ(before, ReadFile(TopologyPath()));
  const VLKSAL::OperationPagePtr moved = VLKSAL::SubmitOperationPage(Confirmed(elsewhere));
  ASSERT_TRUE(moved);
  EXPECT_NE("ExecutedWithError", moved->m_Result) << Messages(moved->m_Messages);
  EXPECT_EQ("", Refusals(m_port->GetCounters().ConfigWrites()));
  EXPECT_EQ("2I:1:11,2I:1:12,2I:1:13,2I:1:14", SavedDrives("E"));
  EXPECT_EQ("", SavedDrives("E", "spares"));
}

}  // namespace
