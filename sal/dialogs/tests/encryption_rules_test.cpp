// The notes, control adjustments and submission checks of the encryption
// dialogs on small in-memory pages: the pages a controller may well build
// (controls missing, options without their controls, empty child lists)
// where a bundled topology never leads.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "sal/dialogs/adjustment_families.h"
#include "sal/dialogs/dialog_entry_points.h"
#include "sal/dialogs/operation_notes.h"
#include "sal/dialogs/submission_check.h"
#include "sal/dialogs/tests/control_with_properties.h"
#include "sal/dialogs/tests/dialog_page_text.h"
#include "sal/dialogs/validation_families.h"
#include "sal/sal_globals.h"
#include "sal/tests/installed_test_tree.h"
#include "sal/tests/sal_test_tree.h"

namespace {

using VLKSAL::OperationControl;
using VLKSAL::OperationPage;
using VLKSAL_PRIVATE::DevicePtr;
using VLKSAL_PRIVATE::SALGlobals;
using dialog_test::Control;
using dialog_test::Pairs;

// Appends one named group of child controls to the control's list of pairs. The name is not looked
// up first, so adding the same name twice leaves two groups side by side, which
// KeyLimitsComeFromEachOptionsLastList relies on. An empty children list still adds a group, which
// is a different case from adding no group at all.
void AddGroup(OperationControl& control, const std::string& name, const std::vector<OperationControl>& children) {
  Common::vector<OperationControl> list;
  for (const OperationControl& child : children) list.push_back(child);
  control.m_ChildControls.push_back(Common::pair<std::string, Common::vector<OperationControl> >(name, list));
}

// The controls are copied into the page, so a test can go on changing its own control and build a
// second page from it without touching the first. To change a control already on a page, go
// through page.m_Controls.
OperationPage Page(const std::vector<OperationControl>& controls) {
  OperationPage page;
  for (const OperationControl& control : controls) page.m_Controls.push_back(control);
  return page;
}

// "LEVEL:text text" a line.
std::string Text(const Common::vector<VLKSAL::OperationMessage>& messages) {
  return dialog_test::MessagesText(messages, " ");
}

// Supplies the device tree through its base class. The tests below use its controller and root,
// hang further devices under them, and set attributes on them to steer the rules.
class EncryptionRulesTest : public SalTest::InstalledTreeTest {
 protected:
  // Builds the notes with an empty capability pointer and flattens them to text, so a test
  // compares levels, ids, parameters and order in one string. Without a third argument the target
  // is a null device pointer, and several tests depend on that to run a rule with no device at
  // all.
  std::string Notes(const char* operation, const OperationPage& page, const DevicePtr& target = DevicePtr()) {
    return Text(VLKSAL_PRIVATE::BuildOperationNotes(operation, target, page, Common::shared_ptr<Core::Capability>()));
  }
  // Tests call this repeatedly for one name on the same device and expect the later value to
  // count, as with the officer attribute that goes from TRUE to FALSE.
  void Set(const DevicePtr& device, const char* name, const char* value) {
    device->SetAttribute(Core::Attribute(name, value));
  }
};

// The part of the password note that follows its limits. It begins with a space because it is
// glued straight onto the parameters, as in "..._PASSWORD_1|8|16" plus this, and its newline
// closes the message, so a following message can be appended directly.
const char kRules[] =
    " HTML_BEGIN_UL STR_NOTE_SET_ENCRYPTION_PASSWORD_2 STR_NOTE_SET_ENCRYPTION_PASSWORD_3 "
    "STR_NOTE_SET_ENCRYPTION_PASSWORD_4 STR_NOTE_SET_ENCRYPTION_PASSWORD_5 HTML_END_UL\n";

// A control a rule reads that the page lacks reads as empty: its place in
// the template stays empty, nothing is dereferenced.
TEST_F(EncryptionRulesTest, MissingControlsLeaveTheirPlacesEmpty) {
  // Limits 8 and 16 must come out as "|8|16". The same control is used directly on a page and one
  // level down, so the two cases differ only in where it sits.
  const OperationControl password = Control("ATTR_NAME_NEW_PASSWORD", {{"MINIMUM_VALUE", "8"}, {"MAXIMUM_VALUE", "16"}});
  OperationControl nested = Control("ATTR_NAME_ENCRYPTION_SETUP_TYPE");
  // The password control is now reachable only through a child group. The recover-password case
  // expects "||" for this page, which shows that its rule does not descend into groups.
  AddGroup(nested, "x", {password});
  struct Case {
    const char* operation;
    OperationPage page;
    // A std::string and not a char pointer, because several expected texts are joined with kRules
    // at run time.
    std::string notes;
  } cases[] = {
      {"OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS", Page({password}), "NOTE:STR_NOTE_SET_ENCRYPTION_PASSWORD_1|8|16" + std::string(kRules)},
      {"OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS_USER", Page({}), "NOTE:STR_NOTE_SET_ENCRYPTION_PASSWORD_1||" + std::string(kRules)},
      // The password operations read the page's own controls only.
      {"OPERATION_WRITE_SET_ENCRYPTION_RECOVER_PASSWORD", Page({nested}),
       "NOTE:STR_NOTE_SET_ENCRYPTION_PASSWORD_1||" + std::string(kRules)},
      {"OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD", Page({}),
       "WARNING:STR_NOTE_SET_BOOT_PASSWORD\nNOTE:STR_NOTE_SET_CONTROLLER_PASSWORD||\n"},
      {"OPERATION_WRITE_SET_ENCRYPTION_KEK", Page({}), "NOTE:STR_NOTE_SET_ENCRYPTION_KEK||\nNOTE:STR_NOTE_SET_ENCRYPTION_KEK_RECORD\n"},
      {"OPERATION_WRITE_SET_ENCRYPTION_KEK", Page({Control("ATTR_NAME_KEK_NAME", {{"MINIMUM_VALUE", "1"}, {"MAXIMUM_VALUE", "32"}})}),
       "NOTE:STR_NOTE_SET_ENCRYPTION_KEK|1|32\nNOTE:STR_NOTE_SET_ENCRYPTION_KEK_RECORD\n"},
      {"OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_NAME", Page({}), ""},
      {"OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_MANAGER", Page({}), ""},
      {"OPERATION_WRITE_SET_ENCRYPTION_RETURN_TO_FACTORY_MODE", Page({Control("ATTR_NAME_KEK_NAME")}),
       "WARNING:STR_NOTE_RETURN_TO_FACTORY_MODE\n"},
      {"OPERATION_WRITE_SET_ENCRYPTION_RETURN_TO_FACTORY_MODE", Page({nested}),
       "WARNING:STR_NOTE_RETURN_TO_FACTORY_MODE_NO_ENCRYPTED_LUN\n"},
      {"OPERATION_WRITE_SET_ENCRYPTION_MODE_ENABLE_ENCRYPTION", Page({Control("ATTR_NAME_ENCRYPTION_ENABLED")}),
       "WARNING:STR_NOTE_ENCRYPTION_ENABLE_ENCRYPTION\nCONFIRMNOTE:STR_NOTE_ENCRYPTION_ENABLE_ENCRYPTION_CONFIRM\n"},
  };
  // The factory-mode rows differ by page alone, as the target is the same controller for each: a
  // page with ATTR_NAME_KEK_NAME gets the plain warning, and one without it gets the
  // NO_ENCRYPTED_LUN warning. The operation name in the failure text is shared by some rows, so
  // compare the expected notes to tell those apart.
  for (const Case& c : cases) EXPECT_EQ(c.notes, Notes(c.operation, c.page, controller)) << c.operation;
}

// Each option's limits come from the first control of the last list under
// that option's name; an empty list or none gives empty limits.
TEST_F(EncryptionRulesTest, KeyLimitsComeFromEachOptionsLastList) {
  // The two controls share a name and differ only in limits, 1 to 8 against 4 to 64, so the
  // numbers in a note tell which of them was read.
  const OperationControl shortName = Control("ATTR_NAME_KEK_NAME", {{"MINIMUM_VALUE", "1"}, {"MAXIMUM_VALUE", "8"}});
  const OperationControl longName = Control("ATTR_NAME_KEK_NAME", {{"MINIMUM_VALUE", "4"}, {"MAXIMUM_VALUE", "64"}});
  OperationControl both = Control("ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED");
  AddGroup(both, "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE", {shortName});
  AddGroup(both, "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE", {longName});
  // A second group for TRUE, with the long control first. Reading the first TRUE group would give
  // 1|8, and so would reading the last control of this one; only the first control of the last
  // group gives 4|64.
  AddGroup(both, "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE", {longName, shortName});
  OperationControl emptyLists = Control("ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED");
  // TRUE has a group without controls and FALSE has no group. Both must end as empty limits, which
  // makes the four bars in a row in the expected text below.
  AddGroup(emptyLists, "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE", {});
  const char kHead[] = "NOTE:STR_NOTE_SET_ENCRYPTION_ONE_BUTTON\nNOTE:STR_NOTE_SET_ENCRYPTION_REMOTE_MANAGEMENT_MODE\n";
  const char kRecord[] = "NOTE:STR_NOTE_SET_ENCRYPTION_KEK_RECORD\n";
  // The first pair of numbers belongs to TRUE and the second to FALSE. TRUE takes its last group,
  // {long, short}, and so 4|64; FALSE has the single group {long}, and so 4|64 too.
  EXPECT_EQ(kHead + std::string("NOTE:STR_NOTE_SET_ENCRYPTION_KEK_BOTH_MODE|4|64|4|64\n") + kRecord,
            Notes("OPERATION_WRITE_SET_ENCRYPTION_MODE", Page({both})));
  EXPECT_EQ(kHead + std::string("NOTE:STR_NOTE_SET_ENCRYPTION_KEK_BOTH_MODE||||\n") + kRecord,
            Notes("OPERATION_WRITE_SET_ENCRYPTION_MODE", Page({emptyLists})));
  // With no standalone-mode control on the page, the limits note and the record note are both left
  // out. That differs from a control with empty lists, which keeps both notes and blanks the
  // limits.
  EXPECT_EQ(kHead, Notes("OPERATION_WRITE_SET_ENCRYPTION_MODE", Page({})));

  // The key manager names the limits of the mode it changes to.
  OperationControl local = both;
  // The current value TRUE makes FALSE the mode being changed to, so the remote management note
  // comes first and the limits are those of the FALSE group. The control in emptyLists has no
  // current value, and its expected text below has no remote note.
  local.AddProperty("CURRENT_VALUE", "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE");
  EXPECT_EQ("NOTE:STR_NOTE_SET_ENCRYPTION_REMOTE_MANAGEMENT_MODE\nNOTE:STR_NOTE_SET_ENCRYPTION_KEK|4|64\n" + std::string(kRecord),
            Notes("OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_MANAGER", Page({local})));
  EXPECT_EQ("NOTE:STR_NOTE_SET_ENCRYPTION_KEK||\n" + std::string(kRecord),
            Notes("OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_MANAGER", Page({emptyLists})));

  // Enabling reads the first control of the first list, whatever its
  // name; an empty first list adds no key notes.
  OperationControl enabled = Control("ATTR_NAME_ENCRYPTION_ENABLED");
  // The empty group has to be added first, since position decides here. The group named "other"
  // holds a usable control but stands second, so its limits 1 and 8 must not show up in the first
  // expectation.
  AddGroup(enabled, "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE", {});
  AddGroup(enabled, "other", {shortName});
  EXPECT_EQ("WARNING:STR_NOTE_ENCRYPTION_ENABLE_ENCRYPTION\nCONFIRMNOTE:STR_NOTE_ENCRYPTION_ENABLE_ENCRYPTION_CONFIRM\n",
            Notes("OPERATION_WRITE_SET_ENCRYPTION_MODE_ENABLE_ENCRYPTION", Page({enabled})));
  // Fills the first group in place. The earlier page held its own copy, so only the page built
  // below sees the control; its 1|8 note and the record note land between the warning and the
  // confirmation.
  enabled.m_ChildControls[0].second.push_back(shortName);
  EXPECT_EQ("WARNING:STR_NOTE_ENCRYPTION_ENABLE_ENCRYPTION\nNOTE:STR_NOTE_SET_ENCRYPTION_KEK|1|8\n" + std::string(kRecord) +
                "CONFIRMNOTE:STR_NOTE_ENCRYPTION_ENABLE_ENCRYPTION_CONFIRM\n",
            Notes("OPERATION_WRITE_SET_ENCRYPTION_MODE_ENABLE_ENCRYPTION", Page({enabled})));
}

// Runs the rules on an empty page, so only device attributes can choose the row. The volume count
// accepts a leading blank and plus sign: " +3" counts as volumes to unlock. The value 65536, one
// past the largest 16-bit number, and the text "none" both take the no-volumes row.
TEST_F(EncryptionRulesTest, DeviceConditionsPickTheirRows) {
  // Serves as the target of the rekey case and of the drive-options checks after the loop. It gets
  // no attributes from the table.
  const DevicePtr drive = SalTest::Add(controller, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "d");
  struct Case {
    const char* operation;
    // Name and value pairs put on the case's own target before the notes are built. An empty list
    // checks the row chosen when the attribute is absent.
    Pairs attributes;
    const char* notes;
  } cases[] = {
      {"OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_VOLUMES", {{"ATTR_NAME_ENCRYPTED_DATA_LOGICAL_DRIVE_COUNT", " +3"}},
       "NOTE:STR_NOTE_SET_ENCRYPTION_UNLOCK_VOLUMES\n"},
      {"OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_VOLUMES", {{"ATTR_NAME_ENCRYPTED_DATA_LOGICAL_DRIVE_COUNT", "65536"}},
       "NOTE:STR_NOTE_SET_ENCRYPTION_UNLOCK_VOLUMES_NO_VOLUMES\n"},
      {"OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_VOLUMES", {{"ATTR_NAME_ENCRYPTED_DATA_LOGICAL_DRIVE_COUNT", "none"}},
       "NOTE:STR_NOTE_SET_ENCRYPTION_UNLOCK_VOLUMES_NO_VOLUMES\n"},
      {"OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_REMOVE",
       {{"ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED", "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE"}},
       "CONFIRMCRITICAL:STR_NOTE_SET_ENCRYPTION_BOOT_PASSWORD_REMOVE_LOCKED\n"
       "CONFIRMNOTE:STR_CONFIRMATION_SET_ENCRYPTION_BOOT_PASSWORD_REMOVE\n"},
      {"OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_REMOVE", {},
       "CONFIRM:STR_NOTE_SET_ENCRYPTION_BOOT_PASSWORD_REMOVE\nCONFIRMNOTE:STR_CONFIRMATION_SET_ENCRYPTION_BOOT_PASSWORD_REMOVE\n"},
      {"OPERATION_WRITE_SET_ENCRYPTION_LOCAL_KEK_CACHE",
       {{"ATTR_NAME_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT", "ATTR_VALUE_ENCRYPTION_LOCAL_KEY_CACHE_PERSISTENT_TRUE"}},
       "NOTE:STR_NOTE_SET_ENCRYPTION_LOCAL_KEK_CACHE1\n"},
      {"OPERATION_WRITE_SET_ENCRYPTION_LOCAL_KEK_CACHE", {}, "NOTE:STR_NOTE_SET_ENCRYPTION_LOCAL_KEK_CACHE2\n"},
      // Drive options read the master controller, not the drive.
      {"OPERATION_WRITE_SET_ENCRYPTION_DRIVE_OPTIONS",
       {{"ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE"}},
       "NOTE:STR_NOTE_SET_ENCRYPTION_DRIVE_OPTIONS\nNOTE:STR_NOTE_SET_ENCRYPTION_DRIVE_OPTIONS_LOCAL\n"},
      {"OPERATION_WRITE_SET_ENCRYPTION_REKEY", {}, "NOTE:STR_NOTE_SET_ENCRYPTION_REKEY_LUN\n"},
  };
  // Numbers the targets so that each has a name of its own.
  int n = 0;
  for (const Case& c : cases) {
    // A fresh controller for each case keeps one case's attributes from reaching the next. The
    // increment happens here, so the failure text below shows a number one higher than the
    // target's name: the first case uses t0 and prints 1.
    const DevicePtr target = SalTest::Add(root, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "t" + std::to_string(n++));
    for (const auto& a : c.attributes) target->SetAttribute(Core::Attribute(a.first, a.second));
    // The operation is wrapped in std::string so that the text is compared and not two char
    // pointers. Only the rekey case is sent to the drive. The drive-options case is sent to a
    // target whose attribute says FALSE and still expects the local row, since that target is not
    // the device the rule reads.
    EXPECT_EQ(c.notes, Notes(c.operation, Page({}), c.operation == std::string("OPERATION_WRITE_SET_ENCRYPTION_REKEY") ? drive
                                                                                                                    : target))
        << c.operation << " " << n;
  }
  // Without a master controller the drive options take the local row.
  SALGlobals.m_deviceManager.m_masterDevice = DevicePtr();
  // The master pointer was emptied on the line before, so the rule must cope with a null master
  // and fall back to the local row.
  EXPECT_EQ("NOTE:STR_NOTE_SET_ENCRYPTION_DRIVE_OPTIONS\nNOTE:STR_NOTE_SET_ENCRYPTION_DRIVE_OPTIONS_LOCAL\n",
            Notes("OPERATION_WRITE_SET_ENCRYPTION_DRIVE_OPTIONS", Page({}), drive));
  // Set on the controller while the master pointer is still empty. The remote row needs both this
  // FALSE value and the controller in place as master.
  Set(controller, "ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE");
  // The master device is global state shared by the code under test, so a null left here would
  // stay in force after this check. Putting the controller in also makes the next expectation
  // possible: the target is the same drive as before, yet the row turns from LOCAL to REMOTE.
  SALGlobals.m_deviceManager.m_masterDevice = controller;
  EXPECT_EQ("NOTE:STR_NOTE_SET_ENCRYPTION_DRIVE_OPTIONS\nNOTE:STR_NOTE_SET_ENCRYPTION_DRIVE_OPTIONS_REMOTE\n",
            Notes("OPERATION_WRITE_SET_ENCRYPTION_DRIVE_OPTIONS", Page({}), drive));
}

// The one-step set-up gives the password rules only while the crypto
// officer has no password, from a password control at any depth; a
// control without limits leaves a lone "|"; the fixed set-up rules keep
// the levels they have though their text ids begin otherwise.
TEST_F(EncryptionRulesTest, SetUpPasswordRulesAndFixedSetUpLevels) {
  const char kOfficer[] = "ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET";
  OperationControl mode = Control("ATTR_NAME_ENCRYPTION_SETUP_TYPE");
  // The password control sits inside a group of the set-up type control, and the one-step set-up
  // must find it there, unlike the plain password operations, which read the top level only.
  AddGroup(mode, "x", {Control("ATTR_NAME_NEW_PASSWORD", {{"MINIMUM_VALUE", "8"}, {"MAXIMUM_VALUE", "32"}})});
  const OperationPage nested = Page({mode});
  const std::string kHead = "NOTE:STR_NOTE_SET_ENCRYPTION_ONE_BUTTON\n";
  const std::string kRemote = "NOTE:STR_NOTE_SET_ENCRYPTION_REMOTE_MANAGEMENT_MODE\n";
  const char kMode[] = "OPERATION_WRITE_SET_ENCRYPTION_MODE";
  // The officer attribute has not been set by this test yet. An absent attribute gives no password
  // rules, just as TRUE does below; only an explicit FALSE brings them in.
  EXPECT_EQ(kHead + kRemote, Notes(kMode, nested, controller));
  Set(controller, kOfficer, "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_TRUE");
  EXPECT_EQ(kHead + kRemote, Notes(kMode, nested, controller));
  Set(controller, kOfficer, "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_FALSE");
  // The password note goes between the one-button note and the remote note, with the nested
  // control's limits: "|8|32".
  EXPECT_EQ(kHead + "NOTE:STR_NOTE_SET_ENCRYPTION_PASSWORD_1|8|32" + kRules + kRemote, Notes(kMode, nested, controller));
  // The attribute is still FALSE, but the page has no password control, so the whole note is
  // dropped. The password operations behave differently: on an empty page they keep the note with
  // blank limits.
  EXPECT_EQ(kHead + kRemote, Notes(kMode, Page({}), controller));

  // The control is present but has no MINIMUM_VALUE or MAXIMUM_VALUE, and it must read the same as
  // a missing control, giving "||".
  const OperationPage bare = Page({Control("ATTR_NAME_NEW_PASSWORD")});
  EXPECT_EQ("NOTE:STR_NOTE_SET_ENCRYPTION_PASSWORD_1||" + std::string(kRules),
            Notes("OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS_CRYPTO", bare, controller));
  EXPECT_EQ("WARNING:STR_NOTE_SET_BOOT_PASSWORD\nNOTE:STR_NOTE_SET_CONTROLLER_PASSWORD||\n",
            Notes("OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD", bare, controller));
  // An explicit FALSE has to take the same row as an absent attribute, which the empty attribute
  // list in DeviceConditionsPickTheirRows covers. Only TRUE gives the critical LOCKED text.
  Set(controller, "ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED", "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_FALSE");
  EXPECT_EQ("CONFIRM:STR_NOTE_SET_ENCRYPTION_BOOT_PASSWORD_REMOVE\nCONFIRMNOTE:STR_CONFIRMATION_SET_ENCRYPTION_BOOT_PASSWORD_REMOVE\n",
            Notes("OPERATION_WRITE_SET_ENCRYPTION_BOOT_PASSWORD_REMOVE", Page({}), controller));

  // Pairs of an operation and its full expected text, including the order of the messages. An
  // empty page is enough, because these notes take nothing from controls.
  const char* const fixed[][2] = {
      {"OPERATION_WRITE_SET_ENCRYPTION_LOGOUT", "CONFIRMNOTE:STR_WARNING_ENCRYPTION_LOGOUT_QUESTION\n"},
      {"OPERATION_WRITE_SET_ENCRYPTION_RECOVERY_PARAMS",
       "NOTE:STR_NOTE_SET_ENCRYPTION_RECOVERY_PARAMS_QUESTION\nNOTE:STR_NOTE_SET_ENCRYPTION_RECOVERY_PARAMS_ANSWER\n"},
      {"OPERATION_WRITE_SET_ENCRYPTION_LOCK_FIRMWARE",
       "NOTE:STR_NOTE_ENCRYPTION_LOCK_FIRMWARE\nCONFIRMNOTE:STR_CONFIRM_ENCRYPTION_LOCK_FIRMWARE\n"},
      {"OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_FIRMWARE",
       "WARNING:STR_NOTE_ENCRYPTION_UNLOCK_FIRMWARE\nCONFIRMNOTE:STR_CONFIRM_ENCRYPTION_UNLOCK_FIRMWARE\n"},
      {"OPERATION_WRITE_SET_ENCRYPTION_SUSPEND_BOOT_PASSWORD",
       "NOTE:STR_NOTE_ENCRYPTION_SUSPENDED_BOOT_PASSWORD\nCONFIRMNOTE:STR_CONFIRM_ENCRYPTION_SUSPENDED_BOOT_PASSWORD\n"},
      {"OPERATION_WRITE_SET_ENCRYPTION_RESUME_BOOT_PASSWORD", "CONFIRMNOTE:STR_NOTE_ENCRYPTION_RESUME_BOOT_PASSWORD\n"},
      {"OPERATION_WRITE_SET_ENCRYPTION_ENABLE_CONTROLLER_PASSWORD_SKIP",
       "NOTE:STR_NOTE_SET_ENCRYPTION_ENABLE_CONTROLLER_PASSWORD_SKIP\n"
       "CONFIRMNOTE:STR_CONFIRM_ENCRYPTION_ENABLE_CONTROLLER_PASSWORD_SKIP\n"},
      {"OPERATION_WRITE_SET_ENCRYPTION_DISABLE_CONTROLLER_PASSWORD_SKIP",
       "NOTE:STR_NOTE_SET_ENCRYPTION_DISABLE_CONTROLLER_PASSWORD_SKIP\n"
       "CONFIRMNOTE:STR_CONFIRM_ENCRYPTION_DISABLE_CONTROLLER_PASSWORD_SKIP\n"},
  };
  for (const auto& row : fixed) EXPECT_EQ(row[1], Notes(row[0], Page({}), controller)) << row[0];
}

// Both rekey names test the target's type alone; the fixed rules keep
// their levels where the text id's prefix names another, and a count of 0
// is no volume to unlock.
TEST_F(EncryptionRulesTest, RekeyTargetsAndFixedRuleLevels) {
  const DevicePtr drive = SalTest::Add(controller, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "d");
  const DevicePtr untyped = SalTest::Add(controller, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "u");
  // The device is added as an array controller and then loses its type attribute, so it stands for
  // a device whose type cannot be read. Such a target is treated like a drive, not like a
  // controller.
  untyped->RemoveAttribute("ATTR_NAME_TYPE");
  // Both operation names must give the same four answers. The CONTROLLER in the second name has no
  // effect: with a drive as target it still gives the LUN note.
  for (const char* rekey : {"OPERATION_WRITE_SET_ENCRYPTION_REKEY", "OPERATION_WRITE_SET_ENCRYPTION_REKEY_CONTROLLER"}) {
    EXPECT_EQ("NOTE:STR_NOTE_SET_ENCRYPTION_REKEY_CONTROLLER\n", Notes(rekey, Page({}), controller)) << rekey;
    EXPECT_EQ("NOTE:STR_NOTE_SET_ENCRYPTION_REKEY_LUN\n", Notes(rekey, Page({}), drive)) << rekey;
    EXPECT_EQ("NOTE:STR_NOTE_SET_ENCRYPTION_REKEY_LUN\n", Notes(rekey, Page({}), untyped)) << rekey;
    // The target is left out, so the rule gets a null device pointer and must take the LUN row
    // without reading from it.
    EXPECT_EQ("NOTE:STR_NOTE_SET_ENCRYPTION_REKEY_LUN\n", Notes(rekey, Page({}))) << rekey;
  }
  const char* const fixed[][2] = {
      {"OPERATION_WRITE_SET_ENCRYPTION_RESCAN_KEYS", "NOTE:STR_NOTE_SET_ENCRYPTION_RESCAN_KEYS\n"},
      {"OPERATION_WRITE_SET_ENCRYPTION_CRYPTO_ERASE",
       "CONFIRMCRITICAL:STR_WARNING_ENCRYPTION_CRYPTO_ERASE\nCONFIRMNOTE:STR_WARNING_ENCRYPTION_CRYPTO_ERASE_QUESTION\n"},
      {"OPERATION_WRITE_SET_ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT", "NOTE:STR_NOTE_ENCRYPTION_FOREIGN_LOCAL_KEY_IMPORT\n"},
      {"OPERATION_WRITE_SET_ENCRYPTION_MODE_DISABLE_ENCRYPTION",
       "WARNING:STR_NOTE_ENCRYPTION_DISABLE_ENCRYPTION_EXISTING_VOLUMES\nWARNING:STR_NOTE_ENCRYPTION_DISABLE_ENCRYPTION_NEW_VOLUMES\n"
       "CONFIRMNOTE:STR_CONFIRMATION_ENCRYPTION_DISABLE_ENCRYPTION\n"},
      {"OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS_ALLOW",
       "NOTE:STR_NOTE_ENCRYPTION_MIXED_VOLS_ALLOW\nCONFIRMNOTE:STR_CONFIRMATION_ENCRYPTION_MIXED_VOLS_ALLOW\n"},
      {"OPERATION_WRITE_SET_ENCRYPTION_MODE_MIXED_VOLS_DISALLOW",
       "NOTE:STR_NOTE_ENCRYPTION_MIXED_VOLS_DISALLOW\nCONFIRMNOTE:STR_CONFIRMATION_ENCRYPTION_MIXED_VOLS_DISALLOW\n"},
      {"OPERATION_WRITE_SET_ENCRYPTION_ENCODE", "NOTE:STR_NOTE_SET_ENCRYPTION_ENCODE\n"},
      {"OPERATION_WRITE_SET_ENCRYPTION_VOLATILE_KEY_ACTION", "NOTE:STR_NOTE_SET_ENCRYPTION_VOLATILE_KEY_ACTION\n"},
  };
  // These rows run against the drive, while the fixed rows of the test above run against the
  // controller.
  for (const auto& row : fixed) EXPECT_EQ(row[1], Notes(row[0], Page({}), drive)) << row[0];
  // Covers a count that parses well but is zero. The drive in the last check has no count
  // attribute at all and must take the same no-volumes row, even though it hangs under the
  // controller.
  Set(controller, "ATTR_NAME_ENCRYPTED_DATA_LOGICAL_DRIVE_COUNT", "0");
  EXPECT_EQ("NOTE:STR_NOTE_SET_ENCRYPTION_UNLOCK_VOLUMES_NO_VOLUMES\n",
            Notes("OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_VOLUMES", Page({}), controller));
  EXPECT_EQ("NOTE:STR_NOTE_SET_ENCRYPTION_UNLOCK_VOLUMES_NO_VOLUMES\n",
            Notes("OPERATION_WRITE_SET_ENCRYPTION_UNLOCK_VOLUMES", Page({}), drive));
}

// Flattens a control to one line: name'label', then "!" if suppressed, then current value@index,
// the values in brackets, and each group as <name:children>. Properties that are not set print as
// nothing, so a control without a current value shows " @ ". Children appear by name only and one
// level deep; a change to a child's own values would not show.
std::string ControlText(const OperationControl& c) {
  std::string out = c.m_Name + "'" + c.m_Label + "'" + (c.m_Suppressed ? "!" : "") + " " + c.GetCurrentValue() + "@" +
                    c.GetProperty("CURRENT_VALUE_INDEX") + " [";
  // The comma follows each value instead of separating them, so an empty list prints "[]" and a
  // list with one empty value prints "[,]".
  for (auto v = c.m_Values.begin(); v != c.m_Values.end(); ++v) out += *v + ",";
  out += "]";
  for (auto g = c.m_ChildControls.begin(); g != c.m_ChildControls.end(); ++g) {
    out += " <" + g->first + ":";
    for (auto k = g->second.begin(); k != g->second.end(); ++k) out += k->m_Name + ",";
    out += ">";
  }
  return out;
}

// Builds a control with a value list and a current value. The index is "0" whatever the current
// value is, so a control starting on its second value has an index that does not match; a test can
// then see whether an adjustment wrote the index anew or left the control alone.
OperationControl Choice(const std::string& name, const char* current, const std::vector<std::string>& values) {
  OperationControl control = Control(name, {{"CURRENT_VALUE", current}, {"CURRENT_VALUE_INDEX", "0"}});
  for (const std::string& v : values) control.m_Values.push_back(v);
  return control;
}

// The set-up's two settings become one three-way choice that starts at
// the controller's state; one group of further controls serves both
// enabled choices.
TEST_F(EncryptionRulesTest, TheSetUpMergesEncryptionAndPlaintextIntoOneChoice) {
  const std::vector<std::string> onOff = {"ATTR_VALUE_ENCRYPTION_ENABLED_TRUE", "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE"};
  const std::vector<std::string> mixedOnOff = {"ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE",
                                               "ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_FALSE"};
  // The order of the three values fixes the indexes expected below: with plaintext is 0, without
  // plaintext is 1, disabled is 2.
  const char* const kThree = " [STR_ENCRYPTION_ENABLED_WITH_PLAINTEXT,STR_ENCRYPTION_ENABLED_WITHOUT_PLAINTEXT,STR_ENCRYPTION_DISABLED,]";
  struct Case {
    const char* enabled;
    // Matters only while encryption is on. The last case has this at TRUE with encryption off and
    // still expects STR_ENCRYPTION_DISABLED at index 2.
    const char* mixed;
    // How many child groups the encryption control starts with: 0 for none, 1 for a TRUE group
    // only, 2 for a TRUE and an empty FALSE group. A single group is repeated under both enabled
    // choices; two groups keep their original names and contents.
    int groups;
    std::string control;
  } cases[] = {
      {"ATTR_VALUE_ENCRYPTION_ENABLED_TRUE", "ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE", 1,
       "ATTR_NAME_ENCRYPTION_ENABLED'' STR_ENCRYPTION_ENABLED_WITH_PLAINTEXT@0" + std::string(kThree) +
           " <STR_ENCRYPTION_ENABLED_WITH_PLAINTEXT:ATTR_NAME_KEK_NAME,> <STR_ENCRYPTION_ENABLED_WITHOUT_PLAINTEXT:ATTR_NAME_KEK_NAME,>"},
      {"ATTR_VALUE_ENCRYPTION_ENABLED_TRUE", "ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_FALSE", 0,
       "ATTR_NAME_ENCRYPTION_ENABLED'' STR_ENCRYPTION_ENABLED_WITHOUT_PLAINTEXT@1" + std::string(kThree)},
      {"ATTR_VALUE_ENCRYPTION_ENABLED_FALSE", "ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE", 2,
       "ATTR_NAME_ENCRYPTION_ENABLED'' STR_ENCRYPTION_DISABLED@2" + std::string(kThree) +
           " <ATTR_VALUE_ENCRYPTION_ENABLED_TRUE:ATTR_NAME_KEK_NAME,> <ATTR_VALUE_ENCRYPTION_ENABLED_FALSE:>"},
  };
  for (const Case& c : cases) {
    OperationControl enabled = Choice("ATTR_NAME_ENCRYPTION_ENABLED", c.enabled, onOff);
    if (c.groups > 0) AddGroup(enabled, "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE", {Control("ATTR_NAME_KEK_NAME")});
    // Adds a group with no controls on purpose. The second group's mere presence, not its
    // contents, is what stops the first from being spread over the new choices.
    if (c.groups > 1) AddGroup(enabled, "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE", {});
    OperationControl type = Control("ATTR_NAME_ENCRYPTION_SETUP_TYPE");
    // Both settings are placed inside the manual set-up group, with the plaintext setting ahead of
    // the encryption setting, so the merge has to find them below the top level and cannot depend
    // on encryption coming first.
    AddGroup(type, "ATTR_VALUE_ENCRYPTION_SETUP_TYPE_MANUAL",
             {Choice("ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED", c.mixed, mixedOnOff), enabled});
    OperationPage page = Page({type});
    // Adjusts the page in place, so the results are read back from the page and not from the local
    // controls, which were copied into it.
    VLKSAL_PRIVATE::EncryptionAdjustments("OPERATION_WRITE_SET_ENCRYPTION_MODE", page, controller);
    EXPECT_EQ(c.control, ControlText(*page.FindControl("ATTR_NAME_ENCRYPTION_ENABLED", true))) << c.enabled << c.mixed;
    // The merged-away setting is only marked as suppressed. It stays on the page and can still be
    // found.
    EXPECT_TRUE(page.FindControl("ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED", true)->m_Suppressed);
  }
  // Without the plaintext setting there is nothing to merge.
  OperationPage alone = Page({Choice("ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE", onOff)});
  VLKSAL_PRIVATE::EncryptionAdjustments("OPERATION_WRITE_SET_ENCRYPTION_MODE", alone, controller);
  EXPECT_EQ("ATTR_NAME_ENCRYPTION_ENABLED'' ATTR_VALUE_ENCRYPTION_ENABLED_TRUE@0 "
            "[ATTR_VALUE_ENCRYPTION_ENABLED_TRUE,ATTR_VALUE_ENCRYPTION_ENABLED_FALSE,]",
            ControlText(alone.m_Controls[0]));
}

TEST_F(EncryptionRulesTest, ChoicesNarrowToWhatTheOperationChangesTo) {
  OperationControl grouped = Choice("ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE",
                                    {"ATTR_VALUE_ENCRYPTION_ENABLED_TRUE", "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE"});
  // Copied before the group is added, so this one keeps no children. The two controls are
  // otherwise equal, and the presence of a group alone decides between a pop-up and a normal page.
  const OperationControl plain = grouped;
  AddGroup(grouped, "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE", {Control("ATTR_NAME_KEK_NAME")});
  const std::vector<std::string> roles = {"ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_CRYPTO", "ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_USER"};
  const std::vector<std::string> modes = {"ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE",
                                          "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE"};
  struct Case {
    const char* operation;
    OperationControl control;
    // The page's expected state. Enabling encryption with nothing further to ask turns the page
    // into a pop-up and suppresses the control, leaving its value FALSE@0 and both choices
    // untouched. With a child group the page stays NORMAL and the choice narrows to TRUE.
    const char* state;
    // The expected ControlText. In the user password row the control starts on CRYPTO and must end
    // on USER at index 0, because the narrowed list holds that one value. The key manager row
    // turns FALSE into TRUE in the same way and also gains a label.
    std::string text;
  } cases[] = {
      {"OPERATION_WRITE_SET_ENCRYPTION_MODE_ENABLE_ENCRYPTION", plain, "POPUP",
       "ATTR_NAME_ENCRYPTION_ENABLED''! ATTR_VALUE_ENCRYPTION_ENABLED_FALSE@0 "
       "[ATTR_VALUE_ENCRYPTION_ENABLED_TRUE,ATTR_VALUE_ENCRYPTION_ENABLED_FALSE,]"},
      {"OPERATION_WRITE_SET_ENCRYPTION_MODE_ENABLE_ENCRYPTION", grouped, "NORMAL",
       "ATTR_NAME_ENCRYPTION_ENABLED'' ATTR_VALUE_ENCRYPTION_ENABLED_TRUE@0 [ATTR_VALUE_ENCRYPTION_ENABLED_TRUE,] "
       "<ATTR_VALUE_ENCRYPTION_ENABLED_TRUE:ATTR_NAME_KEK_NAME,>"},
      {"OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS_CRYPTO",
       Choice("ATTR_NAME_ENCRYPTION_ROLE_TO_CHANGE", "ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_CRYPTO", roles), "NORMAL",
       "ATTR_NAME_ENCRYPTION_ROLE_TO_CHANGE'' ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_CRYPTO@0 [ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_CRYPTO,]"},
      {"OPERATION_WRITE_SET_ENCRYPTION_PASSWORDS_USER",
       Choice("ATTR_NAME_ENCRYPTION_ROLE_TO_CHANGE", "ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_CRYPTO", roles), "NORMAL",
       "ATTR_NAME_ENCRYPTION_ROLE_TO_CHANGE'' ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_USER@0 [ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_USER,]"},
      {"OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_MANAGER",
       Choice("ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE", modes), "NORMAL",
       "ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED'STR_CHANGE_KEY_MANAGEMENT_MODE_TO' "
       "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE@0 [ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE,]"},
      // A default of its own is left as the controller gave it.
      {"OPERATION_WRITE_SET_ENCRYPTION_VOLATILE_KEY_ACTION", [] {
         // Built by hand because Choice would set CURRENT_VALUE, and this case needs a control
         // with only a default. ControlText does not print the default, so the expected " @ "
         // shows that no current value or index was added.
         OperationControl action = Control("ATTR_NAME_VOLATILE_KEY_ACTION", {{"DEFAULT_VALUE", "B"}});
         action.m_Values.push_back("A");
         action.m_Values.push_back("B");
         return action;
       }(),
       "NORMAL", "ATTR_NAME_VOLATILE_KEY_ACTION'' @ [A,B,]"},
  };
  for (const Case& c : cases) {
    OperationPage page = Page({c.control});
    VLKSAL_PRIVATE::EncryptionAdjustments(c.operation, page, controller);
    EXPECT_EQ(c.state, page.m_State) << c.operation;
    EXPECT_EQ(c.text, ControlText(page.m_Controls[0])) << c.operation;
  }
  // The volatile-key action without a default gets its first choice.
  OperationPage action = Page({Control("ATTR_NAME_VOLATILE_KEY_ACTION")});
  // The value goes onto the page's own copy of the control. With no default and no current value,
  // the adjustment has to write both the value and the index 0.
  action.m_Controls[0].m_Values.push_back("ATTR_VALUE_VOLATILE_KEY_ACTION_KEEP");
  VLKSAL_PRIVATE::EncryptionAdjustments("OPERATION_WRITE_SET_ENCRYPTION_VOLATILE_KEY_ACTION", action, controller);
  EXPECT_EQ("ATTR_VALUE_VOLATILE_KEY_ACTION_KEEP@0", action.m_Controls[0].GetCurrentValue() + "@" +
                                                         action.m_Controls[0].GetProperty("CURRENT_VALUE_INDEX"));
  // Encode and rekey: the password is the crypto officer's unless the page
  // asks for the role; a page without controls is a pop-up.
  OperationPage encode = Page({Control("ATTR_NAME_ENCRYPTION_PASSWORD"), Control("ATTR_NAME_UNIQUE_ID")});
  VLKSAL_PRIVATE::EncryptionAdjustments("OPERATION_WRITE_SET_ENCRYPTION_ENCODE", encode, controller);
  EXPECT_EQ("STR_CRYPTO_PASSWORD STR_MSG_SEL_LUN_ENCODE", encode.m_Controls[0].m_Label + " " + encode.m_Controls[1].m_Label);
  OperationPage withRole = Page({Control("ATTR_NAME_ENCRYPTION_MYROLE"), Control("ATTR_NAME_ENCRYPTION_PASSWORD")});
  VLKSAL_PRIVATE::EncryptionAdjustments("OPERATION_WRITE_SET_ENCRYPTION_REKEY", withRole, controller);
  // The role control on the page keeps the password label empty, since the password may then
  // belong to another role.
  EXPECT_EQ("", withRole.m_Controls[1].m_Label);
  OperationPage empty = Page({});
  VLKSAL_PRIVATE::EncryptionAdjustments("OPERATION_WRITE_SET_ENCRYPTION_REKEY_CONTROLLER", empty, controller);
  EXPECT_EQ("POPUP", empty.m_State);
}

// What a submission becomes: the arguments it runs with, or the question
// it is sent back with.
struct Submission {
  // The arguments as "name=value;" in the order they were produced, with repeated names kept. It
  // is empty when a question is pending, and also when an operation simply has no arguments.
  std::string arguments;
  // The confirmation messages as text, one per line. Empty means that the submission was not held
  // back by a question.
  std::string messages;
};

// Extends the notes fixture with one helper that takes a submission through its validation, so
// both tests below compare plain strings.
class EncryptionChecksTest : public EncryptionRulesTest {
 protected:
  // Turns the answers into a list, runs the validation function chosen for the operation and
  // collects the results. The page is taken by value because Finish writes messages into it; the
  // caller's page stays as it was and can be submitted again with confirmed set to true.
  Submission Check(const char* operation, const Pairs& answers, OperationPage page = OperationPage(), bool confirmed = false) {
    VLKSAL::AnswerList list;
    for (const auto& a : answers) list.push_back(VLKSAL::Answer(a.first, a.second));
    VLKSAL::AnswerList arguments, secondary;
    VLKSAL_PRIVATE::SubmissionCheck check(confirmed);
    // The initializers are positional and must follow the member order of ValidationContext. The
    // validation function's output is read from the local arguments list afterwards; what goes
    // into secondary is not looked at here.
    VLKSAL_PRIVATE::ValidationContext context{operation, controller, list, page, check, arguments, secondary};
    VLKSAL_PRIVATE::ValidationFamilyFor(operation, "")(context);
    Submission out;
    for (auto it = arguments.begin(); it != arguments.end(); ++it) out.arguments += it->first + "=" + it->second + ";";
    // Finish must run before the next line, because it is what puts the collected questions into
    // the page's m_ConfirmMessages. Read earlier, the messages would be empty.
    check.Finish(page);
    out.messages = Text(page.m_ConfirmMessages);
    return out;
  }
};

// Covers submissions that run without a question. The encode case splits "a||b" at the bars into
// three arguments and keeps the empty middle one, while a wholly empty answer gives no argument.
// Locking the firmware ignores the submitted action and any extra answer. Enabling encryption
// forces TRUE: a submitted FALSE is replaced where it stands, and a missing answer is appended at
// the end.
TEST_F(EncryptionChecksTest, AnswersBecomeTheOperationsArguments) {
  const char kEnabled[] = "ATTR_NAME_ENCRYPTION_ENABLED";
  // A page that offers the encryption choice. On it, the merged answer
  // STR_ENCRYPTION_ENABLED_WITH_PLAINTEXT is translated back into two arguments, encryption TRUE
  // and mixed volumes TRUE, while STR_ENCRYPTION_DISABLED becomes encryption FALSE alone.
  const OperationPage setupPage = Page({Control(kEnabled)});
  struct Case {
    const char* operation;
    Pairs answers;
    OperationPage page;
    const char* arguments;
  } cases[] = {
      {"OPERATION_WRITE_SET_ENCRYPTION_ENCODE",
       {{"ATTR_NAME_ENCRYPTION_ENCODE_PRESERVE_DATA", "ATTR_VALUE_ENCRYPTION_ENCODE_PRESERVE_DATA_TRUE"},
        {"ATTR_NAME_UNIQUE_ID", "a||b"}},
       OperationPage(),
       "ATTR_NAME_ENCRYPTION_ENCODE_PRESERVE_DATA=ATTR_VALUE_ENCRYPTION_ENCODE_PRESERVE_DATA_TRUE;"
       "ATTR_NAME_UNIQUE_ID=a;ATTR_NAME_UNIQUE_ID=;ATTR_NAME_UNIQUE_ID=b;"},
      {"OPERATION_WRITE_SET_ENCRYPTION_ENCODE", {{"ATTR_NAME_UNIQUE_ID", ""}}, OperationPage(), ""},
      {"OPERATION_WRITE_SET_ENCRYPTION_LOCK_FIRMWARE", {{"ATTR_NAME_ENCRYPTION_FWLOCK_ACTION", "ATTR_VALUE_ENCRYPTION_FWLOCK_ACTION_UNLOCK"}, {"x", "y"}},
       OperationPage(), "ATTR_NAME_ENCRYPTION_FWLOCK_ACTION=ATTR_VALUE_ENCRYPTION_FWLOCK_ACTION_LOCK;"},
      {"OPERATION_WRITE_SET_ENCRYPTION_MODE_ENABLE_ENCRYPTION", {{"ATTR_NAME_KEK_NAME", "k"}}, OperationPage(),
       "ATTR_NAME_KEK_NAME=k;ATTR_NAME_ENCRYPTION_ENABLED=ATTR_VALUE_ENCRYPTION_ENABLED_TRUE;"},
      {"OPERATION_WRITE_SET_ENCRYPTION_MODE_ENABLE_ENCRYPTION", {{kEnabled, "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE"}, {"ATTR_NAME_KEK_NAME", "k"}},
       OperationPage(), "ATTR_NAME_ENCRYPTION_ENABLED=ATTR_VALUE_ENCRYPTION_ENABLED_TRUE;ATTR_NAME_KEK_NAME=k;"},
      // No set-up type is the manual set-up; a remote key is translated at once.
      {"OPERATION_WRITE_SET_ENCRYPTION_MODE",
       {{kEnabled, "STR_ENCRYPTION_ENABLED_WITH_PLAINTEXT"},
        {"ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE"}},
       setupPage,
       "ATTR_NAME_ENCRYPTION_ENABLED=ATTR_VALUE_ENCRYPTION_ENABLED_TRUE;"
       "ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED=ATTR_VALUE_ENCRYPTION_MIXED_VOLUMES_ENABLED_TRUE;"
       "ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED=ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE;"},
      {"OPERATION_WRITE_SET_ENCRYPTION_MODE", {{kEnabled, "STR_ENCRYPTION_DISABLED"}}, setupPage,
       "ATTR_NAME_ENCRYPTION_ENABLED=ATTR_VALUE_ENCRYPTION_ENABLED_FALSE;"},
      // A page without the choice is never asked about the key record.
      {"OPERATION_WRITE_SET_ENCRYPTION_MODE",
       {{"ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE"}}, OperationPage(),
       "ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED=ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE;"},
      // Only the first set-up type counts.
      {"OPERATION_WRITE_SET_ENCRYPTION_MODE",
       {{"ATTR_NAME_ENCRYPTION_SETUP_TYPE", "ATTR_VALUE_ENCRYPTION_SETUP_TYPE_MANUAL"},
        {"ATTR_NAME_ENCRYPTION_SETUP_TYPE", "ATTR_VALUE_ENCRYPTION_SETUP_TYPE_AUTO"}},
       OperationPage(),
       "ATTR_NAME_ENCRYPTION_SETUP_TYPE=ATTR_VALUE_ENCRYPTION_SETUP_TYPE_MANUAL;"
       "ATTR_NAME_ENCRYPTION_SETUP_TYPE=ATTR_VALUE_ENCRYPTION_SETUP_TYPE_AUTO;"},
      // The key record is asked for on the page's own key control only.
      {"OPERATION_WRITE_SET_ENCRYPTION_RETURN_TO_FACTORY_MODE", {}, Page({Control("ATTR_NAME_UNIQUE_ID")}), ""},
      {"OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_NAME", {{"ATTR_NAME_KEK_NAME", "k"}}, OperationPage(), "ATTR_NAME_KEK_NAME=k;"},
  };
  for (const Case& c : cases) {
    const Submission s = Check(c.operation, c.answers, c.page);
    EXPECT_EQ(c.arguments, s.arguments) << c.operation;
    // Needed besides the argument check, because some cases expect no arguments and would
    // otherwise look the same as a submission held back by a question.
    EXPECT_EQ("", s.messages) << c.operation;
  }
}

TEST_F(EncryptionChecksTest, QuestionsComeBeforeAnythingRuns) {
  OperationControl nested = Control("ATTR_NAME_ENCRYPTION_SETUP_TYPE");
  // The key control exists only inside a group. For the return to factory mode this page must
  // raise no question, while the page with its own key control does.
  AddGroup(nested, "x", {Control("ATTR_NAME_KEK_NAME")});
  struct Case {
    const char* operation;
    // The encode case names its answer "anything" to show that the value alone triggers the
    // question. The drive-options case repeats one answer: each occurrence adds its own critical
    // message, but the closing STR_CONFIRM_CONTINUE appears once.
    Pairs answers;
    OperationPage page;
    const char* messages;
  } cases[] = {
      {"OPERATION_WRITE_SET_ENCRYPTION_ENCODE", {{"anything", "ATTR_VALUE_ENCRYPTION_ENCODE_PRESERVE_DATA_FALSE"}}, OperationPage(),
       "CONFIRM:STR_ENCRYPTION_ENCODE_PRESERVE_DATA_FALSE\nCONFIRMNOTE:STR_CONFIRM_CONTINUE\n"},
      {"OPERATION_WRITE_SET_ENCRYPTION_RETURN_TO_FACTORY_MODE", {}, Page({Control("ATTR_NAME_KEK_NAME")}),
       "CONFIRM:STR_ENCRYPTION_RETURN_TO_FACTORY_MODE\nCONFIRMNOTE:STR_CONFIRM_CONTINUE\n"},
      {"OPERATION_WRITE_SET_ENCRYPTION_RETURN_TO_FACTORY_MODE", {}, Page({nested}), ""},
      {"OPERATION_WRITE_SET_ENCRYPTION_DRIVE_OPTIONS",
       {{"ATTR_NAME_VOLATILE_KEY", "ATTR_VALUE_VOLATILE_KEY_TRUE"}, {"ATTR_NAME_VOLATILE_KEY", "ATTR_VALUE_VOLATILE_KEY_TRUE"}},
       OperationPage(),
       "CONFIRMCRITICAL:STR_NOTE_SET_ENCRYPTION_DRIVE_OPTIONS\nCONFIRMCRITICAL:STR_NOTE_SET_ENCRYPTION_DRIVE_OPTIONS\n"
       "CONFIRMNOTE:STR_CONFIRM_CONTINUE\n"},
      {"OPERATION_WRITE_SET_ENCRYPTION_MODE", {{"ATTR_NAME_ENCRYPTION_SETUP_TYPE", "ATTR_VALUE_ENCRYPTION_SETUP_TYPE_AUTO"}},
       OperationPage(), "CONFIRMCRITICAL:STR_NOTE_SET_ENCRYPTION_ONE_BUTTON\nCONFIRMNOTE:STR_CONFIRM_CONTINUE\n"},
  };
  for (const Case& c : cases) {
    const Submission s = Check(c.operation, c.answers, c.page);
    EXPECT_EQ(c.messages, s.messages) << c.operation;
    // True when the expected text is not empty. The arguments are checked only for cases with a
    // question, where none may be handed on before the user has confirmed.
    if (*c.messages) {
      EXPECT_EQ("", s.arguments) << c.operation;
    }
    // Confirmed, the same answers run.
    EXPECT_EQ("", Check(c.operation, c.answers, c.page, true).messages) << c.operation;
  }
}

}  // namespace
