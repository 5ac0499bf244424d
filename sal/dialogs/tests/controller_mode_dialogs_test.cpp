// The controller mode, power mode and boot dialogs on copies of
// controller-modes.json (slot 1 can switch to HBA mode, slot 3 runs in
// it) and boot-rom.json, the controller selected as a client selects it:
// each page's pop-up status, hidden controls and notes, and what the
// simulated controller saves when it is submitted.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "core/global_capability_mask.h"
#include "sal/dialogs/dialog_entry_points.h"
#include "sal/dialogs/tests/dialog_topology_fixture.h"
#include "sim/counters.h"

namespace {

using dialog_test::MessagesText;

using VLKSAL::Answer;
using VLKSAL::AnswerList;

// The leaf paths whose values differ between two saved topologies.
void Differences(const nlohmann::json& a, const nlohmann::json& b, const std::string& path, std::set<std::string>& out) {
  // Values of different types, and scalars, are compared whole and give one path. Numbers compare
  // by value even when stored as different number types, so a signed 5 against an unsigned 5 lands
  // here yet reports nothing.
  if (a.type() != b.type() || (!a.is_object() && !a.is_array())) {
    if (a != b) out.insert(path);
    return;
  }
  if (a.is_object()) {
    for (auto it = b.begin(); it != b.end(); ++it) {
      // The const operator[] on a JSON object requires the key to exist, so contains has to come
      // first. A key found just in b is reported once by its own path, even when its value is a
      // whole object.
      if (!a.contains(it.key())) {
        out.insert(path + "/" + it.key());
      } else {
        Differences(a[it.key()], *it, path + "/" + it.key(), out);
      }
    }
    return;
  }
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    // Elements are matched by position, and those past the end of the shorter array are reported
    // by index without being read: [1,2] against [1,3,4] gives "/1" and "/2".
    if (i >= a.size() || i >= b.size()) {
      out.insert(path + "/" + std::to_string(i));
    } else {
      Differences(a[i], b[i], path + "/" + std::to_string(i), out);
    }
  }
}

// Shared base of the mode, power and boot fixtures. It judges a submission by comparing the
// topology file before and after, so a test can check what was really stored as well as what the
// result page says.
class ModeDialogTest : public DialogTopologyTest {
 protected:
  ModeDialogTest(const char* topology, const char* slot) : DialogTopologyTest(topology, slot) {}

  // Parses the file afresh on each call, so a call after a submission sees what that submission
  // wrote. Keep no copy across a submission unless the old state is wanted.
  nlohmann::json Saved() { return nlohmann::json::parse(ReadFile(TopologyPath())); }
  // What the submission of answers changed in the saved topology, one
  // path a line.
  std::string Submit(const AnswerList& answers, VLKSAL::OperationPagePtr& result) {
    // The snapshot must be taken before submitting, since the submission rewrites the same file.
    const nlohmann::json before = Saved();
    // Just the answers are passed here, so the page they belong to must have been opened with
    // GetOperationPage beforehand. The result can be null, and callers assert on it before using
    // it.
    result = VLKSAL::SubmitOperationPage(answers);
    std::set<std::string> changed;
    Differences(before, Saved(), "", changed);
    std::string out;
    // The set keeps the paths sorted and unique, so the text is stable between runs. An empty
    // string means no difference was found.
    for (const std::string& path : changed) out += path + "\n";
    return out;
  }
  // A null page gives a null control, so a caller needs to check just the returned pointer.
  static const VLKSAL::OperationControl* TopLevel(const VLKSAL::OperationPagePtr& page, const char* name) {
    return page ? page->FindControl(name, false) : nullptr;
  }
};

class HbaModeDialogTest : public ModeDialogTest {
 protected:
  HbaModeDialogTest() : ModeDialogTest("controller-modes.json", "1") {}
};

TEST_F(HbaModeDialogTest, EnablingHbaModeIsAConfirmedPopUpAndTheControllerKeepsIt) {
  const VLKSAL::OperationPagePtr page = VLKSAL::GetOperationPage("OPERATION_WRITE_ENABLE_HBA");
  ASSERT_TRUE(page);
  EXPECT_EQ("POPUP", page->m_State);
  const VLKSAL::OperationControl* mode = TopLevel(page, "ATTR_NAME_HBA_MODE");
  ASSERT_TRUE(mode);
  EXPECT_EQ("HIDDEN", mode->m_State);
  EXPECT_EQ("CONFIRM:STR_NOTE_ENABLE_HBA\nCONFIRMNOTE:STR_CONFIRM_CONTINUE\n", MessagesText(page->m_Messages));
  AnswerList answers;
  // Whatever the client sends as the mode, the dialog enables HBA mode.
  answers.push_back(Answer("ATTR_NAME_HBA_MODE", "ATTR_VALUE_HBA_MODE_DISABLE"));
  VLKSAL::OperationPagePtr result;
  const std::string changed = Submit(answers, result);
  ASSERT_TRUE(result);
  EXPECT_EQ("NOTE:STR_ENABLE_HBA_SUCCESS\n", MessagesText(result->m_Messages));
  // The controller keeps HBA mode in its NVRAM flags (bit 3).
  EXPECT_NE(0, Saved()["controllers"][1]["information"]["parameters"].value("nvramFlags", 0) & 8) << changed;
}

class HbaControllerDialogTest : public ModeDialogTest {
 protected:
  // Slot 3 is the third entry of the saved controllers array, index 2, while slot 1 is index 1:
  // slot numbers and indexes are not interchangeable in these checks.
  HbaControllerDialogTest() : ModeDialogTest("controller-modes.json", "3") {}
};

// The final check reads a missing nvramFlags as 8, so an absent key fails the test instead of
// passing as "off". The enabling test uses 0 as its fallback for the same reason.
TEST_F(HbaControllerDialogTest, EnablingRaidModeSendsTheDisableOfHbaMode) {
  const VLKSAL::OperationPagePtr page = VLKSAL::GetOperationPage("OPERATION_WRITE_ENABLE_RAID");
  ASSERT_TRUE(page);
  EXPECT_EQ("POPUP", page->m_State);
  EXPECT_EQ("CONFIRM:STR_NOTE_ENABLE_RAID\nCONFIRMNOTE:STR_CONFIRM_CONTINUE\n", MessagesText(page->m_Messages));
  AnswerList answers;
  // The answer contradicts the operation on purpose: it asks for HBA mode to be enabled, and the
  // flag must still end up off.
  answers.push_back(Answer("ATTR_NAME_HBA_MODE", "ATTR_VALUE_HBA_MODE_ENABLE"));
  VLKSAL::OperationPagePtr result;
  const std::string changed = Submit(answers, result);
  ASSERT_TRUE(result);
  EXPECT_EQ("ExecutedWithMessage", result->m_Result) << MessagesText(result->m_Messages);
  // The controller came up in HBA mode; its NVRAM flags now have it off.
  EXPECT_EQ(0, Saved()["controllers"][2]["information"]["parameters"].value("nvramFlags", 8) & 8) << changed;
}

class PowerModeDialogTest : public ModeDialogTest {
 protected:
  PowerModeDialogTest() : ModeDialogTest("controller-modes.json", "0") {}
};

TEST_F(PowerModeDialogTest, ThePageNotesTheRebootAndTheChangeIsSaved) {
  const VLKSAL::OperationPagePtr page = VLKSAL::GetOperationPage("OPERATION_WRITE_SET_POWER_MODE");
  ASSERT_TRUE(page);
  EXPECT_EQ("NOTE:STR_NOTE_SET_POWER_MODE_CHANGE_REBOOT\nNOTE:STR_NOTE_SET_POWER_MODE_CONFIG_CHANGE_REBOOT\n",
            MessagesText(page->m_Messages));
  const VLKSAL::OperationControl* mode = TopLevel(page, "ATTR_NAME_POWER_MODE");
  ASSERT_TRUE(mode);
  std::string other;
  // There is no break, so the last value that differs from the current one wins: with A, B, C
  // offered and B current, C is chosen.
  for (auto it = mode->m_Values.begin(); it != mode->m_Values.end(); ++it) {
    if (*it != mode->GetCurrentValue()) other = *it;
  }
  // Without a differing value the submission would change nothing, and the checks after it would
  // prove nothing.
  ASSERT_NE("", other);
  AnswerList answers;
  answers.push_back(Answer("ATTR_NAME_POWER_MODE", other));
  VLKSAL::OperationPagePtr result;
  const std::string changed = Submit(answers, result);
  ASSERT_TRUE(result);
  EXPECT_EQ("ExecutedWithMessage", result->m_Result) << MessagesText(result->m_Messages);
  // The success note tells whether the new mode wants a reboot, as the
  // controller reports it after the change.
  const std::string reboot = controller->GetValueFor("ATTR_NAME_POWER_MODE_WARNING_REBOOT");
  RecordProperty("reboot", reboot);
  // The "not required" value must be singled out first, because it contains "_REQUIRED" too and
  // would otherwise expect a reboot note. For the rest, the 9 skips the length of "_REQUIRED" and
  // what follows becomes the note's suffix: a value ending in "_REQUIRED" expects plain
  // STR_SET_POWER_MODE_SUCCESS_REBOOT.
  EXPECT_EQ(reboot == "ATTR_VALUE_POWER_MODE_WARNING_REBOOT_NOT_REQUIRED" || reboot.empty()
                ? "NOTE:STR_SET_POWER_MODE_SUCCESS\n"
                : "NOTE:STR_SET_POWER_MODE_SUCCESS_REBOOT" + reboot.substr(reboot.rfind("_REQUIRED") + 9) + "\n",
            MessagesText(result->m_Messages));
  EXPECT_NE(std::string::npos, changed.find("/controllers/0/")) << changed;
}

// The boot settings are written where the tool runs offline.
class BootDialogTest : public ModeDialogTest {
 protected:
  BootDialogTest() : ModeDialogTest("boot-rom.json", "0") {}
  void SetUp() override {
    // Set before the base SetUp, so that the topology and the controller selection are already
    // prepared with offline support on.
    Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableOfflineSupport = true;
    ModeDialogTest::SetUp();
  }
  void TearDown() override {
    ModeDialogTest::TearDown();
    // The flag is static and outlives the fixture, so it is cleared here to keep later tests in
    // the same process from running with offline support. The base TearDown runs first, while the
    // flag still holds.
    Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableOfflineSupport = false;
  }
};

// The three pages share one topology, so the split cache part starts from the file the boot
// controller submission has already changed. The boot volume page is opened but not submitted.
TEST_F(BootDialogTest, BootVolumeBootControllerAndSplitCachePagesAndTheirChanges) {
  VLKSAL::OperationPagePtr page = VLKSAL::GetOperationPage("OPERATION_WRITE_SET_BOOT_VOLUME");
  ASSERT_TRUE(page);
  EXPECT_EQ("NOTE:HELP_NOTE_OPERATION_LEGACY_BIOS_ONLY\n", MessagesText(page->m_Messages));
  const VLKSAL::OperationControl* precedence = TopLevel(page, "ATTR_NAME_BOOT_VOLUME_PRECEDENCE");
  ASSERT_TRUE(precedence);
  EXPECT_EQ("BootVolumeSelector", precedence->GetProperty("CONTROL_TYPE"));
  EXPECT_EQ("NORMAL", page->m_State);

  page = VLKSAL::GetOperationPage("OPERATION_WRITE_SET_BOOT_CONTROLLER");
  ASSERT_TRUE(page);
  EXPECT_EQ("POPUP", page->m_State);
  EXPECT_EQ("WARNING:STR_WARNING_SET_BOOT_CONTROLLER\n", MessagesText(page->m_Messages));
  VLKSAL::OperationPagePtr result;
  // This page needs no choice from the client: an empty answer list must still execute and leave a
  // change in the saved topology.
  std::string changed = Submit(AnswerList(), result);
  ASSERT_TRUE(result);
  EXPECT_EQ("ExecutedWithMessage", result->m_Result) << MessagesText(result->m_Messages);
  EXPECT_NE("", changed);
  RecordProperty("boot_controller_changes", changed);

  page = VLKSAL::GetOperationPage("OPERATION_WRITE_SET_SPLIT_READCACHE");
  ASSERT_TRUE(page);
  EXPECT_EQ("NOTE:STR_NOTE_READ_CACHE_MEMORY\nNOTE:STR_NOTE_REBOOT_REQUIRED\nNOTE:STR_NOTE_SPLITCACHE_READ_LINUX\n",
            MessagesText(page->m_Messages));
  ASSERT_FALSE(page->m_Controls.empty());
  // The control is taken by position, and its name is reused for the answer. The reference points
  // into page, so page must not be reassigned before the answers are built; Submit writes to
  // result instead.
  const VLKSAL::OperationControl& split = page->m_Controls[0];
  std::string other;
  for (auto it = split.m_Values.begin(); it != split.m_Values.end(); ++it) {
    if (*it != split.GetCurrentValue()) other = *it;
  }
  RecordProperty("split_control", split.m_Name);
  AnswerList answers;
  // With no other value on offer the current one is sent back, where the power mode test would
  // stop.
  answers.push_back(Answer(split.m_Name, other.empty() ? split.GetCurrentValue() : other));
  changed = Submit(answers, result);
  ASSERT_TRUE(result);
  EXPECT_EQ("ExecutedWithMessage", result->m_Result) << MessagesText(result->m_Messages);
  EXPECT_NE("", changed);
  RecordProperty("split_changes", changed);
}

}  // namespace
