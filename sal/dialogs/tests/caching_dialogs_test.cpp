// The SSD caching dialogs on copies of ssd-caching-lab.json (slot 0 of
// caching version 2, slot 1 of version 1), the array selected as a
// client selects it: the combined RAID level and write-policy choice, the
// warnings about write-back caching, and the cache volume the simulated
// controller saves.

#include <gtest/gtest.h>

#include <fstream>
#include <cstring>
#include <nlohmann/json.hpp>
#include <string>

#include "core/device_finder.h"
#include "sal/dialogs/dialog_entry_points.h"
#include "sal/dialogs/raid_and_write_policy.h"
#include "sal/dialogs/tests/control_with_properties.h"
#include "sal/dialogs/tests/dialog_topology_fixture.h"

namespace {

using dialog_test::MessagesText;

using VLKSAL::Answer;
using VLKSAL::AnswerList;

// The operation that opens the cache volume page. The page also uses it as the action and label of
// its default button, so the tests compare against it as well.
const char kCreateCache[] = "OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE";

void Dump(const VLKSAL::OperationControlList& controls, const std::string& indent, std::string& out) {
  for (auto c = controls.begin(); c != controls.end(); ++c) {
    out += indent + c->m_Name + " label=" + c->m_Label + " state=" + c->m_State + (c->m_Suppressed ? " preset" : "") + "\n";
    for (auto p = c->m_Properties.begin(); p != c->m_Properties.end(); ++p) out += indent + "  " + p->first + "=" + p->second + "\n";
    for (auto v = c->m_Values.begin(); v != c->m_Values.end(); ++v) out += indent + "  - " + *v + "\n";
    for (auto g = c->m_ChildControls.begin(); g != c->m_ChildControls.end(); ++g) {
      out += indent + "  [" + g->first + "]\n";
      Dump(g->second, indent + "    ", out);
    }
  }
}

// Shared steps for the caching tests. MakeCachingArray must come first, because it makes and
// selects the array that the kCreateCache page works on. CacheAnswers then fills in that page, and
// SavedCachingArray reads back what reached the topology file.
class CachingDialogTest : public DialogTopologyTest {
 protected:
  // The slot chooses the caching version under test and also which controller SavedController
  // reads, so a derived fixture changes both by passing one string.
  explicit CachingDialogTest(const char* slot = "0") : DialogTopologyTest("ssd-caching-lab.json", slot) {}

  // A drive of port 1I, box 1, by its bay.
  std::string DriveId(const char* bay) {
    // The search starts at the selected controller, so the same port and bay on the other slot's
    // controller are not picked up.
    return Id(Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"}, {"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BAY", bay}},
                   controller));
  }
  // Parses the file afresh on each call, so a result taken before a submission does not show what
  // that submission saved. The index is the controller's position in the file: slot "1" reads
  // entry 1, any other slot reads entry 0.
  nlohmann::json SavedController() {
    return nlohmann::json::parse(ReadFile(TopologyPath()))["controllers"][m_slot == "1" ? 1 : 0];
  }
  // The saved array made of the SAS SSDs 1I:1:5 and 1I:1:6 (saved once it
  // holds a logical drive); null without one.
  nlohmann::json SavedCachingArray() {
    // The parsed controller is held in a local because the loop refers into it; looping over a
    // temporary's arrays would leave the references dangling.
    const nlohmann::json saved = SavedController();
    for (const auto& array : saved["arrays"]) {
      // JSON arrays compare element by element and in order, so an array saved as 1I:1:6, 1I:1:5
      // would not match.
      if (array["dataDrives"] == nlohmann::json::array({"1I:1:5", "1I:1:6"})) return array;
    }
    // A caller that expects no array tests this with is_null(). Indexing a const null value by key
    // throws, so a test that goes straight to logicalDrives fails there when nothing was saved.
    return nlohmann::json();
  }
  // Searches the live device tree, not the file. A new caching array shows up here while
  // SavedCachingArray still returns null, since it is saved only once it holds a logical drive.
  Handle CachingArray() {
    return Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}, {"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE"}},
                controller);
  }
  // Makes the caching array of the two SAS SSDs through its dialog and
  // selects it. Every first submission asks what caching turns off.
  Handle MakeCachingArray() {
    // The ASSERT macros need a void function, so each page is checked with EXPECT and then guarded
    // by hand. On failure the caller gets an empty handle, which its own ASSERT_TRUE turns into a
    // stop.
    VLKSAL::OperationPagePtr page = VLKSAL::GetOperationPage("OPERATION_WRITE_CREATE_CACHING_ARRAY");
    EXPECT_TRUE(page);
    if (!page) return Handle();
    AnswerList answers;
    // Both drives travel in one answer, their ids joined by a bar, rather than in two answers of
    // the same name.
    answers.push_back(Answer("ATTR_NAME_UNIQUE_ID", DriveId("5") + "|" + DriveId("6")));
    page = VLKSAL::SubmitOperationPage(answers);
    EXPECT_TRUE(page);
    if (!page) return Handle();
    // Commas separate the texts of one message and a newline ends it, so two messages are expected
    // here: one of fourteen texts, with the list markers around features 2 to 12, then the
    // CONFIRMNOTE.
    EXPECT_EQ(
        "CONFIRM:STR_WARNING_ZEPHCACHE_DISABLED_FEATURES_1,HTML_BEGIN_UL,STR_WARNING_ZEPHCACHE_DISABLED_FEATURES_2,"
        "STR_WARNING_ZEPHCACHE_DISABLED_FEATURES_3,STR_WARNING_ZEPHCACHE_DISABLED_FEATURES_4,"
        "STR_WARNING_ZEPHCACHE_DISABLED_FEATURES_5,STR_WARNING_ZEPHCACHE_DISABLED_FEATURES_6,"
        "STR_WARNING_ZEPHCACHE_DISABLED_FEATURES_7,STR_WARNING_ZEPHCACHE_DISABLED_FEATURES_8,"
        "STR_WARNING_ZEPHCACHE_DISABLED_FEATURES_9,STR_WARNING_ZEPHCACHE_DISABLED_FEATURES_10,"
        "STR_WARNING_ZEPHCACHE_DISABLED_FEATURES_11,STR_WARNING_ZEPHCACHE_DISABLED_FEATURES_12,HTML_END_UL\n"
        "CONFIRMNOTE:STR_CONFIRM_CONTINUE\n",
        MessagesText(page->m_ConfirmMessages));
    EXPECT_EQ("ConfirmNeeded", page->m_Result);
    EXPECT_FALSE(CachingArray()) << "nothing is made before the user confirms";
    // The confirmation is added to the same answers, so the second submission names the drives
    // again. It goes to the page already open.
    answers.push_back(Answer("Confirmed", "Yes"));
    EXPECT_TRUE(VLKSAL::SubmitOperationPage(answers));
    const Handle made = CachingArray();
    EXPECT_TRUE(made);
    // Selecting the new array makes it the device the next GetOperationPage call works on; until
    // then the selection is still the one the fixture made.
    return Select(made);
  }
  std::string PrimaryId() {
    return Id(Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"}, {"ATTR_NAME_DRIVE_NUMBER", "0"}}, controller));
  }
  // The name of the RAID answer is a parameter because the two caching versions differ: version 2
  // takes kCombined with a policy and level in one value, version 1 takes ATTR_NAME_RAID with the
  // level alone. The primary drive and the size stay the same, so that choice is all that varies
  // between tests.
  AnswerList CacheAnswers(const char* combinedName, const std::string& combined) {
    AnswerList answers;
    answers.push_back(Answer("ATTR_NAME_PRIMARY_LUN_TO_CACHE", PrimaryId()));
    answers.push_back(Answer(combinedName, combined));
    answers.push_back(Answer("ATTR_NAME_USEABLE_BLOCKS", "33554432"));
    return answers;
  }
};

// Serves as the combined control's name, its label and the name of the answer that carries the
// choice.
const char kCombined[] = "STR_RAID_AND_CACHE_WRITE_POLICY";
const char kWriteBack[] = "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK";

TEST_F(CachingDialogTest, RaidLevelAndWritePolicyAreOneChoiceAndTheCacheVolumeIsSaved) {
  ASSERT_TRUE(MakeCachingArray());
  const VLKSAL::OperationPagePtr page = VLKSAL::GetOperationPage(kCreateCache);
  ASSERT_TRUE(page);
  // The new caching array holds no logical drive yet: cancelling asks
  // whether to delete it again.
  std::string buttons;
  // The buttons are flattened into one text, so a single comparison covers their number, order,
  // default mark and attached messages.
  for (const VLKSAL::OperationButton& b : page->m_Buttons) {
    buttons += b.m_Action + " " + b.m_Operation + " " + b.m_Label + (b.m_IsDefault ? " default" : "");
    for (const VLKSAL::OperationMessage& m : b.m_Messages) buttons += " " + m.m_Level + ":" + m.m_Texts[0];
    buttons += "\n";
  }
  // The cancel button is itself an operation that deletes the array, and it carries its own
  // questions. The client can therefore ask them without submitting the page first.
  EXPECT_EQ(std::string("Execute ") + kCreateCache + " " + kCreateCache + " default\n" +
                "ConfirmExecute OPERATION_WRITE_DELETE_CACHING_ARRAY STR_CANCEL "
                "CONFIRM:STR_WARNING_DELETE_NEW_CACHE_ARRAY_NO_LOGICAL_DRIVE "
                "CONFIRMNOTE:STR_WARNING_DELETE_NEW_CACHE_ARRAY_NO_LOGICAL_DRIVE_QUESTION\n",
            buttons);
  EXPECT_EQ("NOTE:STR_NOTE_ZEPHCACHE_PERFORMACE_IMPROVEMENT\nNOTE:STR_NOTE_MODIFY_SSD_CACHING_WRITEBACK\n"
            "NOTE:STR_NOTE_MODIFY_SSD_CACHING_WRITEBACK_RAID_0\n",
            MessagesText(page->m_Messages));
  const VLKSAL::OperationControl* primary = page->FindControl("ATTR_NAME_PRIMARY_LUN_TO_CACHE", false);
  ASSERT_TRUE(primary);
  EXPECT_EQ("SingleDeviceSelector", primary->GetProperty("CONTROL_TYPE"));
  // Child controls are kept as pairs of a value and the controls shown for it. The combined choice
  // is the first control in the only such group under the primary drive.
  ASSERT_EQ(1u, primary->m_ChildControls.size());
  const VLKSAL::OperationControlList& under = primary->m_ChildControls[0].second;
  ASSERT_FALSE(under.empty());
  const VLKSAL::OperationControl& combined = under[0];
  EXPECT_EQ(kCombined, combined.m_Name);
  EXPECT_EQ(kCombined, combined.m_Label);
  std::string values;
  for (auto it = combined.m_Values.begin(); it != combined.m_Values.end(); ++it) values += *it + "\n";
  // Sorted as texts: every choice of one policy before the next policy's.
  EXPECT_EQ(
      "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK_WITH_ATTR_VALUE_RAID_0\n"
      "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK_WITH_ATTR_VALUE_RAID_1\n"
      "ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH_WITH_ATTR_VALUE_RAID_0\n"
      "ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH_WITH_ATTR_VALUE_RAID_1\n",
      values);
  EXPECT_EQ("ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK_WITH_ATTR_VALUE_RAID_1", combined.GetDefaultValue());
  // The first policy of each level keeps the level's controls, the policy
  // control preset; the further policies have the other controls only.
  ASSERT_EQ(4u, combined.m_ChildControls.size());
  for (auto group = combined.m_ChildControls.begin(); group != combined.m_ChildControls.end(); ++group) {
    // True for the two write-back groups of the four. The compared prefix includes the underscore
    // after the policy name, so a policy whose name merely began with the same letters would not
    // count.
    const bool firstPolicy = group->first.compare(0, std::strlen(kWriteBack) + 1, std::string(kWriteBack) + "_") == 0;
    const VLKSAL::OperationControl* policy = nullptr;
    for (auto it = group->second.begin(); it != group->second.end(); ++it) {
      if (it->m_Name == "ATTR_NAME_CACHE_WRITE_POLICY") policy = &*it;
    }
    // Checks both directions: a write-back group must hold the policy control, and a write-through
    // group must not.
    EXPECT_EQ(firstPolicy, policy != nullptr) << group->first;
    if (policy) {
      EXPECT_TRUE(policy->m_Suppressed) << group->first;
    }
    // The size control leads every group, so in the write-back groups the preset policy control
    // comes somewhere after it.
    EXPECT_EQ("ATTR_NAME_USEABLE_BLOCKS", group->second[0].m_Name) << group->first;
  }

  // Write-through on RAID 1 asks nothing; the operation gets the level
  // and the policy.
  const VLKSAL::OperationPagePtr result = VLKSAL::SubmitOperationPage(
      CacheAnswers(kCombined, "ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH_WITH_ATTR_VALUE_RAID_1"));
  ASSERT_TRUE(result);
  EXPECT_NE("ConfirmNeeded", result->m_Result) << MessagesText(result->m_ConfirmMessages);
  const nlohmann::json array = SavedCachingArray();
  ASSERT_EQ(1u, array["logicalDrives"].size()) << array.dump();
  // Puts the saved volume into the test report, where it can be read even when the test passes.
  RecordProperty("saved_cache_volume", array["logicalDrives"][0].dump());
  EXPECT_EQ("1", array["logicalDrives"][0].value("raidLevel", std::string())) << array.dump();
  // The controller's write-through code.
  EXPECT_EQ(2, array["logicalDrives"][0]["details"]["ssdCaching"].value("writePolicy", 0)) << array.dump();
}

// ssd-caching-lab.json with slot 0's battery failed and its write cache
// kept on without a battery.
class NoBatteryCachingDialogTest : public CachingDialogTest {
 protected:
  // Rewrites the topology in place. Entry 0 is the controller of slot 0, the slot this fixture
  // selects by default, so changing that slot means changing the index too.
  void PrepareTopology(const std::string& path) override {
    nlohmann::json topology = nlohmann::json::parse(ReadFile(path));
    nlohmann::json& cache = topology["controllers"][0]["information"]["cache"];
    cache["failedBatteries"] = 1;
    cache["configurationFlags"] = 2;
    // Opening the stream truncates the file, which is why it is read and parsed in full
    // beforehand. The temporary stream is flushed and closed at the end of this statement.
    std::ofstream(path) << topology.dump(2) << "\n";
  }
};

TEST_F(NoBatteryCachingDialogTest, WriteBackOnRaid0WithoutABatteryAsksTwiceThenRuns) {
  // These two checks prove that the edited topology took effect. Without both conditions the
  // critical question would have no cause, and the test would fail later for a less obvious
  // reason.
  ASSERT_EQ("ATTR_VALUE_NO_BATTERY_WRITE_CACHE_ENABLED", controller->GetValueFor("ATTR_NAME_NO_BATTERY_WRITE_CACHE"));
  ASSERT_NE("ATTR_VALUE_BATTERY_STATUS_OK", controller->GetValueFor("ATTR_NAME_BATTERY_STATUS"));
  ASSERT_TRUE(MakeCachingArray());
  ASSERT_TRUE(VLKSAL::GetOperationPage(kCreateCache));
  AnswerList answers = CacheAnswers(kCombined, "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK_WITH_ATTR_VALUE_RAID_0");
  VLKSAL::OperationPagePtr page = VLKSAL::SubmitOperationPage(answers);
  ASSERT_TRUE(page);
  EXPECT_EQ("ConfirmNeeded", page->m_Result);
  // The order is part of the check: the critical battery question comes before the RAID 0 one, and
  // a single CONFIRMNOTE closes both.
  EXPECT_EQ(
      "CONFIRMCRITICAL:STR_NOTE_SSD_CACHING_WRITEBACK_WITH_NO_BATTERY\n"
      "CONFIRM:STR_NOTE_MODIFY_SSD_CACHING_WRITEBACK_RAID_0\nCONFIRMNOTE:STR_CONFIRM_CONTINUE\n",
      MessagesText(page->m_ConfirmMessages));
  // The caching array already exists in the device tree at this point. Null here means that no
  // cache volume has been put on it, as only that gets it saved.
  EXPECT_TRUE(SavedCachingArray().is_null()) << "nothing is made before the user confirms";
  answers.push_back(Answer("Confirmed", "Yes"));
  page = VLKSAL::SubmitOperationPage(answers);
  ASSERT_TRUE(page);
  EXPECT_NE("ConfirmNeeded", page->m_Result);
  const nlohmann::json array = SavedCachingArray();
  ASSERT_EQ(1u, array["logicalDrives"].size()) << array.dump();
  EXPECT_EQ("0", array["logicalDrives"][0].value("raidLevel", std::string())) << array.dump();
  // The controller's write-back code.
  EXPECT_EQ(3, array["logicalDrives"][0]["details"]["ssdCaching"].value("writePolicy", 0)) << array.dump();
}

// Runs the same helpers against the controller of caching version 1; passing "1" also makes the
// saved state come from entry 1 of the file.
class FirstVersionCachingDialogTest : public CachingDialogTest {
 protected:
  FirstVersionCachingDialogTest() : CachingDialogTest("1") {}
};

TEST_F(FirstVersionCachingDialogTest, AnswersGoAsTheyAreAndThePrimaryIsPickedAsOneDevice) {
  ASSERT_TRUE(MakeCachingArray());
  const VLKSAL::OperationPagePtr page = VLKSAL::GetOperationPage(kCreateCache);
  ASSERT_TRUE(page);
  const VLKSAL::OperationControl* primary = page->FindControl("ATTR_NAME_PRIMARY_LUN_TO_CACHE", false);
  ASSERT_TRUE(primary);
  EXPECT_EQ("SingleDeviceSelector", primary->GetProperty("CONTROL_TYPE"));
  // Version 1 offers no write policy to join with the level, so the answer below uses the plain
  // RAID name and value.
  EXPECT_FALSE(page->FindControl(kCombined, true)) << "no RAID control is combined";
  // The answers go to the operation as they are: no write policy, no
  // question about write-back.
  const VLKSAL::OperationPagePtr result =
      VLKSAL::SubmitOperationPage(CacheAnswers("ATTR_NAME_RAID", "ATTR_VALUE_RAID_0"));
  ASSERT_TRUE(result);
  EXPECT_NE("ConfirmNeeded", result->m_Result) << MessagesText(result->m_ConfirmMessages);
  const nlohmann::json array = SavedCachingArray();
  ASSERT_EQ(1u, array["logicalDrives"].size()) << array.dump();
  EXPECT_EQ("0", array["logicalDrives"][0].value("raidLevel", std::string())) << array.dump();
}

// The fold on the control itself: the worked example (two levels, two
// policies each, the policy default with the RAID default), the lists
// renamed in place then the added ones in the order made, the other
// properties kept; a RAID control without lists offers nothing.
TEST(RaidAndWritePolicyTest, EachPolicyAndLevelIsOneChoiceAndTheListsFollowTheirOrder) {
  using dialog_test::Control;
  const char kThrough[] = "ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH";
  VLKSAL::OperationControl raid =
      Control("ATTR_NAME_RAID", {{"DEFAULT_VALUE", "ATTR_VALUE_RAID_5"}, {"DEFAULT_VALUE_INDEX", "1"}});
  // Each level gets a policy control and a marker named after it, such as XATTR_VALUE_RAID_5. The
  // markers show later which level's controls ended up under which combined choice.
  for (const char* level : {"ATTR_VALUE_RAID_5", "ATTR_VALUE_RAID_10"}) {
    raid.m_Values.push_back(level);
    VLKSAL::OperationControl policy = Control("ATTR_NAME_CACHE_WRITE_POLICY", {{"DEFAULT_VALUE", kWriteBack}});
    policy.m_Values.push_back(kWriteBack);
    policy.m_Values.push_back(kThrough);
    Common::vector<VLKSAL::OperationControl> group;
    group.push_back(policy);
    group.push_back(Control(std::string("X") + level));
    raid.m_ChildControls.push_back(Common::pair<std::string, Common::vector<VLKSAL::OperationControl> >(level, group));
  }
  VLKSAL_PRIVATE::CombineRaidAndCacheWritePolicy(raid);
  EXPECT_EQ(kCombined, raid.m_Name);
  EXPECT_EQ(kCombined, raid.m_Label);
  const std::string back = std::string(kWriteBack) + "_WITH_";
  const std::string through = std::string(kThrough) + "_WITH_";
  std::string values;
  for (auto it = raid.m_Values.begin(); it != raid.m_Values.end(); ++it) values += *it + " ";
  // The levels went in as 5 then 10 but come out as 10 then 5, because sorting as text puts "1"
  // before "5".
  EXPECT_EQ(back + "ATTR_VALUE_RAID_10 " + back + "ATTR_VALUE_RAID_5 " + through + "ATTR_VALUE_RAID_10 " + through +
                "ATTR_VALUE_RAID_5 ",
            values);
  // The default level is RAID 5 and the policy control in its group defaults to write-back, so the
  // two join into this one value.
  EXPECT_EQ(back + "ATTR_VALUE_RAID_5", raid.GetDefaultValue());
  EXPECT_EQ("1", raid.GetProperty("DEFAULT_VALUE_INDEX"));
  std::string lists;
  for (auto group = raid.m_ChildControls.begin(); group != raid.m_ChildControls.end(); ++group) {
    lists += group->first + ":";
    for (auto it = group->second.begin(); it != group->second.end(); ++it)
      lists += " " + it->m_Name + (it->m_Suppressed ? "(preset)" : "");
    lists += "\n";
  }
  // The lists keep the level order 5, 10 while the values are sorted 10, 5. A list must therefore
  // be found by its key, never by the position of its value.
  EXPECT_EQ(back + "ATTR_VALUE_RAID_5: ATTR_NAME_CACHE_WRITE_POLICY(preset) XATTR_VALUE_RAID_5\n" + back +
                "ATTR_VALUE_RAID_10: ATTR_NAME_CACHE_WRITE_POLICY(preset) XATTR_VALUE_RAID_10\n" + through +
                "ATTR_VALUE_RAID_5: XATTR_VALUE_RAID_5\n" + through + "ATTR_VALUE_RAID_10: XATTR_VALUE_RAID_10\n",
            lists);

  VLKSAL::OperationControl bare = Control("ATTR_NAME_RAID", {{"DEFAULT_VALUE", "ATTR_VALUE_RAID_1"}});
  bare.m_Values.push_back("ATTR_VALUE_RAID_1");
  VLKSAL_PRIVATE::CombineRaidAndCacheWritePolicy(bare);
  // The choices are built from the lists, so the level that stood in the values is dropped when
  // there are none.
  EXPECT_TRUE(bare.m_Values.empty());
  // With no policy control to supply a default, the part before "_WITH_" is empty.
  EXPECT_EQ("_WITH_ATTR_VALUE_RAID_1", bare.GetDefaultValue());
}

}  // namespace
