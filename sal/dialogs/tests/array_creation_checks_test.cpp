// The checks of the create-array, create-array-and-RAID-0 and spare
// dialogs as a client meets them on copies of create-lab.json (slot 1:
// equal and larger SAS drives, a drive predicting its failure, an
// OS-visible boot drive) and spares-lab.json (a failed drive), the
// application layer started as the tool starts it: what each submission
// warns about, that nothing reaches the controller until the warnings are
// confirmed, and that a failed spare is refused until confirmed. Every
// change is checked in the saved topology.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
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

std::string Messages(const VLKSAL::OperationPagePtr& page) {
  std::string out;
  for (auto it = page->m_ConfirmMessages.begin(); it != page->m_ConfirmMessages.end(); ++it)
    out += it->m_Level + ":" + (it->m_Texts.empty() ? std::string() : it->m_Texts[0]) + "\n";
  return out;
}

class DriveChoiceTest : public DialogTopologyTest {
 protected:
  DriveChoiceTest(const char* topology, const char* slot) : DialogTopologyTest(topology, slot) {}

  nlohmann::json SavedController() { return nlohmann::json::parse(ReadFile(TopologyPath()))["controllers"][0]; }
};

class CreateArrayChecksTest : public DriveChoiceTest {
 protected:
  CreateArrayChecksTest() : DriveChoiceTest("create-lab.json", "1") {}
};

TEST_F(CreateArrayChecksTest, RiskyDrivesAreWarnedAboutInCheckOrderAndNothingIsSentUntilConfirmed) {
  const std::string before = ReadFile(TopologyPath());
  struct Case {
    std::vector<std::string> drives;
    std::string expected;
  };
  const Case cases[] = {
      // A larger drive, one predicting its failure and the boot drive.
      {{"1I:1:1", "1I:1:8", "2I:1:1", "2I:1:2"},
       "CONFIRM:STR_WARNING_MIXED_CAP_CREATE\nCONFIRM:STR_WARNING_QUIX_DRIVE_EXPAND_MOVE\n"
       "CONFIRM:STR_NOTE_DRIVE_EXPOSED_TO_OS\nCONFIRM:STR_WARNING_BOOT_DRIVE_IN_ARRAY\n"
       "CONFIRMNOTE:STR_CONFIRM_CONTINUE\n"},
      {{"1I:1:1", "2I:1:1"}, "CONFIRM:STR_WARNING_QUIX_DRIVE_EXPAND_MOVE\nCONFIRMNOTE:STR_CONFIRM_CONTINUE\n"},
      {{"1I:1:8", "1I:1:1"}, "CONFIRM:STR_WARNING_MIXED_CAP_CREATE\nCONFIRMNOTE:STR_CONFIRM_CONTINUE\n"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(VLKSAL::GetOperationPage("OPERATION_WRITE_CREATE_ARRAY"));
    const VLKSAL::OperationPagePtr page =
        VLKSAL::SubmitOperationPage(Answers({Answer("ATTR_NAME_UNIQUE_ID", DriveValue(c.drives))}));
    ASSERT_TRUE(page);
    EXPECT_EQ("ConfirmNeeded", page->m_Result) << c.drives.size();
    EXPECT_EQ(c.expected, Messages(page));
    EXPECT_FALSE(Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}}, controller));
    EXPECT_EQ(before, ReadFile(TopologyPath()));
  }

  // Confirmed, the array of the mixed drives is made and the wizard goes
  // on to its logical drive.
  ASSERT_TRUE(VLKSAL::GetOperationPage("OPERATION_WRITE_CREATE_ARRAY"));
  const VLKSAL::OperationPagePtr made = VLKSAL::SubmitOperationPage(
      Confirmed(Answers({Answer("ATTR_NAME_UNIQUE_ID", DriveValue({"1I:1:8", "1I:1:1"}))})));
  ASSERT_TRUE(made);
  EXPECT_TRUE(made->m_ConfirmMessages.empty()) << Messages(made);
  EXPECT_EQ("OPERATION_WRITE_CREATE_LOGICAL_DRIVE", made->m_Operation);
  EXPECT_TRUE(Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}}, controller));
}

TEST_F(CreateArrayChecksTest, ArrayAndRaid0AlwaysAsksWithTheDriveCountThenRunsOnTheDrivesAlone) {
  const std::string before = ReadFile(TopologyPath());
  const AnswerList answers = Answers({Answer("ATTR_NAME_UNIQUE_ID", DriveValue({"1I:1:1", "1I:1:2", "1I:1:3"}))});
  ASSERT_TRUE(VLKSAL::GetOperationPage("OPERATION_WRITE_CREATE_ARRAY_AND_RAID0"));
  const VLKSAL::OperationPagePtr asked = VLKSAL::SubmitOperationPage(answers);
  ASSERT_TRUE(asked);
  EXPECT_EQ("ConfirmNeeded", asked->m_Result);
  EXPECT_EQ("CONFIRM:STR_CONFIRM_CREATE_ARRAY_AND_RAID0|3\nCONFIRMNOTE:STR_CONFIRM_CONTINUE\n", Messages(asked));
  EXPECT_EQ(before, ReadFile(TopologyPath()));

  ASSERT_TRUE(VLKSAL::GetOperationPage("OPERATION_WRITE_CREATE_ARRAY_AND_RAID0"));
  const VLKSAL::OperationPagePtr done = VLKSAL::SubmitOperationPage(Confirmed(answers));
  ASSERT_TRUE(done);
  EXPECT_TRUE(done->m_ConfirmMessages.empty()) << Messages(done);
  // Each named drive becomes an array of its own with a RAID 0 logical
  // drive on it.
  const nlohmann::json arrays = SavedController()["arrays"];
  ASSERT_EQ(3u, arrays.size()) << arrays.dump();
  const char* const locations[] = {"1I:1:1", "1I:1:2", "1I:1:3"};
  for (unsigned int i = 0; i < 3; ++i) {
    EXPECT_EQ(nlohmann::json::array({locations[i]}), arrays[i]["dataDrives"]) << arrays.dump();
    ASSERT_EQ(1u, arrays[i]["logicalDrives"].size()) << arrays.dump();
    EXPECT_EQ("0", arrays[i]["logicalDrives"][0]["raidLevel"]);
  }
}

// The drives are those of the first answer: a later drive answer is
// neither counted nor acted on; a drive named twice is counted twice and
// made once, as the operation takes each drive once.
TEST_F(CreateArrayChecksTest, ArrayAndRaid0ReadsTheDrivesOfTheFirstAnswerOnly) {
  struct Case {
    AnswerList answers;
    // Every array of the controller afterwards, by its one drive.
    std::vector<std::string> arrays;
  };
  const Case cases[] = {
      {Answers({Answer("ATTR_NAME_UNIQUE_ID", DriveValue({"1I:1:1", "1I:1:2"})),
                Answer("ATTR_NAME_UNIQUE_ID", DriveValue({"1I:1:3"}))}),
       {"1I:1:1", "1I:1:2"}},
      {Answers({Answer("ATTR_NAME_UNIQUE_ID", DriveValue({"1I:1:3", "1I:1:3"}))}), {"1I:1:1", "1I:1:2", "1I:1:3"}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(VLKSAL::GetOperationPage("OPERATION_WRITE_CREATE_ARRAY_AND_RAID0"));
    const VLKSAL::OperationPagePtr asked = VLKSAL::SubmitOperationPage(c.answers);
    ASSERT_TRUE(asked);
    EXPECT_EQ("CONFIRM:STR_CONFIRM_CREATE_ARRAY_AND_RAID0|2\nCONFIRMNOTE:STR_CONFIRM_CONTINUE\n", Messages(asked));
    ASSERT_TRUE(VLKSAL::GetOperationPage("OPERATION_WRITE_CREATE_ARRAY_AND_RAID0"));
    ASSERT_TRUE(VLKSAL::SubmitOperationPage(Confirmed(c.answers)));
    const nlohmann::json arrays = SavedController()["arrays"];
    ASSERT_EQ(c.arrays.size(), arrays.size()) << arrays.dump();
    for (unsigned int i = 0; i < c.arrays.size(); ++i)
      EXPECT_EQ(nlohmann::json::array({c.arrays[i]}), arrays[i]["dataDrives"]) << arrays.dump();
  }
}

class SpareChecksTest : public DriveChoiceTest {
 protected:
  SpareChecksTest() : DriveChoiceTest("spares-lab.json", "") {}

  // Opens array B's spare dialog.
  bool OpenSparesOfB() {
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"));
    Core::DeviceFinder::DeviceList arrays;
    finder.Find(arrays, Core::DeviceFinder::kDepthFirst);
    if (arrays.size() != 2) return false;
    Select(*std::next(arrays.begin()));
    return static_cast<bool>(VLKSAL::GetOperationPage("OPERATION_WRITE_MANAGE_SPARE_DRIVE"));
  }
  static std::vector<std::string> SparesOf(const nlohmann::json& array) {
    std::vector<std::string> spares;
    for (const auto& spare : array["spares"]) spares.push_back(spare.is_string() ? spare.get<std::string>() : spare.dump());
    return spares;
  }
};

// A failed spare is refused; confirmed, the submission is not checked and
// the operation refuses the drive itself, with nothing saved.
TEST_F(SpareChecksTest, AFailedSpareIsRefusedUnlessConfirmedAndAGoodOneIsSaved) {
  const std::string before = ReadFile(TopologyPath());
  // The failed drive, with a drive that would only be warned about.
  const AnswerList failed = Answers({Answer("ATTR_NAME_UNIQUE_ID", DriveValue({"1I:1:6", "1I:1:8", "1I:1:9"}))});
  ASSERT_TRUE(OpenSparesOfB());
  const VLKSAL::OperationPagePtr refused = VLKSAL::SubmitOperationPage(failed);
  ASSERT_TRUE(refused);
  EXPECT_EQ("ResubmitNeeded", refused->m_Result);
  EXPECT_EQ("ERROR:STR_WARNING_FAILED_SPARE\n", Messages(refused));
  EXPECT_EQ(before, ReadFile(TopologyPath()));

  ASSERT_TRUE(OpenSparesOfB());
  const VLKSAL::OperationPagePtr run = VLKSAL::SubmitOperationPage(Confirmed(failed));
  ASSERT_TRUE(run);
  EXPECT_TRUE(run->m_ConfirmMessages.empty()) << Messages(run);
  EXPECT_EQ("ExecutedWithError", run->m_Result);
  EXPECT_EQ(before, ReadFile(TopologyPath()));

  ASSERT_TRUE(OpenSparesOfB());
  const VLKSAL::OperationPagePtr saved =
      VLKSAL::SubmitOperationPage(Answers({Answer("ATTR_NAME_UNIQUE_ID", DriveValue({"1I:1:6"}))}));
  ASSERT_TRUE(saved);
  EXPECT_TRUE(saved->m_ConfirmMessages.empty()) << Messages(saved);
  const nlohmann::json arrays = SavedController()["arrays"];
  ASSERT_EQ(2u, arrays.size());
  const std::vector<std::string> spares = SparesOf(arrays[1]);
  EXPECT_NE(spares.end(), std::find(spares.begin(), spares.end(), "1I:1:6")) << arrays[1].dump();
}

// A drive whose identify was refused has an empty status: not read, it is
// refused as a spare as a failed one is, with nothing saved. A drive with no
// status attribute is no failed one: it is saved as a spare.
TEST_F(SpareChecksTest, AnUnreadSpareIsRefusedAsAFailedOneADriveWithoutAStatusIsSaved) {
  struct Case {
    const char* drive;
    bool present;  // the status attribute is there, its text empty
    const char* result;
    const char* messages;
  };
  for (const Case& c : std::vector<Case>{
           {"1I:1:8", true, "ResubmitNeeded", "ERROR:STR_WARNING_FAILED_SPARE\n"},
           {"1I:1:6", false, nullptr, ""},
       }) {
    const std::string before = ReadFile(TopologyPath());
    const Handle drive = DriveAt(c.drive);
    ASSERT_TRUE(drive) << c.drive;
    if (c.present)
      drive->SetAttribute(Core::Attribute("ATTR_NAME_STATUS", ""));
    else
      drive->RemoveAttribute("ATTR_NAME_STATUS");
    ASSERT_TRUE(OpenSparesOfB());
    const VLKSAL::OperationPagePtr page =
        VLKSAL::SubmitOperationPage(Answers({Answer("ATTR_NAME_UNIQUE_ID", DriveValue({c.drive}))}));
    ASSERT_TRUE(page) << c.drive;
    EXPECT_EQ(c.messages, Messages(page)) << c.drive;
    if (c.result != nullptr) {
      EXPECT_EQ(c.result, page->m_Result) << c.drive;
      EXPECT_EQ(before, ReadFile(TopologyPath())) << c.drive;
    } else {
      const std::vector<std::string> spares = SparesOf(SavedController()["arrays"][1]);
      EXPECT_NE(spares.end(), std::find(spares.begin(), spares.end(), c.drive)) << c.drive;
    }
  }
}

// The dialog names every spare the array keeps: none chosen is not
// refused, and the array keeps no spare; a drive named twice is one spare.
TEST_F(SpareChecksTest, NoSpareChosenLeavesTheArrayWithoutSparesAndATwiceNamedDriveIsOne) {
  struct Case {
    std::vector<std::string> drives;
    std::vector<std::string> spares;
  };
  const Case cases[] = {{{}, {}}, {{"1I:1:6", "1I:1:6"}, {"1I:1:6"}}};
  for (const Case& c : cases) {
    ASSERT_TRUE(OpenSparesOfB());
    const VLKSAL::OperationPagePtr page =
        VLKSAL::SubmitOperationPage(Answers({Answer("ATTR_NAME_UNIQUE_ID", DriveValue(c.drives))}));
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->m_ConfirmMessages.empty()) << Messages(page);
    EXPECT_NE("ExecutedWithError", page->m_Result) << c.drives.size();
    EXPECT_EQ(c.spares, SparesOf(SavedController()["arrays"][1])) << c.drives.size();
  }
}

}  // namespace

namespace {

std::string PageMessages(const Common::vector<VLKSAL::OperationMessage>& messages) {
  std::string out;
  for (auto it = messages.begin(); it != messages.end(); ++it)
    out += it->m_Level + ":" + (it->m_Texts.empty() ? std::string() : it->m_Texts[0]) + "\n";
  return out;
}

TEST_F(SpareChecksTest, TheSparePageTellsOfPredictiveRebuildAndTheSavedSpareIsTold) {
  ASSERT_TRUE(OpenSparesOfB());
  const VLKSAL::OperationPagePtr page = VLKSAL_PRIVATE::CurrentPage();
  ASSERT_TRUE(page);
  // Predictive spare rebuild is on and the controller holds logical
  // drives: the mode's warning and note, no exit warning; the paths note
  // of a multi-path controller; the wasted-drive note last.
  ASSERT_TRUE(controller->HasAttribute("ATTR_NAME_MULTI_PATH_SUPPORTED"));
  EXPECT_EQ(
      "WARNING:STR_WARNING_ENABLE_PSA_MODE\nNOTE:STR_NOTE_ENABLE_PSA_MODE\nNOTE:STR_NOTE_MIXED_1P_2P_SAS_DRIVES\n"
      "NOTE:STR_NOTE_WASTE_PD\n",
      PageMessages(page->m_Messages));

  const VLKSAL::OperationPagePtr saved =
      VLKSAL::SubmitOperationPage(Answers({Answer("ATTR_NAME_UNIQUE_ID", DriveValue({"1I:1:6"}))}));
  ASSERT_TRUE(saved);
  EXPECT_NE(std::string::npos, PageMessages(saved->m_Messages).find("NOTE:STR_SPARE_MANAGEMENT_SUCCESSFUL\n"))
      << PageMessages(saved->m_Messages);
  const std::vector<std::string> spares = SparesOf(SavedController()["arrays"][1]);
  EXPECT_NE(spares.end(), std::find(spares.begin(), spares.end(), "1I:1:6"));
}

}  // namespace
