// The reshaping dialogs as a client meets them on copies of
// transform-lab.json (here with a two-drive RAID 1 array E on 1I:1:8 and
// 1I:1:9 with the spare 1I:1:11, a RAID 0 array F on 2I:1:11 and
// 2I:1:12, the smaller 1I:1:12 the spare of B, mixed mode with the drive
// 1I:1:10 passed to the host as the primary boot volume, and, for the
// controller without parity levels, the parity flag cleared), the
// application layer started as the tool starts it: what each submission
// refuses or asks, that nothing reaches the controller before the answer
// is accepted, and that the accepted change is in the saved topology.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sal/dialogs/dialog_entry_points.h"
#include "sal/dialogs/tests/dialog_topology_fixture.h"

namespace {

using VLKSAL::Answer;
using VLKSAL::AnswerList;
using dialog_test::Answers;
using dialog_test::Confirmed;
using dialog_test::MessagesText;

class ReshapeDialogsTest : public DialogTopologyTest {
 protected:
  explicit ReshapeDialogsTest(bool parity = true, const char* topology = "transform-lab.json")
      : DialogTopologyTest(topology, ""), m_parity(parity) {}

  void PrepareTopology(const std::string& path) override {
    nlohmann::json topology = nlohmann::json::parse(ReadFile(path));
    nlohmann::json& c = topology["controllers"][0];
    if (c["serialNumber"] != "CVX4I0TRANSF") return;
    c["arrays"].push_back({{"id", "E"},
                           {"dataDrives", {"1I:1:8", "1I:1:9"}},
                           {"spares", {"1I:1:11"}},
                           {"logicalDrives", {{{"number", 5}, {"raidLevel", "1"}, {"sizeBlocks", 100000000}, {"name", "pair"}}}}});
    c["arrays"].push_back({{"id", "F"},
                           {"dataDrives", {"2I:1:11", "2I:1:12"}},
                           {"spares", nlohmann::json::array()},
                           {"logicalDrives", {{{"number", 6}, {"raidLevel", "0"}, {"sizeBlocks", 100000000}, {"name", "fast"}}}}});
    for (auto& array : c["arrays"]) {
      if (array["id"] == "B") array["spares"] = {"1I:1:12"};
    }
    // Mixed mode, so that drives passed to the host are told apart.
    c["information"]["identify"]["evenMoreFlags"] = "0x20031200";
    c["information"]["identify"]["extraFlags"] = "0x9008";
    c["information"]["parameters"]["primaryBootVolume"] = "5000C5000D1A2B3C00000000000000B0";
    for (auto& drive : c["physicalDrives"]) {
      if (drive["location"] != "1I:1:10") continue;
      drive["details"]["connectorMode"] = 2;
      drive["details"]["uniqueId"] = "5000C5000D1A2B3C00000000000000B0";
    }
    // The parity levels off: bit 0 of the yet-more controller flags.
    if (!m_parity) c["information"]["identify"]["yetMoreFlags"] = 0x18520211;
    std::ofstream(path) << topology.dump(2) << "\n";
  }


  bool m_parity;
};

class WithoutParityTest : public ReshapeDialogsTest {
 protected:
  WithoutParityTest() : ReshapeDialogsTest(false) {}
};

const char kExpand[] = "OPERATION_WRITE_EXPAND_ARRAY";
const char kOriginal[] = "ATTR_VALUE_EXPAND_TYPE_ORIGINAL";

TEST_F(WithoutParityTest, AnOddDriveCountOnAMirrorIsRefusedButADriveTheHostUsesMakesThePageAsk) {
  const std::string before = ReadFile(TopologyPath());
  struct Case {
    std::vector<std::string> drives;
    std::string result;
    std::string expected;
  };
  const Case cases[] = {
      {{"2I:1:13"}, "ExecutedWithError", "ERROR:STR_EXPAND_ARRAY_EVEN_REQUIRED\n"},
      // The boot drive's warnings follow the refusal and turn it into a
      // question.
      {{"1I:1:10"}, "ConfirmNeeded",
       "ERROR:STR_EXPAND_ARRAY_EVEN_REQUIRED\nCONFIRM:STR_NOTE_DRIVE_EXPOSED_TO_OS\nCONFIRM:STR_WARNING_BOOT_DRIVE_IN_ARRAY\n"
       "CONFIRMNOTE:STR_CONFIRM_CONTINUE\n"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(SelectArrayOf("1I:1:8"));
    ASSERT_TRUE(VLKSAL::GetOperationPage(kExpand));
    const AnswerList answers =
        Answers({Answer("ATTR_NAME_EXPAND_TYPE", kOriginal), Answer("ATTR_NAME_UNIQUE_ID", DriveValue(c.drives))});
    const VLKSAL::OperationPagePtr page = VLKSAL::SubmitOperationPage(answers);
    ASSERT_TRUE(page);
    EXPECT_EQ(c.result, page->m_Result) << c.drives[0];
    EXPECT_EQ(c.expected, MessagesText(page->m_ConfirmMessages)) << c.drives[0];
    EXPECT_EQ(before, ReadFile(TopologyPath()));
  }
}

TEST_F(WithoutParityTest, AConfirmedExpansionSkipsTheOddCountRefusal) {
  ASSERT_TRUE(SelectArrayOf("1I:1:8"));
  ASSERT_TRUE(VLKSAL::GetOperationPage(kExpand));
  const AnswerList answers =
      Answers({Answer("ATTR_NAME_EXPAND_TYPE", kOriginal), Answer("ATTR_NAME_UNIQUE_ID", DriveValue({"2I:1:13"}))});
  const VLKSAL::OperationPagePtr page = VLKSAL::SubmitOperationPage(Confirmed(answers));
  ASSERT_TRUE(page);
  EXPECT_EQ("", MessagesText(page->m_ConfirmMessages));
  EXPECT_NE("ConfirmNeeded", page->m_Result);
}

TEST_F(ReshapeDialogsTest, AnOddDriveCountOnAMirrorAsksToMigrateThenGrowsTheArray) {
  ASSERT_TRUE(SelectArrayOf("1I:1:8"));
  const VLKSAL::OperationPagePtr opened = VLKSAL::GetOperationPage(kExpand);
  ASSERT_TRUE(opened);
  // E takes its drives one at a time: no limits note.
  EXPECT_EQ("NOTE:STR_NOTE_EXPAND_ARRAY\nNOTE:STR_NOTE_MIXED_1P_2P_SAS_DRIVES\n", MessagesText(opened->m_Messages));
  const std::string before = ReadFile(TopologyPath());
  const AnswerList answers =
      Answers({Answer("ATTR_NAME_EXPAND_TYPE", kOriginal), Answer("ATTR_NAME_UNIQUE_ID", DriveValue({"2I:1:13"}))});
  const VLKSAL::OperationPagePtr asked = VLKSAL::SubmitOperationPage(answers);
  ASSERT_TRUE(asked);
  EXPECT_EQ("ConfirmNeeded", asked->m_Result);
  EXPECT_EQ("CONFIRM:STR_EXPAND_ARRAY_MIGRATE_RAID5\nCONFIRMNOTE:STR_CONFIRM_CONTINUE\n", MessagesText(asked->m_ConfirmMessages));
  EXPECT_EQ(before, ReadFile(TopologyPath()));

  const VLKSAL::OperationPagePtr done = VLKSAL::SubmitOperationPage(Confirmed(answers));
  ASSERT_TRUE(done);
  EXPECT_NE("ExecutedWithError", done->m_Result) << MessagesText(done->m_Messages);
  EXPECT_EQ("1I:1:8,1I:1:9,2I:1:13", SavedDrives("E"));
}

TEST_F(ReshapeDialogsTest, TheExpandPageOfAParityGroupArrayTellsBothWaysToGrow) {
  // C, a RAID 50 of two groups of three: a drive to each group at a time,
  // or a whole group of three.
  ASSERT_TRUE(SelectArrayOf("2I:1:1"));
  const VLKSAL::OperationPagePtr opened = VLKSAL::GetOperationPage(kExpand);
  ASSERT_TRUE(opened);
  EXPECT_EQ("NOTE:STR_NOTE_EXPAND_ARRAY\nNOTE:STR_NOTE_MIXED_1P_2P_SAS_DRIVES\nNOTE:STR_NOTE_EXPAND_ARRAY_NESTED_RAID,STR_BREAK,"
            "STR_BREAK,STR_NOTE_EXPAND_ARRAY_ADD_DRIVE_TO_GROUP|2|4|2,STR_BREAK,STR_BREAK,"
            "STR_NOTE_EXPAND_ARRAY_ADD_PARITY_GROUPS_EXACT|3\n",
            MessagesText(opened->m_Messages));
}

TEST_F(ReshapeDialogsTest, ShrinkingSendsTheDrivesThatLeaveInTheArraysOrder) {
  // D holds 2I:1:7-2I:1:10: keeping the second and fourth hands the first
  // and third to the operation, in the array's order.
  ASSERT_TRUE(SelectArrayOf("2I:1:7"));
  const VLKSAL::OperationPagePtr opened = VLKSAL::GetOperationPage("OPERATION_WRITE_SHRINK_ARRAY");
  ASSERT_TRUE(opened);
  EXPECT_EQ("NOTE:STR_NOTE_SHRINK_ARRAY\nNOTE:STR_NOTE_SHRINK_MINIMUM_DRIVES|2,STR_NOTE_SHRINK_ARRAY_NOT_NESTED|2\n",
            MessagesText(opened->m_Messages));
  const VLKSAL::OperationHandlerPtr handler = VLKSAL::SALOperationHandler::Create("OPERATION_WRITE_SHRINK_ARRAY");
  AnswerList answers = Answers({Answer("ATTR_NAME_SHRINK_TYPE", "ATTR_VALUE_SHRINK_TYPE_ORIGINAL"),
                                Answer("ATTR_NAME_UNIQUE_ID", DriveValue({"2I:1:10", "2I:1:8"}))});
  ASSERT_TRUE(handler->ValidatePage(answers, opened));
  std::string sent;
  for (auto it = handler->GetArguments().begin(); it != handler->GetArguments().end(); ++it)
    sent += it->first + "=" + it->second + "\n";
  EXPECT_EQ("ATTR_NAME_SHRINK_TYPE=ATTR_VALUE_SHRINK_TYPE_ORIGINAL\nATTR_NAME_UNIQUE_ID=" + DriveValue({"2I:1:7"}) +
                "\nATTR_NAME_UNIQUE_ID=" + DriveValue({"2I:1:9"}) + "\n",
            sent);

  // B (1I:1:4-1I:1:7) would give up its first drive; its spare is smaller
  // than the drives that stay, so it asks first. Confirmed, the controller
  // refuses an array whose spare cannot cover it: the page says so and
  // nothing changes.
  ASSERT_TRUE(SelectArrayOf("1I:1:4"));
  ASSERT_TRUE(VLKSAL::GetOperationPage("OPERATION_WRITE_SHRINK_ARRAY"));
  const AnswerList keep = Answers({Answer("ATTR_NAME_SHRINK_TYPE", "ATTR_VALUE_SHRINK_TYPE_ORIGINAL"),
                                   Answer("ATTR_NAME_UNIQUE_ID", DriveValue({"1I:1:7", "1I:1:5", "1I:1:6"}))});
  const std::string before = ReadFile(TopologyPath());
  const VLKSAL::OperationPagePtr asked = VLKSAL::SubmitOperationPage(keep);
  ASSERT_TRUE(asked);
  EXPECT_EQ("CONFIRM:STR_WARNING_SHRINK_ARRAY_SPARE_TOO_SMALL\nCONFIRMNOTE:STR_CONFIRM_CONTINUE\n", MessagesText(asked->m_ConfirmMessages));
  EXPECT_EQ(before, ReadFile(TopologyPath()));
  const VLKSAL::OperationPagePtr done = VLKSAL::SubmitOperationPage(Confirmed(keep));
  ASSERT_TRUE(done);
  EXPECT_EQ("ExecutedWithError", done->m_Result);
  EXPECT_EQ("ERROR:ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_STATUS_NOT_OK\n", MessagesText(done->m_Messages));
  EXPECT_EQ(before, ReadFile(TopologyPath()));
}

TEST_F(ReshapeDialogsTest, AMoveOntoTheArraysOwnDrivesIsRefusedUnlessConfirmedAndAMoveElsewhereRuns) {
  ASSERT_TRUE(SelectArrayOf("1I:1:8"));
  std::string before = ReadFile(TopologyPath());
  const AnswerList same = Answers({Answer("ATTR_NAME_UNIQUE_ID", DriveValue({"1I:1:9", "1I:1:8"}))});
  ASSERT_TRUE(VLKSAL::GetOperationPage("OPERATION_WRITE_MOVE_ARRAY"));
  const VLKSAL::OperationPagePtr refused = VLKSAL::SubmitOperationPage(same);
  ASSERT_TRUE(refused);
  EXPECT_EQ("ResubmitNeeded", refused->m_Result);
  EXPECT_EQ("ERROR:STR_MOVE_ARRAY_NO_CHANGES_MADE\n", MessagesText(refused->m_ConfirmMessages));
  EXPECT_EQ(before, ReadFile(TopologyPath()));
  // A confirmed submission runs no check: the move is handed on.
  ASSERT_TRUE(VLKSAL::GetOperationPage("OPERATION_WRITE_MOVE_ARRAY"));
  m_port->GetCounters().Reset();
  const VLKSAL::OperationPagePtr ran = VLKSAL::SubmitOperationPage(Confirmed(same));
  ASSERT_TRUE(ran);
  EXPECT_EQ("", MessagesText(ran->m_ConfirmMessages));
  ASSERT_TRUE(SelectArrayOf("1I:1:8"));
  EXPECT_NE("ExecutedWithError", ran->m_Result) << MessagesText(ran->m_Messages);
  EXPECT_EQ("NOTE:STR_EXECUTE_SUCCESS\n", MessagesText(ran->m_Messages));
  EXPECT_EQ("1I:1:8,1I:1:9", SavedDrives("E"));
  before = ReadFile(TopologyPath());

  // Elsewhere: the spare goes, a drive predicting its failure and the
  // boot drive join.
  const AnswerList elsewhere = Answers({Answer("ATTR_NAME_UNIQUE_ID", DriveValue({"1I:1:14", "1I:1:10"}))});
  ASSERT_TRUE(VLKSAL::GetOperationPage("OPERATION_WRITE_MOVE_ARRAY"));
  const VLKSAL::OperationPagePtr asked = VLKSAL::SubmitOperationPage(elsewhere);
  ASSERT_TRUE(asked);
  EXPECT_EQ("ConfirmNeeded", asked->m_Result);
  EXPECT_EQ("CONFIRM:STR_WARNING_MOVE_ARRAY_SPARE\nCONFIRM:STR_WARNING_QUIX_DRIVE_EXPAND_MOVE\n"
            "CONFIRM:STR_NOTE_DRIVE_EXPOSED_TO_OS\nCONFIRM:STR_WARNING_BOOT_DRIVE_IN_ARRAY\nCONFIRMNOTE:STR_CONFIRM_CONTINUE\n",
            MessagesText(asked->m_ConfirmMessages));
  EXPECT_EQ(before, ReadFile(TopologyPath()));
  const VLKSAL::OperationPagePtr moved = VLKSAL::SubmitOperationPage(Confirmed(elsewhere));
  ASSERT_TRUE(moved);
  EXPECT_NE("ExecutedWithError", moved->m_Result) << MessagesText(moved->m_Messages);
  EXPECT_EQ("1I:1:10,1I:1:14", SavedDrives("E"));
}

// A move onto the array's own drives, one of them passed to the host (an
// array without logical drives in mixed mode; set here on the drive the
// client holds): the page refuses it and asks to confirm it all the same.
TEST_F(ReshapeDialogsTest, AMoveOntoOwnDrivesWithOnePassedToTheHostAsksToConfirm) {
  ASSERT_TRUE(SelectArrayOf("1I:1:8"));
  const std::string before = ReadFile(TopologyPath());
  ASSERT_TRUE(VLKSAL::GetOperationPage("OPERATION_WRITE_MOVE_ARRAY"));
  DriveAt("1I:1:9")->SetAttribute(Core::Attribute("ATTR_NAME_DRIVE_EXPOSED_TO_OS", "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE"));
  const VLKSAL::OperationPagePtr asked =
      VLKSAL::SubmitOperationPage(Answers({Answer("ATTR_NAME_UNIQUE_ID", DriveValue({"1I:1:9", "1I:1:8"}))}));
  ASSERT_TRUE(asked);
  EXPECT_EQ("ConfirmNeeded", asked->m_Result);
  EXPECT_EQ("ERROR:STR_MOVE_ARRAY_NO_CHANGES_MADE\nCONFIRM:STR_NOTE_DRIVE_EXPOSED_TO_OS\nCONFIRMNOTE:STR_CONFIRM_CONTINUE\n",
            MessagesText(asked->m_ConfirmMessages));
  EXPECT_EQ(before, ReadFile(TopologyPath()));
}

TEST_F(ReshapeDialogsTest, TheDataDriveDialogNotesTheOfferedMirrorAndMirroringAlwaysAsks) {
  ASSERT_TRUE(SelectArrayOf("2I:1:11"));
  const VLKSAL::OperationPagePtr opened = VLKSAL::GetOperationPage("OPERATION_WRITE_MANAGE_DATA_DRIVES");
  ASSERT_TRUE(opened);
  // F (RAID 0) is offered the mirror only.
  EXPECT_EQ("NOTE:STR_NOTE_MIXED_1P_2P_SAS_DRIVES\nNOTE:STR_NOTE_MIRROR_ARRAY_NUM_DRIVES|2\n", MessagesText(opened->m_Messages));

  const std::string before = ReadFile(TopologyPath());
  struct Case {
    const char* type;
    std::vector<std::string> drives;
    std::string expected;
  };
  const Case cases[] = {
      {"ATTR_VALUE_TRANSFORMATION_TYPE_MIRROR_ARRAY", {"2I:1:13"}, "CONFIRM:STR_WARNING_MIRROR_ARRAY_RAID_1\n"},
      {"ATTR_VALUE_TRANSFORMATION_TYPE_MIRROR_ARRAY", {"2I:1:13", "2I:1:14"}, "CONFIRM:STR_WARNING_MIRROR_ARRAY_RAID_10\n"},
      {"ATTR_VALUE_TRANSFORMATION_TYPE_MIRROR_ARRAY", {"2I:1:13", "1I:1:10"},
       "CONFIRM:STR_WARNING_MIRROR_ARRAY_RAID_10\nCONFIRM:STR_NOTE_DRIVE_EXPOSED_TO_OS\n"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(VLKSAL::GetOperationPage("OPERATION_WRITE_MANAGE_DATA_DRIVES"));
    const VLKSAL::OperationPagePtr page = VLKSAL::SubmitOperationPage(
        Answers({Answer("ATTR_NAME_TRANSFORMATION_TYPE", c.type), Answer("ATTR_NAME_UNIQUE_ID", DriveValue(c.drives))}));
    ASSERT_TRUE(page);
    EXPECT_EQ("ConfirmNeeded", page->m_Result) << c.type;
    EXPECT_EQ(c.expected + "CONFIRMNOTE:STR_CONFIRM_CONTINUE\n", MessagesText(page->m_ConfirmMessages)) << c.type;
    EXPECT_EQ(before, ReadFile(TopologyPath()));
  }
}

TEST_F(ReshapeDialogsTest, ReplacingOntoANewArrayOfDrivesAsksThenRuns) {
  ASSERT_TRUE(SelectArrayOf("1I:1:8"));
  const VLKSAL::OperationPagePtr opened = VLKSAL::GetOperationPage("OPERATION_WRITE_REPLACE_ARRAY");
  ASSERT_TRUE(opened);
  const std::string notes = MessagesText(opened->m_Messages);
  EXPECT_NE(std::string::npos, notes.find("NOTE:STR_NOTE_REPLACE_ARRAY_NUMBER_OF_DRIVES|2\n")) << notes;
  const std::string before = ReadFile(TopologyPath());
  const AnswerList answers = Answers({Answer("ATTR_NAME_REPLACE_TYPE", "ATTR_VALUE_REPLACE_TYPE_NEW_ARRAY"),
                                      Answer("ATTR_NAME_UNIQUE_ID", DriveValue({"2I:1:14", "1I:1:10"}))});
  const VLKSAL::OperationPagePtr asked = VLKSAL::SubmitOperationPage(answers);
  ASSERT_TRUE(asked);
  EXPECT_EQ("CONFIRM:STR_WARNING_REPLACE_ARRAY_SPARE\nCONFIRM:STR_NOTE_DRIVE_EXPOSED_TO_OS\n"
            "CONFIRM:STR_WARNING_BOOT_DRIVE_IN_ARRAY\nCONFIRMNOTE:STR_CONFIRM_CONTINUE\n",
            MessagesText(asked->m_ConfirmMessages));
  EXPECT_EQ(before, ReadFile(TopologyPath()));
  const VLKSAL::OperationPagePtr done = VLKSAL::SubmitOperationPage(Confirmed(answers));
  ASSERT_TRUE(done);
  EXPECT_NE("ExecutedWithError", done->m_Result) << MessagesText(done->m_Messages);
  EXPECT_EQ("1I:1:10,2I:1:14", SavedDrives("E"));
}

TEST_F(ReshapeDialogsTest, HealingTellsHowManyDrivesItTakesThenReplacesTheFailedOne) {
  ASSERT_TRUE(SelectArrayOf("1I:1:1"));
  const VLKSAL::OperationPagePtr opened = VLKSAL::GetOperationPage("OPERATION_WRITE_HEAL_ARRAY");
  ASSERT_TRUE(opened);
  const std::string notes = MessagesText(opened->m_Messages);
  EXPECT_NE(std::string::npos, notes.find("NOTE:STR_NOTE_HEAL_ARRAY|1\n")) << notes;
  const VLKSAL::OperationPagePtr healed =
      VLKSAL::SubmitOperationPage(Answers({Answer("ATTR_NAME_UNIQUE_ID", DriveValue({"2I:1:13"}))}));
  ASSERT_TRUE(healed);
  EXPECT_NE("ExecutedWithError", healed->m_Result) << MessagesText(healed->m_Messages);
  EXPECT_EQ("1I:1:1,1I:1:2,2I:1:13", SavedDrives("A"));
}

}  // namespace
