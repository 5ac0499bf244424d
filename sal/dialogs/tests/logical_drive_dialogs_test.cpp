// The dialogs that change logical drives and split mirrors as a client
// meets them: on a copy of extend-lab.json (array A of four drives with
// logical drives 0 and 1; C of four drives with the one logical drive 3,
// here with the spare 1I:1:12, the controller's predictive spare rebuild
// reported off and the unassigned 1I:1:13 smaller than the rest) extending asks once and runs, migrating
// sends the strip size in the operation's unit and warns where the
// controller could not transform; on a copy of split-lab.json (slot 0: A
// a RAID 1+0 of two logical drives, C a RAID 5, here with a RAID 0 logical
// drive 4 beside it) the split, backup and delete questions. Every change
// is read back from the saved topology.

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sal/dialogs/dialog_entry_points.h"
#include "sal/dialogs/operation_notes.h"
#include "sal/dialogs/tests/dialog_topology_fixture.h"

namespace {

using VLKSAL::Answer;
using VLKSAL::AnswerList;
using dialog_test::Answers;
using dialog_test::Confirmed;
using dialog_test::MessagesText;

class LogicalDriveDialogsTest : public DialogTopologyTest {
 protected:
  explicit LogicalDriveDialogsTest(const char* topology = "extend-lab.json", const char* slot = "")
      : DialogTopologyTest(topology, slot) {}

  void PrepareTopology(const std::string& path) override {
    nlohmann::json topology = nlohmann::json::parse(ReadFile(path));
    for (auto& c : topology["controllers"]) {
    // The controller tells its predictive spare rebuild (off).
    if (c["serialNumber"] == "CVX4I0EXTEND") {
      c["information"]["identify"]["evenMoreFlags"] = "0x20019200";
      for (auto& drive : c["physicalDrives"]) {
        if (drive["location"] == "1I:1:13") drive["sizeBlocks"] = 1172112984;
      }
    }
    for (auto& array : c["arrays"]) {
      if (array["id"] != "C") continue;
      if (c["serialNumber"] == "CVX4I0EXTEND") array["spares"] = nlohmann::json::array({"1I:1:12"});
      if (c["serialNumber"] == "CVXSPL0A0001")
        array["logicalDrives"].push_back({{"number", 4}, {"raidLevel", "0"}, {"sizeBlocks", 104857600}, {"name", "fast"}});
    }
    }
    std::ofstream(path) << topology.dump(2) << "\n";
  }
  Handle LogicalDrive(const char* number) {
    return Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"}, {"ATTR_NAME_DRIVE_NUMBER", number}}, controller);
  }
  // A saved field of logical drive number, as text.
  std::string Saved(int number, const char* field) {
    const nlohmann::json topology = nlohmann::json::parse(ReadFile(TopologyPath()));
    for (const auto& array : topology["controllers"][0]["arrays"]) {
      for (const auto& drive : array["logicalDrives"]) {
        if (drive["number"] == number) return drive.contains(field) ? drive[field].dump() : drive.dump();
      }
    }
    return "(no logical drive)";
  }
};

TEST_F(LogicalDriveDialogsTest, ExtendingAsksOnceThenRuns) {
  ASSERT_TRUE(Select(LogicalDrive("1")));
  const VLKSAL::OperationPagePtr opened = VLKSAL::GetOperationPage("OPERATION_WRITE_EXTEND_LOGICAL_DRIVE");
  ASSERT_TRUE(opened);
  EXPECT_EQ("NOTE:STR_NOTE_ABOVE_502GB\nNOTE:STR_NOTE_LD_ALIGNMENT\nNOTE:STR_NOTE_ABOVE_2TB\n", MessagesText(opened->m_Messages));
  const VLKSAL::OperationControl* size = opened->FindControl("ATTR_NAME_USEABLE_BLOCKS", true);
  ASSERT_TRUE(size);
  const std::string before = ReadFile(TopologyPath());
  const AnswerList answers = Answers({Answer("ATTR_NAME_USEABLE_BLOCKS", size->GetProperty("MAXIMUM_VALUE"))});
  const VLKSAL::OperationPagePtr asked = VLKSAL::SubmitOperationPage(answers);
  ASSERT_TRUE(asked);
  EXPECT_EQ("ConfirmNeeded", asked->m_Result);
  EXPECT_EQ("CONFIRM:STR_WARNING_EXTENT\nCONFIRMNOTE:STR_CONFIRM_CONTINUE\n", MessagesText(asked->m_ConfirmMessages));
  EXPECT_EQ(before, ReadFile(TopologyPath()));
  const VLKSAL::OperationPagePtr done = VLKSAL::SubmitOperationPage(Confirmed(answers));
  ASSERT_TRUE(done);
  EXPECT_NE("ExecutedWithError", done->m_Result) << MessagesText(done->m_Messages);
  EXPECT_NE("500000000", Saved(1, "sizeBlocks"));
}

TEST_F(LogicalDriveDialogsTest, AMigrationStripIsSentDoubledAndAStripThatIsNoneGoesOnUnchanged) {
  struct Case {
    const char* strip;
    bool runs;
  };
  // Without digits, negative, past 32 bits (where reading it as a 32-bit
  // number would wrap 4294967360 into 64), or a bare number: never a
  // strip size the page offers. "32|" picks the offered one of half 32.
  const Case cases[] = {{"abc", false}, {"-64", false}, {"4294967360", false}, {"32", false}, {"32|", true}};
  for (const Case& c : cases) {
    ASSERT_TRUE(Select(LogicalDrive("0")));
    const VLKSAL::OperationPagePtr opened = OpenDialog("OPERATION_WRITE_MIGRATE_LOGICAL_DRIVE");
    ASSERT_TRUE(opened) << c.strip;
    const std::string strip = c.runs ? OfferedStrip(opened, "ATTR_VALUE_RAID_5", "32") : std::string(c.strip);
    ASSERT_NE("", strip);
    const std::string before = ReadFile(TopologyPath());
    const VLKSAL::OperationPagePtr page = VLKSAL::SubmitOperationPage(
        Confirmed(Answers({Answer("ATTR_NAME_RAID", "ATTR_VALUE_RAID_5"), Answer("ATTR_NAME_STRIPE_SIZE", strip)})));
    ASSERT_TRUE(page) << c.strip;
    if (!c.runs) {
      EXPECT_EQ("ResubmitNeeded", page->m_Result) << c.strip;
      EXPECT_EQ("ERROR:ATTR_VALUE_STATUS_ARGUMENT_INVALID\n", MessagesText(page->m_ConfirmMessages)) << c.strip;
      EXPECT_EQ(before, ReadFile(TopologyPath())) << c.strip;
    } else {
      EXPECT_NE("ExecutedWithError", page->m_Result) << MessagesText(page->m_Messages);
      EXPECT_EQ("64", Saved(0, "stripeSize"));
    }
  }

  // What the operation receives: 64 as 128, every other answer as it is.
  ASSERT_TRUE(Select(LogicalDrive("1")));
  const VLKSAL::OperationPagePtr page = VLKSAL::GetOperationPage("OPERATION_WRITE_MIGRATE_LOGICAL_DRIVE");
  ASSERT_TRUE(page);
  const VLKSAL::OperationHandlerPtr handler = VLKSAL::SALOperationHandler::Create("OPERATION_WRITE_MIGRATE_LOGICAL_DRIVE");
  const std::string strip = OfferedStrip(page, "ATTR_VALUE_RAID_5", "64");
  ASSERT_NE("", strip);
  AnswerList answers = Confirmed(Answers({Answer("ATTR_NAME_RAID", "ATTR_VALUE_RAID_5"), Answer("ATTR_NAME_STRIPE_SIZE", strip),
                                          Answer("ATTR_NAME_PARITY_GROUP_COUNT", "x")}));
  ASSERT_TRUE(handler->ValidatePage(answers, page));
  std::string sent;
  for (auto it = handler->GetArguments().begin(); it != handler->GetArguments().end(); ++it)
    sent += it->first + "=" + it->second + "\n";
  EXPECT_EQ("ATTR_NAME_RAID=ATTR_VALUE_RAID_5\nATTR_NAME_STRIPE_SIZE=128\nATTR_NAME_PARITY_GROUP_COUNT=x\n", sent);
}

TEST_F(LogicalDriveDialogsTest, MigrationWarnsOfUnprotectedSparesAndOfAStripeTooLargeToTransform) {
  // Logical drive 3 is the only fault-tolerant one of C, which has a
  // spare: turned into RAID 0 it leaves the spare nothing to rebuild.
  ASSERT_EQ("ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_DISABLED", controller->GetValueFor("ATTR_NAME_PREDICTIVE_SPARE_REBUILD"));
  struct Case {
    const char* drive;
    const char* raid;
    const char* strip;
    std::string expected;
  };
  const Case cases[] = {
      {"3", "ATTR_VALUE_RAID_0", "16", "CONFIRM:STR_WARNING_MIGRATE_LOGICAL_DRIVE_SPARE\n"},
      // Staying fault tolerant, it leaves the spare its work.
      {"3", "ATTR_VALUE_RAID_5", "16", ""},
      // A holds two fault-tolerant logical drives.
      {"0", "ATTR_VALUE_RAID_0", "16", ""},
      // Four drives of 1024 blocks' strips would be more than the small
      // transformation memory takes: the page does not offer that strip.
      {"0", "ATTR_VALUE_RAID_5", "1024", "ERROR:ATTR_VALUE_STATUS_ARGUMENT_INVALID\n"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(Select(LogicalDrive(c.drive)));
    const VLKSAL::OperationPagePtr opened = OpenDialog("OPERATION_WRITE_MIGRATE_LOGICAL_DRIVE");
    ASSERT_TRUE(opened) << c.drive;
    // The offered strip size of that half.
    const bool offered = c.expected.compare(0, 6, "ERROR:") != 0;
    const std::string strip = offered ? OfferedStrip(opened, c.raid, c.strip) : std::string(c.strip);
    ASSERT_NE("", strip) << c.drive << c.raid << c.strip;
    const std::string before = ReadFile(TopologyPath());
    const VLKSAL::OperationPagePtr page = VLKSAL::SubmitOperationPage(
        Answers({Answer("ATTR_NAME_RAID", c.raid), Answer("ATTR_NAME_STRIPE_SIZE", strip)}));
    ASSERT_TRUE(page);
    if (c.expected.empty()) {
      EXPECT_TRUE(page->m_ConfirmMessages.empty()) << c.drive << c.raid << MessagesText(page->m_ConfirmMessages);
      continue;
    }
    EXPECT_EQ(offered ? "ConfirmNeeded" : "ResubmitNeeded", page->m_Result);
    EXPECT_EQ(c.expected + (offered ? "CONFIRMNOTE:STR_CONFIRM_CONTINUE\n" : ""), MessagesText(page->m_ConfirmMessages))
        << c.drive << c.raid;
    EXPECT_EQ(before, ReadFile(TopologyPath()));
  }
}

// The page of logical drive 1 offers only the move to an existing array:
// a move to a new array is refused before anything is asked or sent.
TEST_F(LogicalDriveDialogsTest, MovingToAnExistingArrayNeverAsksAndANewArrayThePageDidNotOfferIsRefused) {
  const Handle c = LogicalDrive("3")->GetParent();
  ASSERT_TRUE(c);
  Manager().AddDevice(Id(c), c);
  const auto drives = [this](std::initializer_list<const char*> bays) {
    std::string value;
    for (const char* bay : bays) {
      const Handle drive =
          Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"}, {"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BAY", bay}}, controller);
      EXPECT_TRUE(drive) << bay;
      if (!drive) continue;
      Manager().AddDevice(Id(drive), drive);
      value.append(value.empty() ? "" : "|").append(Id(drive));
    }
    return value;
  };
  ASSERT_TRUE(Select(LogicalDrive("1")));
  ASSERT_TRUE(VLKSAL::GetOperationPage("OPERATION_WRITE_MOVE_LOGICAL_DRIVE"));
  const std::string before = ReadFile(TopologyPath());
  const VLKSAL::OperationPagePtr asked = VLKSAL::SubmitOperationPage(Answers(
      {Answer("ATTR_NAME_MOVE_TYPE", "ATTR_VALUE_MOVE_TYPE_NEW_ARRAY"), Answer("ATTR_NAME_UNIQUE_ID", drives({"12", "13", "14"}))}));
  ASSERT_TRUE(asked);
  EXPECT_EQ("ResubmitNeeded", asked->m_Result);
  EXPECT_EQ("ERROR:ATTR_VALUE_STATUS_ARGUMENT_INVALID\n", MessagesText(asked->m_ConfirmMessages));
  EXPECT_EQ(before, ReadFile(TopologyPath()));

  const VLKSAL::OperationPagePtr reopened = VLKSAL::GetOperationPage("OPERATION_WRITE_MOVE_LOGICAL_DRIVE");
  ASSERT_TRUE(reopened);
  // An existing destination is picked as one device.
  const VLKSAL::OperationControl* type = reopened->FindControl("ATTR_NAME_MOVE_TYPE", false);
  ASSERT_TRUE(type);
  std::string destination;
  for (const VLKSAL::OperationControl& child : type->GetChildControls("ATTR_VALUE_MOVE_TYPE_EXISTING_ARRAY"))
    if (child.m_Name == "ATTR_NAME_UNIQUE_ID") destination = child.GetProperty("CONTROL_TYPE");
  EXPECT_EQ("SingleDeviceSelector", destination);
  const VLKSAL::OperationPagePtr moved = VLKSAL::SubmitOperationPage(
      Answers({Answer("ATTR_NAME_MOVE_TYPE", "ATTR_VALUE_MOVE_TYPE_EXISTING_ARRAY"), Answer("ATTR_NAME_UNIQUE_ID", Id(c))}));
  ASSERT_TRUE(moved);
  EXPECT_TRUE(moved->m_ConfirmMessages.empty()) << MessagesText(moved->m_ConfirmMessages);
  EXPECT_NE("ExecutedWithError", moved->m_Result) << MessagesText(moved->m_Messages);
  const nlohmann::json topology = nlohmann::json::parse(ReadFile(TopologyPath()));
  std::string holder;
  for (const auto& array : topology["controllers"][0]["arrays"]) {
    for (const auto& drive : array["logicalDrives"]) {
      if (drive["number"] == 1) holder = array["id"].get<std::string>();
    }
  }
  EXPECT_EQ("C", holder);
}

// A move to a new array of chosen drives, checked on a page without
// controls (so nothing is refused as not offered): drives of different
// sizes ask first; the drives go on one pair each, then the first drive's
// interface; a confirmed move goes on without asking; no drive chosen
// leaves nothing to pass.
TEST_F(LogicalDriveDialogsTest, AMoveToANewArrayAsksAboutMixedSizesAndPassesTheDrivesThenTheirInterface) {
  ASSERT_TRUE(Select(LogicalDrive("1")));
  struct Case {
    std::vector<std::string> drives;
    bool confirmed;
    const char* messages;
    bool runs;
  };
  const Case cases[] = {
      {{"1I:1:13", "1I:1:14"}, false,
       "CONFIRM:STR_WARNING_MOVE_LOGICAL_DRIVE_WASTING_CAPACITY\nCONFIRMNOTE:STR_CONFIRM_CONTINUE\n", false},
      {{"1I:1:13", "1I:1:14"}, true, "", true},
      {{"1I:1:14", "1I:1:15"}, false, "", true},
      {{}, false, "", true},
  };
  for (const Case& c : cases) {
    const std::string value = DriveValue(c.drives);
    AnswerList answers = Answers({Answer("ATTR_NAME_MOVE_TYPE", "ATTR_VALUE_MOVE_TYPE_NEW_ARRAY"), Answer("ATTR_NAME_UNIQUE_ID", value)});
    if (c.confirmed) answers = Confirmed(answers);
    const VLKSAL::OperationHandlerPtr handler = VLKSAL::SALOperationHandler::Create("OPERATION_WRITE_MOVE_LOGICAL_DRIVE");
    const VLKSAL::OperationPagePtr page(new VLKSAL::OperationPage("OPERATION_WRITE_MOVE_LOGICAL_DRIVE"));
    EXPECT_EQ(c.runs, handler->ValidatePage(answers, page)) << value;
    EXPECT_EQ(c.messages, MessagesText(page->m_ConfirmMessages)) << value;
    if (!c.runs) continue;
    std::string expected;
    if (!c.drives.empty()) {
      expected = "ATTR_NAME_MOVE_TYPE=ATTR_VALUE_MOVE_TYPE_NEW_ARRAY\n";
      for (const std::string& location : c.drives) expected += "ATTR_NAME_UNIQUE_ID=" + Id(DriveAt(location)) + "\n";
      expected += "ATTR_NAME_INTERFACE=ATTR_VALUE_INTERFACE_SAS\n";
    }
    std::string sent;
    for (auto it = handler->GetArguments().begin(); it != handler->GetArguments().end(); ++it)
      sent += it->first + "=" + it->second + "\n";
    EXPECT_EQ(expected, sent) << value;
  }
}

class SplitDialogsTest : public LogicalDriveDialogsTest {
 protected:
  SplitDialogsTest() : LogicalDriveDialogsTest("split-lab.json", "0") {}

  Handle ArrayOf(const char* logicalDrive) { return LogicalDrive(logicalDrive)->GetParent(); }
  std::string Notes(const char* operation, const Handle& target) {
    return MessagesText(VLKSAL_PRIVATE::BuildOperationNotes(operation, target, VLKSAL::OperationPage(), Common::shared_ptr<Core::Capability>()));
  }
};

TEST_F(SplitDialogsTest, TheSplitQuestionFollowsTheLastLogicalDrivesLevel) {
  ASSERT_TRUE(Select(ArrayOf("0")));
  EXPECT_EQ("CONFIRMNOTE:STR_WARNING_SPLIT_MIRROR_1_10\n", Notes("OPERATION_WRITE_SPLIT_ARRAY", ArrayOf("0")));
  const VLKSAL::OperationPagePtr backup = VLKSAL::GetOperationPage("OPERATION_WRITE_CREATE_SPLIT_MIRROR_BACKUP");
  ASSERT_TRUE(backup);
  EXPECT_EQ("POPUP", backup->m_State);
  EXPECT_EQ("CONFIRM:STR_WARNING_SPLIT_MIRROR_BACKUP\nCONFIRMNOTE:STR_WARNING_SPLIT_MIRROR_BACKUP_QUESTION\n",
            MessagesText(backup->m_Messages));
  // C's last logical drive is RAID 0: the plain question.
  EXPECT_EQ("CONFIRMNOTE:STR_WARNING_SPLIT_MIRROR\n", Notes("OPERATION_WRITE_SPLIT_ARRAY", ArrayOf("2")));
  EXPECT_EQ("NOTE:STR_WARNING_REMOVE_ARRAY_GAPS\n", Notes("OPERATION_WRITE_REMOVE_ARRAY_GAPS", ArrayOf("2")));
  EXPECT_EQ("CONFIRM:STR_WARNING_REENABLE_LDRIVE\nCONFIRMNOTE:STR_WARNING_REENABLE_LDRIVE_QUESTION\n",
            Notes("OPERATION_WRITE_REENABLE_LOGICAL_DRIVE", LogicalDrive("2")));
  EXPECT_EQ("NOTE:STR_NOTE_ACTIVATE_BACKUP_ARRAY\n", Notes("OPERATION_WRITE_MANAGE_SPLIT_MIRROR_BACKUP", ArrayOf("2")));
}

TEST_F(SplitDialogsTest, DeletingALogicalDriveWarnsWhenItIsNotTheLastOrLeavesOnlyRaid0) {
  struct Case {
    const char* drive;
    std::string texts;
  };
  const std::string last = ArrayOf("2")->GetValueFor("ATTR_NAME_LAST_DELETEABLE_LOGICAL_DRIVE");
  const std::string notLast = last == "4" ? ",STR_WARNING_DELETE_LOGICAL_DRIVE_NOT_LAST" : "";
  const Case cases[] = {
      // The RAID 5 beside the RAID 0: only RAID 0 would stay.
      {"2", notLast + ",STR_WARNING_DELETE_LD_SPARE"},
      {"4", last == "4" ? "" : ",STR_WARNING_DELETE_LOGICAL_DRIVE_NOT_LAST"},
  };
  for (const Case& c : cases)
    EXPECT_EQ("CONFIRMCRITICAL:STR_WARNING_DELETE_LOGICAL_DRIVE" + c.texts +
                  "\nCONFIRMNOTE:STR_WARNING_DELETE_LOGICAL_DRIVE_QUESTION\n",
              Notes("OPERATION_WRITE_DELETE_LOGICAL_DRIVE", LogicalDrive(c.drive)))
        << c.drive;
  // A's two RAID 1+0 logical drives: no RAID 0 to be left with.
  const std::string a = Notes("OPERATION_WRITE_DELETE_LOGICAL_DRIVE", LogicalDrive("0"));
  EXPECT_EQ(std::string::npos, a.find("STR_WARNING_DELETE_LD_SPARE")) << a;
}

}  // namespace
