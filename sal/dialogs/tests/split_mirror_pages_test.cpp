// Splitting a mirrored array from its pop-up page, as a client meets it on
// copies of split-lab.json: slot 0's A (logical drives 0 and 1, RAID 1+0
// on 1I:1:1-1I:1:4) and slot 1's B (logical drive 0, RAID 1 (VOZ) on
// 2E:1:1-2E:1:3). The page asks the question its array's last logical
// drive calls for, and the split takes the drives the page marks as
// leaving, whatever the answers name; each split is read back from the
// saved topology.
//
// A split that keeps no backup is offered only to the tool working
// offline (on a live system the controller's data would change under the
// running host): those tests turn on, before the devices are found, the
// offline support that the offline start-up turns on; the backup split
// runs on the live system.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/global_capability_mask.h"
#include "sal/dialogs/dialog_entry_points.h"
#include "sal/dialogs/tests/dialog_topology_fixture.h"

namespace {

using VLKSAL::Answer;
using VLKSAL::AnswerList;
using Mask = Interface::StorageMod::GlobalCapabilityMaskClass;

const char kSplit[] = "OPERATION_WRITE_SPLIT_ARRAY";
const char kBackup[] = "OPERATION_WRITE_CREATE_SPLIT_MIRROR_BACKUP";

std::string Messages(const Common::vector<VLKSAL::OperationMessage>& messages) { return dialog_test::MessagesText(messages); }

std::string Joined(std::vector<std::string> items) {
  std::sort(items.begin(), items.end());
  std::string out;
  for (const std::string& item : items) out += (out.empty() ? "" : ",") + item;
  return out;
}

class SplitMirrorPagesTest : public DialogTopologyTest {
 protected:
  explicit SplitMirrorPagesTest(const char* slot = "0", bool offline = false)
      : DialogTopologyTest("split-lab.json", slot), m_offline(offline) {}

  void PrepareTopology(const std::string& path) override {
    // Before the devices are found, as the offline start-up does.
    Mask::m_EnableOfflineSupport = m_offline;
    if (!m_edit) return;
    nlohmann::json topology = nlohmann::json::parse(ReadFile(path));
    m_edit(topology);
    std::ofstream(path) << topology.dump(2) << "\n";
  }
  void TearDown() override {
    Mask::m_EnableOfflineSupport = false;
    DialogTopologyTest::TearDown();
  }

  // The array holding logical drive number, selected.
  Handle SelectArrayOf(const char* number) {
    const Handle drive =
        Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"}, {"ATTR_NAME_DRIVE_NUMBER", number}}, controller);
    EXPECT_TRUE(drive) << number;
    return drive ? Select(drive->GetParent()) : Handle();
  }
  // "port:box:bay" of the controller's drive with that unique id.
  std::string LocationOf(const std::string& id) {
    const Handle drive = Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"}, {"ATTR_NAME_UNIQUE_ID", id}}, controller);
    if (!drive) return "(no drive " + id + ")";
    return drive->GetValueFor("ATTR_NAME_PORT") + ":" + drive->GetValueFor("ATTR_NAME_BOX") + ":" +
           drive->GetValueFor("ATTR_NAME_BAY");
  }
  // The locations the page's drive controls mark as their defaults, and
  // those they offer besides.
  void PageDrives(const VLKSAL::OperationPage& page, std::vector<std::string>& leaving, std::vector<std::string>& staying) {
    for (const VLKSAL::OperationControl& control : page.m_Controls) {
      if (control.m_Name != "ATTR_NAME_UNIQUE_ID") continue;
      const std::string defaults = "|" + control.GetDefaultValue() + "|";
      for (const std::string& id : control.m_Values)
        (defaults.find("|" + id + "|") != std::string::npos ? leaving : staying).push_back(LocationOf(id));
    }
  }
  // The saved arrays of this controller: "drives:levels" each, sorted by
  // their drives.
  std::string SavedArrays(int index) {
    const nlohmann::json topology = nlohmann::json::parse(ReadFile(TopologyPath()));
    std::vector<std::string> arrays;
    for (const auto& array : topology["controllers"][index]["arrays"]) {
      std::vector<std::string> drives;
      for (const auto& drive : array["dataDrives"]) drives.push_back(drive.get<std::string>());
      std::string levels;
      for (const auto& drive : array["logicalDrives"]) levels += (levels.empty() ? "" : "/") + drive["raidLevel"].get<std::string>();
      arrays.push_back(Joined(drives) + ":" + levels);
    }
    std::sort(arrays.begin(), arrays.end());
    std::string out;
    for (const std::string& array : arrays) out += array + "\n";
    return out;
  }
  // The saved backup marks of the logical drives on these drives.
  std::string SavedMarks(int index, const std::string& drives) {
    const nlohmann::json topology = nlohmann::json::parse(ReadFile(TopologyPath()));
    std::string out;
    for (const auto& array : topology["controllers"][index]["arrays"]) {
      std::vector<std::string> held;
      for (const auto& drive : array["dataDrives"]) held.push_back(drive.get<std::string>());
      if (Joined(held) != drives) continue;
      for (const auto& drive : array["logicalDrives"]) {
        const nlohmann::json details = drive.value("details", nlohmann::json::object());
        out += std::string(details.value("splitMirrorBackup", false) ? "backup" : "plain") +
               (details.value("hidden", false) ? " hidden" : "") + "\n";
      }
    }
    return out;
  }

  bool m_offline;
  std::function<void(nlohmann::json&)> m_edit;
};

class OfflineSplitPagesTest : public SplitMirrorPagesTest {
 protected:
  OfflineSplitPagesTest() : SplitMirrorPagesTest("0", true) {}
};

class OfflineThreeWaySplitPagesTest : public SplitMirrorPagesTest {
 protected:
  OfflineThreeWaySplitPagesTest() : SplitMirrorPagesTest("1", true) {}
};

// Slot 1's B spread over six drives (2E:1:1-2E:1:6) as a RAID 1+0 (VOZ):
// two groups of three.
class OfflineNestedThreeWaySplitPagesTest : public SplitMirrorPagesTest {
 protected:
  OfflineNestedThreeWaySplitPagesTest() : SplitMirrorPagesTest("1", true) {
    m_edit = [](nlohmann::json& topology) {
      nlohmann::json& c = topology["controllers"][1];
      const nlohmann::json first = c["physicalDrives"][0];
      for (int bay = 4; bay <= 6; ++bay) {
        nlohmann::json drive = first;
        drive["location"] = "2E:1:" + std::to_string(bay);
        drive["number"] = bay - 1;
        drive["serialNumber"] = "CVXT0000000" + std::to_string(bay);
        c["physicalDrives"].push_back(drive);
      }
      nlohmann::json& b = c["arrays"][0];
      b["dataDrives"] = {"2E:1:1", "2E:1:2", "2E:1:3", "2E:1:4", "2E:1:5", "2E:1:6"};
      b["logicalDrives"][0]["raidLevel"] = "1+0voz";
    };
  }
};

TEST_F(SplitMirrorPagesTest, OnALiveSystemOnlyTheBackupSplitIsOffered) {
  ASSERT_TRUE(SelectArrayOf("0"));
  const VLKSAL::OperationPagePtr split = VLKSAL::GetOperationPage(kSplit);
  ASSERT_TRUE(split);
  EXPECT_EQ("ExecutedWithError", split->m_Result);
  EXPECT_EQ("ERROR:ATTR_VALUE_UNAVAILABLE_REASON_ONLINE_SPLIT_MIRROR_NOT_SUPPORTED\n", Messages(split->m_Messages));
  const VLKSAL::OperationPagePtr backup = VLKSAL::GetOperationPage(kBackup);
  ASSERT_TRUE(backup);
  EXPECT_EQ("POPUP", backup->m_State);
}

TEST_F(SplitMirrorPagesTest, ABackupSplitTakesThePagesLeavingDrivesIntoAHiddenBackup) {
  ASSERT_TRUE(SelectArrayOf("0"));
  const VLKSAL::OperationPagePtr page = VLKSAL::GetOperationPage(kBackup);
  ASSERT_TRUE(page);
  ASSERT_EQ("POPUP", page->m_State);
  EXPECT_EQ("CONFIRM:STR_WARNING_SPLIT_MIRROR_BACKUP\nCONFIRMNOTE:STR_WARNING_SPLIT_MIRROR_BACKUP_QUESTION\n",
            Messages(page->m_Messages));
  std::vector<std::string> leaving, staying;
  PageDrives(*page, leaving, staying);
  // One drive of each mirror pair leaves.
  ASSERT_EQ("1I:1:1,1I:1:2", Joined(leaving));
  ASSERT_EQ("1I:1:3,1I:1:4", Joined(staying));

  // The answers name a staying drive: the page's marks decide.
  const Handle staysBehind = Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"}, {"ATTR_NAME_BAY", "3"}}, controller);
  ASSERT_TRUE(staysBehind);
  AnswerList answers;
  answers.push_back(Answer("ATTR_NAME_UNIQUE_ID", Id(staysBehind)));
  const VLKSAL::OperationPagePtr done = VLKSAL::SubmitOperationPage(answers);
  ASSERT_TRUE(done);
  EXPECT_TRUE(done->m_ConfirmMessages.empty()) << Messages(done->m_ConfirmMessages);
  EXPECT_NE("ExecutedWithError", done->m_Result) << Messages(done->m_Messages);
  // Each half keeps one drive of each pair: a RAID 0 of two drives.
  EXPECT_EQ("1I:1:1,1I:1:2:0/0\n1I:1:3,1I:1:4:0/0\n1I:1:5,1I:1:6,1I:1:7:5\n", SavedArrays(0));
  EXPECT_EQ("backup hidden\nbackup hidden\n", SavedMarks(0, "1I:1:1,1I:1:2"));
}

TEST_F(OfflineSplitPagesTest, ASplitWithoutBackupLeavesTwoPlainArrays) {
  ASSERT_TRUE(SelectArrayOf("1"));
  const VLKSAL::OperationPagePtr page = VLKSAL::GetOperationPage(kSplit);
  ASSERT_TRUE(page);
  ASSERT_EQ("POPUP", page->m_State) << Messages(page->m_Messages);
  EXPECT_EQ("CONFIRMNOTE:STR_WARNING_SPLIT_MIRROR_1_10\n", Messages(page->m_Messages));
  std::vector<std::string> leaving, staying;
  PageDrives(*page, leaving, staying);
  ASSERT_EQ("1I:1:1,1I:1:2", Joined(leaving));

  const VLKSAL::OperationPagePtr done = VLKSAL::SubmitOperationPage(AnswerList());
  ASSERT_TRUE(done);
  EXPECT_NE("ExecutedWithError", done->m_Result) << Messages(done->m_Messages);
  EXPECT_EQ("1I:1:1,1I:1:2:0/0\n1I:1:3,1I:1:4:0/0\n1I:1:5,1I:1:6,1I:1:7:5\n", SavedArrays(0));
  EXPECT_EQ("plain\nplain\n", SavedMarks(0, "1I:1:1,1I:1:2"));
}

TEST_F(OfflineThreeWaySplitPagesTest, AThreeWayMirrorAsksItsOwnQuestionAndSplitsOffTwoDrives) {
  ASSERT_TRUE(SelectArrayOf("0"));
  const VLKSAL::OperationPagePtr page = VLKSAL::GetOperationPage(kSplit);
  ASSERT_TRUE(page);
  ASSERT_EQ("POPUP", page->m_State) << Messages(page->m_Messages);
  EXPECT_EQ("CONFIRMNOTE:STR_WARNING_SPLIT_MIRROR_1VOZ\n", Messages(page->m_Messages));
  std::vector<std::string> leaving, staying;
  PageDrives(*page, leaving, staying);
  ASSERT_EQ("2E:1:1,2E:1:2", Joined(leaving));
  ASSERT_EQ("2E:1:3", Joined(staying));

  const VLKSAL::OperationPagePtr done = VLKSAL::SubmitOperationPage(AnswerList());
  ASSERT_TRUE(done);
  EXPECT_NE("ExecutedWithError", done->m_Result) << Messages(done->m_Messages);
  EXPECT_EQ("2E:1:1,2E:1:2:1\n2E:1:3:0\n", SavedArrays(1));
}

TEST_F(OfflineNestedThreeWaySplitPagesTest, ANestedThreeWayMirrorAsksItsOwnQuestionAndSplitsOffTwoOfEachGroup) {
  ASSERT_TRUE(SelectArrayOf("0"));
  const VLKSAL::OperationPagePtr page = VLKSAL::GetOperationPage(kSplit);
  ASSERT_TRUE(page);
  ASSERT_EQ("POPUP", page->m_State) << Messages(page->m_Messages);
  EXPECT_EQ("CONFIRMNOTE:STR_WARNING_SPLIT_MIRROR_10VOZ\n", Messages(page->m_Messages));
  std::vector<std::string> leaving, staying;
  PageDrives(*page, leaving, staying);
  // The groups are 2E:1:1, 2E:1:3, 2E:1:5 and 2E:1:2, 2E:1:4, 2E:1:6.
  ASSERT_EQ("2E:1:1,2E:1:2,2E:1:3,2E:1:4", Joined(leaving));
  ASSERT_EQ("2E:1:5,2E:1:6", Joined(staying));

  const VLKSAL::OperationPagePtr done = VLKSAL::SubmitOperationPage(AnswerList());
  ASSERT_TRUE(done);
  EXPECT_NE("ExecutedWithError", done->m_Result) << Messages(done->m_Messages);
  EXPECT_EQ("2E:1:1,2E:1:2,2E:1:3,2E:1:4:1+0\n2E:1:5,2E:1:6:0\n", SavedArrays(1));
}

}  // namespace
