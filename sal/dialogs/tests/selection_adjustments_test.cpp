// The adjustments of the drive and destination selections on small pages
// built by hand: the shrink bounds turned around, single type choices
// hidden, the destination of a replacement or a move picked as one
// device, the split-mirror and one-question pop-ups.

#include <gtest/gtest.h>

#include <string>

#include "sal/dialogs/adjustment_families.h"

namespace {

using VLKSAL::OperationControl;
using VLKSAL::OperationPage;
using VLKSAL_PRIVATE::AdjustmentFamilyFor;

// Passed as the device in Adjust, so the tests here see what an adjustment does with the operation
// name and the page alone.
const Common::shared_ptr<Core::Device> kNoDevice;

// Name and label start out equal, so a label that later differs from the name was written by the
// adjustment. m_State and m_Suppressed stay as the constructor leaves them; the tests read them
// back as NORMAL and false where an adjustment lets a control be.
OperationControl Control(const std::string& name, std::initializer_list<const char*> values) {
  OperationControl control;
  control.m_Name = name;
  control.m_Label = name;
  for (const char* value : values) control.m_Values.push_back(value);
  return control;
}

// Files child under one value of the parent, as a list of one control. The child is copied, so one
// selection can go into several groups and be edited separately in them, while the original stays
// as built for the next page. Calls append, so their order gives the index the tests use in
// m_ChildControls.
void AddGroup(OperationControl& parent, const std::string& name, const OperationControl& child) {
  Common::vector<OperationControl> list;
  list.push_back(child);
  parent.m_ChildControls.push_back(Common::pair<std::string, Common::vector<OperationControl> >(name, list));
}

// Looks the adjustment up by operation name and lets it edit page in place. ASSERT_TRUE needs the
// void return type and leaves only this helper: after an unknown name the calling test goes on
// with the page unadjusted.
void Adjust(const char* operation, OperationPage& page) {
  const VLKSAL_PRIVATE::AdjustmentFamily family = AdjustmentFamilyFor(operation);
  ASSERT_TRUE(family) << operation;
  family(operation, page, kNoDevice);
}

TEST(SelectionAdjustmentsTest, ShrinkBoundsCountTheDrivesThatGoInUnsigned32Bits) {
  struct Case {
    std::size_t drives;
    const char* minimum;
    const char* maximum;
    const char* newMinimum;
    const char* newMaximum;
  };
  // The new minimum is the drive count less the old maximum, the new maximum the count less the
  // old minimum: 6 drives with 2 to 5 give 6-5=1 and 6-2=4. A bound is read as far as it is a
  // number, so " 1x" counts as 1 and 4-1=3. In the wrapping row 3-8=-5 becomes
  // 4294967296-5=4294967291; a minimum of "-1" with 2 drives gives 2+1=3.
  const Case cases[] = {
      {6, "2", "5", "1", "4"},
      {6, "0", "6", "0", "6"},
      {4, " 1x", "", "4", "3"},
      // Counted in unsigned 32 bits: a bound past the drives listed wraps.
      {3, "2", "8", "4294967291", "1"},
      {2, "-1", "2", "0", "3"},
  };
  for (const Case& c : cases) {
    OperationControl selection = Control("ATTR_NAME_UNIQUE_ID", {});
    // The number of values is what the bounds are subtracted from, so the loop lists exactly
    // c.drives of them.
    for (std::size_t i = 0; i < c.drives; ++i) selection.m_Values.push_back("drive" + std::to_string(i));
    selection.AddProperty("MINIMUM_SELECTION", c.minimum);
    selection.AddProperty("MAXIMUM_SELECTION", c.maximum);
    // Two values are needed here: with a single one the type control would be hidden, as the next
    // test shows, and the NORMAL expected below would fail.
    OperationControl type = Control("ATTR_NAME_SHRINK_TYPE", {"ATTR_VALUE_SHRINK_TYPE_A", "ATTR_VALUE_SHRINK_TYPE_B"});
    AddGroup(type, "ATTR_VALUE_SHRINK_TYPE_A", selection);
    AddGroup(type, "ATTR_VALUE_SHRINK_TYPE_B", selection);
    OperationPage page;
    // The page takes a copy, so both groups must be in the type control before this line, and the
    // results must be read from the page, not from type or selection.
    page.m_Controls.push_back(type);
    Adjust("OPERATION_WRITE_SHRINK_ARRAY", page);
    const OperationControl& shown = page.m_Controls[0];
    EXPECT_EQ("NORMAL", shown.m_State) << "two shrink types leave the choice";
    // Both groups start with the same bounds and must each be turned exactly once. Turned twice,
    // the first row would be back at 6-4=2 and 6-1=5.
    for (auto group = shown.m_ChildControls.begin(); group != shown.m_ChildControls.end(); ++group) {
      const OperationControl& adjusted = group->second[0];
      EXPECT_EQ(c.newMinimum, adjusted.GetProperty("MINIMUM_SELECTION")) << c.drives << " " << c.minimum << "-" << c.maximum;
      EXPECT_EQ(c.newMaximum, adjusted.GetProperty("MAXIMUM_SELECTION")) << c.drives << " " << c.minimum << "-" << c.maximum;
      EXPECT_EQ("STR_MSG_SEL_PDRIVE_FOR_SHRINK", adjusted.m_Label);
    }
  }
}

TEST(SelectionAdjustmentsTest, ASingleTypeChoiceIsHiddenAndKeepsItsGroup) {
  for (const char* operation : {"OPERATION_WRITE_EXPAND_ARRAY", "OPERATION_WRITE_SHRINK_ARRAY"}) {
    // Wrapped in std::string so that the text is compared; == on two const char pointers would
    // compare addresses.
    const std::string typeName = std::string(operation) == "OPERATION_WRITE_EXPAND_ARRAY" ? "ATTR_NAME_EXPAND_TYPE"
                                                                                          : "ATTR_NAME_SHRINK_TYPE";
    OperationControl type = Control(typeName, {"ATTR_VALUE_ONLY"});
    OperationControl selection = Control("ATTR_NAME_UNIQUE_ID", {"a", "b"});
    selection.AddProperty("MINIMUM_SELECTION", "1");
    selection.AddProperty("MAXIMUM_SELECTION", "1");
    AddGroup(type, "ATTR_VALUE_ONLY", selection);
    OperationPage page;
    page.m_Controls.push_back(type);
    Adjust(operation, page);
    EXPECT_EQ("HIDDEN", page.m_Controls[0].m_State) << operation;
    // Hidden does not mean removed: the one group must still be there, because it holds the drive
    // selection that belongs to the only type.
    ASSERT_EQ(1u, page.m_Controls[0].m_ChildControls.size()) << operation;
  }
}

TEST(SelectionAdjustmentsTest, TheDestinationOfAReplacementOrAMoveIsPickedAsOneDevice) {
  // newArray is the type value whose group keeps its MultiDeviceSelector; the group of the other
  // value is turned into a SingleDeviceSelector.
  struct Case {
    const char* operation;
    const char* typeName;
    const char* newArray;
  };
  const Case cases[] = {
      {"OPERATION_WRITE_REPLACE_ARRAY", "ATTR_NAME_REPLACE_TYPE", "ATTR_VALUE_REPLACE_TYPE_NEW_ARRAY"},
      {"OPERATION_WRITE_MOVE_LOGICAL_DRIVE", "ATTR_NAME_MOVE_TYPE", "ATTR_VALUE_MOVE_TYPE_NEW_ARRAY"},
  };
  for (const Case& c : cases) {
    // Both choices: each group's own selection is edited.
    OperationControl type = Control(c.typeName, {c.newArray, "ATTR_VALUE_EXISTING"});
    OperationControl selection = Control("ATTR_NAME_UNIQUE_ID", {"x"});
    // Starting from the multiple selector makes both outcomes visible: the group of an existing
    // array must change it, the group of a new array must leave it.
    selection.AddProperty("CONTROL_TYPE", "MultiDeviceSelector");
    // The new array goes in first, so index 0 below is its group and index 1 that of the existing
    // array.
    AddGroup(type, c.newArray, selection);
    AddGroup(type, "ATTR_VALUE_EXISTING", selection);
    OperationPage both;
    both.m_Controls.push_back(type);
    Adjust(c.operation, both);
    const OperationControl& shown = both.m_Controls[0];
    EXPECT_EQ("NORMAL", shown.m_State);
    EXPECT_EQ("STR_CREATE_NEW_ARRAY", shown.m_ChildControls[0].second[0].m_Label) << c.operation;
    EXPECT_EQ("MultiDeviceSelector", shown.m_ChildControls[0].second[0].GetProperty("CONTROL_TYPE")) << c.operation;
    EXPECT_EQ("STR_SEL_DEST_ARRAY", shown.m_ChildControls[1].second[0].m_Label) << c.operation;
    EXPECT_EQ("SingleDeviceSelector", shown.m_ChildControls[1].second[0].GetProperty("CONTROL_TYPE")) << c.operation;

    // Only an existing array: the choice is hidden, the selection picks one.
    OperationControl existing = Control(c.typeName, {"ATTR_VALUE_EXISTING"});
    // The selection can be used again because the first page was adjusted on copies: it still has
    // its own label and the multiple selector.
    AddGroup(existing, "ATTR_VALUE_EXISTING", selection);
    OperationPage one;
    one.m_Controls.push_back(existing);
    Adjust(c.operation, one);
    EXPECT_EQ("HIDDEN", one.m_Controls[0].m_State);
    const OperationControl& picked = one.m_Controls[0].m_ChildControls[0].second[0];
    EXPECT_EQ("STR_SEL_DEST_ARRAY", picked.m_Label) << c.operation;
    EXPECT_EQ("SingleDeviceSelector", picked.GetProperty("CONTROL_TYPE")) << c.operation;

    // Only a new array: hidden, labelled, its type kept.
    OperationControl fresh = Control(c.typeName, {c.newArray});
    AddGroup(fresh, c.newArray, selection);
    OperationPage made;
    made.m_Controls.push_back(fresh);
    Adjust(c.operation, made);
    // The same label and selector as in the two-choice page are expected, so the wording for a new
    // array does not depend on an existing one being offered beside it.
    const OperationControl& drives = made.m_Controls[0].m_ChildControls[0].second[0];
    EXPECT_EQ("STR_CREATE_NEW_ARRAY", drives.m_Label) << c.operation;
    EXPECT_EQ("MultiDeviceSelector", drives.GetProperty("CONTROL_TYPE")) << c.operation;
  }
}

TEST(SelectionAdjustmentsTest, SelectionsAskTheirQuestionAndSplitsArePopUps) {
  // Pairs of an operation and the label its drive selection must end up with.
  const char* const labels[][2] = {
      {"OPERATION_WRITE_MANAGE_DATA_DRIVES", "STR_MSG_SEL_PDRIVES"},
      {"OPERATION_WRITE_MANAGE_SPARE_DRIVE", "STR_MSG_SEL_SPARES"},
      {"OPERATION_WRITE_MOVE_ARRAY", "STR_PDRIVE_SELECT_FOR_MOVE"},
      {"OPERATION_WRITE_HEAL_ARRAY", "STR_PDRIVE_SELECT_FOR_HEAL_ARRAY"},
      {"OPERATION_WRITE_CREATE_CACHING_ARRAY", "STR_SELECT_PD_FOR_CACHE_ARRAY"},
      {"OPERATION_WRITE_EXPAND_ARRAY", "STR_MSG_SEL_PDRIVES_FOR_EXPAND"},
  };
  for (const auto& row : labels) {
    OperationPage page;
    // The selection stands directly on the page, with no type control around it, so the label has
    // to reach a top-level control too. It starts as ATTR_NAME_UNIQUE_ID.
    page.m_Controls.push_back(Control("ATTR_NAME_UNIQUE_ID", {"a"}));
    Adjust(row[0], page);
    EXPECT_EQ(row[1], page.m_Controls[0].m_Label) << row[0];
    // Only the label changes for these operations; the page must not become a pop-up as the splits
    // below do.
    EXPECT_EQ("NORMAL", page.m_State) << row[0];
  }
  for (const char* operation : {"OPERATION_WRITE_CREATE_SPLIT_MIRROR_BACKUP", "OPERATION_WRITE_SPLIT_ARRAY"}) {
    OperationPage page;
    page.m_Controls.push_back(Control("ATTR_NAME_UNIQUE_ID", {"a"}));
    page.m_Controls.push_back(Control("ATTR_NAME_HIDE_BACKUP_VOLUME", {"a"}));
    Adjust(operation, page);
    EXPECT_EQ("POPUP", page.m_State);
    EXPECT_TRUE(page.m_Controls[0].m_Suppressed) << operation;
    // The comparison yields the expected flag: true for the split, which presets both controls,
    // and false for the backup, which presets the drive selection but leaves the backup volume
    // question to be answered.
    EXPECT_EQ(std::string(operation) == "OPERATION_WRITE_SPLIT_ARRAY", page.m_Controls[1].m_Suppressed) << operation;
  }
}

// The one-question dialogs become pop-ups with their controls as built;
// the mode switches also hide the mode itself; the I/O bypass dialogs
// preset the accelerator and the mode.
TEST(SelectionAdjustmentsTest, PopUpsModeSwitchesAndTheIoBypassPath) {
  const char* const popUps[] = {
      "OPERATION_WRITE_CLEAR_CONFIGURATION",          "OPERATION_WRITE_CLEAR_RIS",
      "OPERATION_WRITE_DELETE_LOGICAL_DRIVE",         "OPERATION_WRITE_DELETE_ARRAY",
      "OPERATION_WRITE_ENABLE_ERASED_DRIVE",          "OPERATION_WRITE_STOP_DRIVE_ERASE",
      "OPERATION_WRITE_REENABLE_LOGICAL_DRIVE",       "OPERATION_WRITE_REMOVE_ARRAY_GAPS",
      "OPERATION_WRITE_DELETE_CACHING_ARRAY",         "OPERATION_WRITE_DELETE_CACHING_LOGICAL_DRIVE",
      "OPERATION_WRITE_SET_ENCRYPTION_LOGOUT",        "OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_REMOVE",
      "OPERATION_WRITE_SET_ENCRYPTION_CRYPTO_ERASE",  "OPERATION_WRITE_SET_BOOT_CONTROLLER",
      "OPERATION_WRITE_SET_ENCRYPTION_RESCAN_KEYS",   "OPERATION_WRITE_ALIGN_LOGICAL_DRIVES",
      "OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_VOLUMES", "OPERATION_WRITE_RECOVER_CACHE_MODULE",
  };
  const char* const modeSwitches[] = {
      "OPERATION_WRITE_ENABLE_CORVEX",     "OPERATION_WRITE_ENABLE_CORVEX_CANCEL", "OPERATION_WRITE_ENABLE_HBA",
      "OPERATION_WRITE_ENABLE_HBA_CANCEL", "OPERATION_WRITE_ENABLE_HBA_RAID",      "OPERATION_WRITE_ENABLE_HBA_RAID_CANCEL",
      "OPERATION_WRITE_ENABLE_RAID",       "OPERATION_WRITE_ENABLE_RAID_CANCEL",
  };
  // Builds a new page for each operation, since Adjust edits in place and a state left by one
  // operation would show up in the next.
  const auto page = []() {
    OperationPage built;
    // This order fixes the positions in the summary string: the HBA mode first, then the array
    // accelerator, then the acceleration mode.
    for (const char* name : {"ATTR_NAME_HBA_MODE", "ATTR_NAME_ARRAY_ACCELERATOR", "ATTR_NAME_ACCELERATION_MODE"})
      built.m_Controls.push_back(Control(name, {"a", "b"}));
    return built;
  };
  // Per control: state, preset flag.
  const auto shown = [](const OperationPage& adjusted) {
    std::string out = adjusted.m_State + ":";
    for (auto it = adjusted.m_Controls.begin(); it != adjusted.m_Controls.end(); ++it)
      out += " " + it->m_State + (it->m_Suppressed ? "+preset" : "");
    return out;
  };
  for (const char* operation : popUps) {
    OperationPage adjusted = page();
    Adjust(operation, adjusted);
    EXPECT_EQ("POPUP: NORMAL NORMAL NORMAL", shown(adjusted)) << operation;
  }
  for (const char* operation : modeSwitches) {
    OperationPage adjusted = page();
    Adjust(operation, adjusted);
    EXPECT_EQ("POPUP: HIDDEN NORMAL NORMAL", shown(adjusted)) << operation;
  }
  for (const char* operation : {"OPERATION_WRITE_DISABLE_QM_SSD_FLINTPATH", "OPERATION_WRITE_ENABLE_QM_SSD_FLINTPATH"}) {
    OperationPage adjusted = page();
    Adjust(operation, adjusted);
    // The page stays a normal one, and the two accelerator controls are preset but not hidden; the
    // HBA mode is untouched.
    EXPECT_EQ("NORMAL: NORMAL NORMAL+preset NORMAL+preset", shown(adjusted)) << operation;
  }
}

// Without a master device the caching version is not "1": a RAID control
// on the page itself, with no primary logical drive to pick, offers the
// RAID level and the write policy as one choice.
TEST(SelectionAdjustmentsTest, ACachingRaidControlOfThePageItselfIsCombinedWithItsWritePolicy) {
  OperationControl raid = Control("ATTR_NAME_RAID", {"ATTR_VALUE_RAID_1"});
  // One RAID level with two write policies must give 1 x 2 = 2 combined values, in the order of
  // the policies and with the policy named before the level.
  AddGroup(raid, "ATTR_VALUE_RAID_1",
           Control("ATTR_NAME_CACHE_WRITE_POLICY",
                   {"ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK", "ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH"}));
  OperationPage page;
  page.m_Controls.push_back(raid);
  Adjust("OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE", page);
  ASSERT_EQ(1u, page.m_Controls.size());
  EXPECT_EQ("STR_RAID_AND_CACHE_WRITE_POLICY", page.m_Controls[0].m_Name);
  // Joined with a space after each value, so the comparison checks number, order and spelling
  // together.
  std::string values;
  for (auto it = page.m_Controls[0].m_Values.begin(); it != page.m_Controls[0].m_Values.end(); ++it) values += *it + " ";
  EXPECT_EQ("ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK_WITH_ATTR_VALUE_RAID_1 "
            "ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH_WITH_ATTR_VALUE_RAID_1 ",
            values);
}

TEST(SelectionAdjustmentsTest, JoiningHidesTheArrayToJoinAndItsChoices) {
  OperationControl id = Control("ATTR_NAME_UNIQUE_ID", {"other"});
  // A control nested under the array's own value shows whether hiding reaches down into the groups
  // or stops at the top control.
  AddGroup(id, "other", Control("ATTR_NAME_SOMETHING", {"x"}));
  OperationPage page;
  page.m_Controls.push_back(id);
  page.m_Controls.push_back(Control("ATTR_NAME_EXPOSE_JOIN_VOLUME", {"x"}));
  // A control the adjustment does not know, to prove that hiding is picked by name and not applied
  // to the whole page.
  page.m_Controls.push_back(Control("ATTR_NAME_OTHER", {"x"}));
  Adjust("OPERATION_WRITE_JOIN_ARRAY", page);
  EXPECT_EQ("HIDDEN", page.m_Controls[0].m_State);
  EXPECT_EQ("HIDDEN", page.m_Controls[0].m_ChildControls[0].second[0].m_State);
  EXPECT_EQ("HIDDEN", page.m_Controls[1].m_State);
  EXPECT_EQ("NORMAL", page.m_Controls[2].m_State);
  EXPECT_EQ("NORMAL", page.m_State);
}

}  // namespace
