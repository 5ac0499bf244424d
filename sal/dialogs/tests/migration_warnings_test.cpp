// The migration dialog's two warnings as a client meets them on copies of
// extend-lab.json, the application layer started as the tool starts it:
// whether turning a logical drive into RAID 0 leaves an array's spares
// without a fault-tolerant logical drive to rebuild, and whether the new
// full stripe is more than the controller transforms (its transformation
// memory, then the largest full stripe it transforms safely). Nothing
// reaches the controller before the warning is accepted; what runs is
// read back from the saved topology.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>

#include "sal/dialogs/dialog_entry_points.h"
#include "sal/dialogs/tests/dialog_topology_fixture.h"

namespace {

using VLKSAL::Answer;
using VLKSAL::AnswerList;

const char kMigrate[] = "OPERATION_WRITE_MIGRATE_LOGICAL_DRIVE";

std::string Messages(const Common::vector<VLKSAL::OperationMessage>& messages) { return dialog_test::MessagesText(messages); }

using dialog_test::Answers;

std::string Arguments(const VLKSAL::AnswerList& arguments) {
  std::string out;
  for (auto it = arguments.begin(); it != arguments.end(); ++it) out += it->first + "=" + it->second + "\n";
  return out;
}

// Every variant: A (logical drives 0 and 1, RAID 5) and C (logical drive
// 3, RAID 5) each with a spare, and beside 3 the RAID 0 logical drive 4;
// the controller tells its predictive spare rebuild.
class MigrationWarningsTest : public DialogTopologyTest {
 protected:
  explicit MigrationWarningsTest(std::function<void(nlohmann::json&)> edit = nullptr)
      : DialogTopologyTest("extend-lab.json", ""), m_edit(std::move(edit)) {}

  void PrepareTopology(const std::string& path) override {
    nlohmann::json topology = nlohmann::json::parse(ReadFile(path));
    nlohmann::json& c = topology["controllers"][0];
    c["information"]["identify"]["evenMoreFlags"] = "0x20019200";
    for (auto& array : c["arrays"]) {
      if (array["id"] == "A") array["spares"] = {"1I:1:14"};
      if (array["id"] != "C") continue;
      array["spares"] = {"1I:1:12"};
      array["logicalDrives"].push_back({{"number", 4}, {"raidLevel", "0"}, {"sizeBlocks", 100000000}, {"name", "fast"}});
    }
    if (m_edit) m_edit(c);
    std::ofstream(path) << topology.dump(2) << "\n";
  }

  Handle SelectLogicalDrive(const char* number) {
    const Handle drive =
        Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"}, {"ATTR_NAME_DRIVE_NUMBER", number}}, controller);
    EXPECT_TRUE(drive) << number;
    return Select(drive);
  }
  // A saved field of logical drive number, as text.
  std::string Saved(int number, const char* field) {
    const nlohmann::json topology = nlohmann::json::parse(ReadFile(TopologyPath()));
    for (const auto& array : topology["controllers"][0]["arrays"]) {
      for (const auto& drive : array["logicalDrives"]) {
        if (drive["number"] == number) return drive.contains(field) ? drive[field].dump() : "(none)";
      }
    }
    return "(no logical drive)";
  }

  struct Case {
    const char* drive;
    const char* raid;
    const char* strip;
    // The warning, or empty when the submission runs at once.
    const char* warning;
  };
  // Submits each case on a freshly opened page; a warning sends nothing.
  void Check(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.drive) + " " + c.raid + " " + c.strip);
      ASSERT_TRUE(SelectLogicalDrive(c.drive));
      const VLKSAL::OperationPagePtr opened = OpenDialog(kMigrate);
      ASSERT_TRUE(opened);
      const std::string before = ReadFile(TopologyPath());
      // The strip size as the page offers it.
      const VLKSAL::OperationPagePtr page = VLKSAL::SubmitOperationPage(
          WithOfferedStrips(opened, Answers({Answer("ATTR_NAME_RAID", c.raid), Answer("ATTR_NAME_STRIPE_SIZE", c.strip)})));
      ASSERT_TRUE(page);
      if (std::string(c.warning) == "refused") {
        EXPECT_EQ("ResubmitNeeded", page->m_Result);
        EXPECT_EQ("ERROR:ATTR_VALUE_STATUS_ARGUMENT_INVALID\n", Messages(page->m_ConfirmMessages));
        EXPECT_EQ(before, ReadFile(TopologyPath()));
        continue;
      }
      if (*c.warning == '\0') {
        EXPECT_TRUE(page->m_ConfirmMessages.empty()) << Messages(page->m_ConfirmMessages);
        EXPECT_NE("ConfirmNeeded", page->m_Result);
        continue;
      }
      EXPECT_EQ("ConfirmNeeded", page->m_Result);
      EXPECT_EQ(std::string("CONFIRM:") + c.warning + "\nCONFIRMNOTE:STR_CONFIRM_CONTINUE\n",
                Messages(page->m_ConfirmMessages));
      EXPECT_EQ(before, ReadFile(TopologyPath()));
    }
  }

  std::function<void(nlohmann::json&)> m_edit;
};

// The controller rebuilds onto a spare ahead of a predicted failure.
class PredictiveSpareRebuildTest : public MigrationWarningsTest {
 protected:
  PredictiveSpareRebuildTest()
      : MigrationWarningsTest([](nlohmann::json& c) { c["information"]["parameters"]["driveFlags"] = 0x80; }) {}
};

// A transformation memory of 8192 blocks (expansion memory 4096) and a
// largest safe full stripe of 1 MB (2048 blocks): the second limit is the
// smaller.
class SafeFullStripeTest : public MigrationWarningsTest {
 protected:
  SafeFullStripeTest()
      : MigrationWarningsTest([](nlohmann::json& c) {
          c["information"]["cache"]["expansionMemory"] = 4096;
          c["information"]["identify"]["maxSafeFullStripeMB"] = 1;
        }) {}
};

TEST_F(MigrationWarningsTest, OnlyTheLastFaultTolerantLogicalDriveOfAnArrayWithSparesWarns) {
  ASSERT_EQ("ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_DISABLED", controller->GetValueFor("ATTR_NAME_PREDICTIVE_SPARE_REBUILD"));
  Check({
      // 3 is C's only fault-tolerant logical drive; the RAID 0 beside it
      // does not protect the spare's work.
      {"3", "ATTR_VALUE_RAID_0", "16", "STR_WARNING_MIGRATE_LOGICAL_DRIVE_SPARE"},
      // 4 is RAID 0 already.
      {"4", "ATTR_VALUE_RAID_0", "32", ""},
      // A's spare still has logical drive 1 to rebuild.
      {"0", "ATTR_VALUE_RAID_0", "16", ""},
  });
  EXPECT_EQ("64", Saved(4, "stripeSize"));
}

TEST_F(PredictiveSpareRebuildTest, AControllerThatRebuildsAheadOfFailuresIsNotWarned) {
  ASSERT_EQ("ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED", controller->GetValueFor("ATTR_NAME_PREDICTIVE_SPARE_REBUILD"));
  Check({{"3", "ATTR_VALUE_RAID_0", "16", ""}});
  EXPECT_EQ("\"0\"", Saved(3, "raidLevel"));
}

TEST_F(SafeFullStripeTest, EitherLimitWarnsOnceAndTheOperationRefusesAStripItDoesNotOffer) {
  Check({
      // Three data drives of strips of 256 KB: a full stripe of 1536
      // blocks.
      {"0", "ATTR_VALUE_RAID_5", "256", ""},
      // 3072: within the transformation memory, past the safe full
      // stripe; 12288, past both: strips the page does not offer.
      {"0", "ATTR_VALUE_RAID_5", "512", "refused"},
      {"0", "ATTR_VALUE_RAID_5", "2048", "refused"},
  });
  EXPECT_EQ("512", Saved(0, "stripeSize"));
  // The page itself offers RAID 5 strips ("strip|full stripe") up to the
  // safe full stripe only.
  ASSERT_TRUE(SelectLogicalDrive("1"));
  const VLKSAL::OperationPagePtr page = VLKSAL::GetOperationPage(kMigrate);
  ASSERT_TRUE(page);
  const VLKSAL::OperationControl* raid = page->FindControl("ATTR_NAME_RAID", true);
  ASSERT_TRUE(raid);
  std::string strips;
  for (const VLKSAL::OperationControl& child : raid->GetChildControls("ATTR_VALUE_RAID_5")) {
    if (child.m_Name != "ATTR_NAME_STRIPE_SIZE") continue;
    for (const std::string& value : child.m_Values) strips += " " + value;
  }
  EXPECT_NE(std::string::npos, strips.find(" 256|")) << strips;
  EXPECT_EQ(std::string::npos, strips.find(" 512|")) << strips;
  // Confirmed or not, a strip the page does not offer is refused before
  // anything is sent, and nothing changes.
  AnswerList answers = Answers({Answer("ATTR_NAME_RAID", "ATTR_VALUE_RAID_5"), Answer("ATTR_NAME_STRIPE_SIZE", "512")});
  answers.push_back(Answer("Confirmed", "Yes"));
  const std::string before = ReadFile(TopologyPath());
  const VLKSAL::OperationPagePtr done = VLKSAL::SubmitOperationPage(answers);
  ASSERT_TRUE(done);
  EXPECT_EQ("ResubmitNeeded", done->m_Result);
  EXPECT_EQ("ERROR:ATTR_VALUE_STATUS_ARGUMENT_INVALID\n", Messages(done->m_ConfirmMessages));
  EXPECT_EQ(before, ReadFile(TopologyPath()));
}

TEST_F(MigrationWarningsTest, WithoutAControllerAsTheMasterDeviceNoLimitIsChecked) {
  // A strip of 1024 is more than this controller's transformation memory
  // holds, and the controller's own submission says so.
  ASSERT_TRUE(SelectLogicalDrive("0"));
  const VLKSAL::OperationPagePtr page = VLKSAL::GetOperationPage(kMigrate);
  ASSERT_TRUE(page);
  // The page offers no strip past the limits; the branch's own check is
  // run here without a page, which would refuse the strip first.
  const AnswerList answers = Answers({Answer("ATTR_NAME_RAID", "ATTR_VALUE_RAID_5"), Answer("ATTR_NAME_STRIPE_SIZE", "1024")});
  const VLKSAL::OperationPagePtr noPage;
  const VLKSAL::OperationHandlerPtr asking = VLKSAL::SALOperationHandler::Create(kMigrate);
  AnswerList submitted = answers;
  EXPECT_FALSE(asking->ValidatePage(submitted, noPage));

  // The same submission once the selection has gone back to the device
  // tree's root: the limits are the master device's, not those of the
  // logical drive's controller, and a master that is no controller is not
  // asked for them, even where it carries a limit of that name.
  const VLKSAL::OperationHandlerPtr handler = VLKSAL::SALOperationHandler::Create(kMigrate);
  ASSERT_TRUE(handler->GetTargetDevice());
  Manager().ResetMasterDevice();
  const Handle master = Manager().GetMasterDevice();
  ASSERT_TRUE(master);
  ASSERT_NE("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", master->GetValueFor("ATTR_NAME_TYPE"));
  master->SetAttribute(Core::Attribute("ATTR_NAME_TRANSFORMATION_CACHE_SIZE", Core::AttributeValue("0")));
  submitted = answers;
  EXPECT_TRUE(handler->ValidatePage(submitted, noPage));
  EXPECT_EQ("ATTR_NAME_RAID=ATTR_VALUE_RAID_5\nATTR_NAME_STRIPE_SIZE=2048\n", Arguments(handler->GetArguments()));
}

}  // namespace
