// The notes of the controller mode, port mode, identification, join,
// read-cache, boot, alignment, SSD caching and cache-recovery pages on a
// small in-memory tree whose controller is the master device: which
// messages each page gets, in which order and at which level, for the
// device states and page shapes a bundled topology never holds together;
// and the write-back question of the caching parameters' submission.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "sal/dialogs/operation_notes.h"
#include "sal/dialogs/submission_validation.h"
#include "sal/dialogs/tests/control_with_properties.h"
#include "sal/dialogs/tests/dialog_page_text.h"
#include "sal/sal_globals.h"
#include "sal/tests/installed_test_tree.h"
#include "sal/tests/sal_test_tree.h"

namespace {

using VLKSAL::OperationControl;
using VLKSAL::OperationPage;
using VLKSAL_PRIVATE::DevicePtr;
using dialog_test::Control;
using dialog_test::Pairs;

// Runs the note builder, and in one test the caching validation, against devices hung by hand
// below the fixture's tree. Results are compared as one whole text, so a missing, extra or
// reordered message or a changed level fails the test. Devices are shared pointers into the tree,
// which lets a test change an attribute between two calls and see the effect on the next one.
class SettingsNotesTest : public SalTest::InstalledTreeTest {
 protected:
  // The capability is always null here, so the notes can depend only on the operation, the target,
  // the page and global state. Each message comes back as level, colon, text and a newline; an
  // empty string means the page gets no message at all.
  std::string Notes(const char* operation, const DevicePtr& target, const OperationPage& page = OperationPage()) {
    return dialog_test::MessagesText(
        VLKSAL_PRIVATE::BuildOperationNotes(operation, target, page, Common::shared_ptr<Core::Capability>()), " ");
  }
  // The device joins the tree before its attributes are set, so parent and child order follows the
  // order of the Add calls. The depth-first search in the caching test relies on that order.
  DevicePtr Add(const DevicePtr& parent, const char* type, const std::string& key, const Pairs& attributes) {
    const DevicePtr device = SalTest::Add(parent, type, key);
    for (const auto& a : attributes) device->SetAttribute(Core::Attribute(a.first, a.second));
    return device;
  }
};

TEST_F(SettingsNotesTest, EachModeSwitchAsksToContinueWhateverTheControllerHolds) {
  // A controller already in HBA mode, as a contrast to the plain one: a rule that looked at the
  // current mode would give the two different texts.
  const DevicePtr hba = Add(controller, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "h",
                            {{"ATTR_NAME_HBA_MODE", "ATTR_VALUE_HBA_MODE_ENABLE"}, {"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_HBA"}});
  // Each switch and its cancel form has its own text id, so a row mapped to its neighbour's text
  // fails.
  const char* const switches[][2] = {
      {"OPERATION_WRITE_ENABLE_CORVEX", "STR_NOTE_ENABLE_CORVEX"},
      {"OPERATION_WRITE_ENABLE_CORVEX_CANCEL", "STR_NOTE_ENABLE_CORVEX_CANCEL"},
      {"OPERATION_WRITE_ENABLE_RAID", "STR_NOTE_ENABLE_RAID"},
      {"OPERATION_WRITE_ENABLE_RAID_CANCEL", "STR_NOTE_ENABLE_RAID_CANCEL"},
      {"OPERATION_WRITE_ENABLE_HBA", "STR_NOTE_ENABLE_HBA"},
      {"OPERATION_WRITE_ENABLE_HBA_CANCEL", "STR_NOTE_ENABLE_HBA_CANCEL"},
      {"OPERATION_WRITE_ENABLE_HBA_RAID", "STR_NOTE_ENABLE_HBA_RAID"},
      {"OPERATION_WRITE_ENABLE_HBA_RAID_CANCEL", "STR_NOTE_ENABLE_HBA_RAID_CANCEL"},
  };
  for (const auto& row : switches) {
    const std::string expected = std::string("CONFIRM:") + row[1] + "\nCONFIRMNOTE:STR_CONFIRM_CONTINUE\n";
    // The null target shows that these rules work without reading the device.
    for (const DevicePtr& target : {controller, hba, DevicePtr()}) EXPECT_EQ(expected, Notes(row[0], target)) << row[0];
  }
}

TEST_F(SettingsNotesTest, OnePortWarnsUnlessItRunsInRaidModeAndAllPortsAlwaysWarn) {
  const char kNotes[] = "NOTE:STR_NOTE_SET_PORT_MODE\nNOTE:STR_NOTE_SET_PORT_MODE_REBOOT\n";
  // Differs from the one-port text in the reboot note, which says PORTS, and in carrying the
  // warning whatever the mode.
  const char kAllNotes[] =
      "NOTE:STR_NOTE_SET_PORT_MODE\nNOTE:STR_NOTE_SET_PORTS_MODE_REBOOT\nWARNING:STR_WARNING_SET_PORT_MODE_HBA\n";
  const char kWarning[] = "WARNING:STR_WARNING_SET_PORT_MODE_HBA\n";
  // onePort is the text for the single-port operation only; the all-ports text is the same for
  // each case and so is not part of the row.
  struct Case {
    Pairs attributes;
    std::string onePort;
  } cases[] = {
      {{{"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_CORVEX"}}, kNotes},
      {{{"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_HBA"}}, std::string(kNotes) + kWarning},
      {{{"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_MIXED"}}, std::string(kNotes) + kWarning},
      // Compared whole: a longer text is another mode.
      {{{"ATTR_NAME_PORT_MODE", "ATTR_VALUE_PORT_MODE_CORVEX_"}}, std::string(kNotes) + kWarning},
      {{}, std::string(kNotes) + kWarning},
  };
  int n = 0;
  for (const Case& c : cases) {
    // The counter goes up here, so the number printed on a failure is one more than the row's
    // index: the first row reports 1. A port with no mode attribute, the last row, warns as well,
    // since only the exact CORVEX value silences the warning.
    const DevicePtr port = Add(controller, "ATTR_VALUE_TYPE_PORT", "p" + std::to_string(n++), c.attributes);
    EXPECT_EQ(c.onePort, Notes("OPERATION_WRITE_SET_PORT_MODE", port)) << n;
    // Runs on the same port as the line above, so the CORVEX port gets no warning for itself but
    // does get one when all ports are set.
    EXPECT_EQ(kAllNotes, Notes("OPERATION_WRITE_SET_ALL_PORTS_MODE", port)) << n;
  }
}

TEST_F(SettingsNotesTest, IdentificationNoteOnlyWithTheLedControlAtTheTopOfThePage) {
  const char kNote[] = "NOTE:STR_NOTE_DEVICE_IDENTIFICATION_LEDS_PREVIOUS_WILL_BE_OFF\n";
  OperationPage top;
  top.m_Controls.push_back(Control("ATTR_NAME_CONTROL_IDENTIFICATION_LEDS"));
  // The same control only among another control's children.
  OperationControl parent = Control("ATTR_NAME_DURATION");
  Common::vector<OperationControl> children;
  children.push_back(Control("ATTR_NAME_CONTROL_IDENTIFICATION_LEDS"));
  parent.m_ChildControls.push_back(Common::pair<std::string, Common::vector<OperationControl> >("x", children));
  OperationPage nested;
  nested.m_Controls.push_back(parent);
  for (const char* operation : {"OPERATION_WRITE_DEVICE_BLINK", "OPERATION_WRITE_MANAGE_IDENTIFICATION_LEDS"}) {
    EXPECT_EQ(kNote, Notes(operation, controller, top)) << operation;
    // A search that went down into child controls would find the LED control here and give the
    // note.
    EXPECT_EQ("", Notes(operation, controller, nested)) << operation;
    EXPECT_EQ("", Notes(operation, controller)) << operation;
  }
}

TEST_F(SettingsNotesTest, JoiningNamesThisArrayThenTheRegisteredArrayTheSelectionDefaultsTo) {
  const DevicePtr a = Add(controller, "ATTR_VALUE_TYPE_ARRAY", "a", {{"ATTR_NAME_ARRAY_LABEL", "A"}});
  const DevicePtr b = Add(controller, "ATTR_VALUE_TYPE_ARRAY", "b", {{"ATTR_NAME_ARRAY_LABEL", "B"}});
  const DevicePtr c = Add(controller, "ATTR_VALUE_TYPE_ARRAY", "c", {{"ATTR_NAME_ARRAY_LABEL", "C"}});
  // The other array is looked up by its unique id, so it has to be registered. The array being
  // joined is the target itself and needs no registration.
  Register(b);
  Register(c);
  OperationPage page;
  OperationControl other = Control("ATTR_NAME_UNIQUE_ID", {{"DEFAULT_VALUE", b->GetUniqueId()}});
  // C is a decoy: it is the only listed value and the current value, so a note naming C would show
  // that the rule read something other than DEFAULT_VALUE.
  other.m_Values.push_back(c->GetUniqueId());
  other.AddProperty("CURRENT_VALUE", c->GetUniqueId());
  page.m_Controls.push_back(other);
  EXPECT_EQ("NOTE:STR_NOTE_ARRAY_RESYNC|A|B\n", Notes("OPERATION_WRITE_JOIN_ARRAY", a, page));
  // The labels go in as they are.
  b->SetAttribute(Core::Attribute("ATTR_NAME_ARRAY_LABEL", "B|%"));
  // The label was changed after b was registered, so the new text also shows that labels are read
  // when the notes are built.
  EXPECT_EQ("NOTE:STR_NOTE_ARRAY_RESYNC|A|B|%\n", Notes("OPERATION_WRITE_JOIN_ARRAY", a, page));
}

TEST_F(SettingsNotesTest, CachingWriteBackOnRaid0IsToldForTheNumberedDriveBelowTheMaster) {
  const char kWriteBack[] = "NOTE:STR_NOTE_MODIFY_SSD_CACHING_WRITEBACK\n";
  const char kRaid0[] = "NOTE:STR_NOTE_MODIFY_SSD_CACHING_WRITEBACK_RAID_0\n";
  const char kLd[] = "ATTR_VALUE_TYPE_LOGICAL_DRIVE";
  // Depth first the padded number comes first; it is not drive 7.
  const DevicePtr array = Add(controller, "ATTR_VALUE_TYPE_ARRAY", "a", {});
  // The cache LUN is read as a number, but the drive number is matched as text. LUN 007 becomes 7,
  // matches the drive numbered "7" and passes this one by. Were this drive matched, its RAID 0
  // would add the second note and the first row would fail.
  Add(array, kLd, "padded", {{"ATTR_NAME_DRIVE_NUMBER", "007"}, {"ATTR_NAME_RAID", "ATTR_VALUE_RAID_0"}});
  // Kept in a variable because its RAID level is changed further down.
  const DevicePtr seven = Add(array, kLd, "seven", {{"ATTR_NAME_DRIVE_NUMBER", "7"}, {"ATTR_NAME_RAID", "ATTR_VALUE_RAID_1"}});
  Add(array, kLd, "zero", {{"ATTR_NAME_DRIVE_NUMBER", "0"}, {"ATTR_NAME_RAID", "ATTR_VALUE_RAID_0"}});
  // A RAID 0 drive 9 of another controller is not the master's.
  const DevicePtr elsewhere = Add(root, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "e", {});
  Add(elsewhere, kLd, "nine", {{"ATTR_NAME_DRIVE_NUMBER", "9"}, {"ATTR_NAME_RAID", "ATTR_VALUE_RAID_0"}});
  // Stands for the drive whose parameters are modified; only its cache LUN matters, and the loop
  // sets that anew for each row.
  const DevicePtr volume = Add(array, kLd, "volume", {});
  struct Case {
    const char* cacheLun;
    std::string notes;
  } cases[] = {
      {"007", kWriteBack},
      {" +7", kWriteBack},
      {"9", kWriteBack},
      {"0", std::string(kWriteBack) + kRaid0},
      // No digits read as drive 0.
      {"none", std::string(kWriteBack) + kRaid0},
  };
  const char kModify[] = "OPERATION_WRITE_MODIFY_SSD_CACHING_PARAMETERS";
  for (const Case& c : cases) {
    volume->SetAttribute(Core::Attribute("ATTR_NAME_CACHE_LUN", c.cacheLun));
    EXPECT_EQ(c.notes, Notes(kModify, volume)) << c.cacheLun;
  }
  // Only drive 7 changes, and the LUN 007 that gave one note above now gives two, which proves
  // that this drive is the one found.
  seven->SetAttribute(Core::Attribute("ATTR_NAME_RAID", "ATTR_VALUE_RAID_0"));
  volume->SetAttribute(Core::Attribute("ATTR_NAME_CACHE_LUN", "007"));
  EXPECT_EQ(std::string(kWriteBack) + kRaid0, Notes(kModify, volume));
  // Without a master device there is no drive to find.
  VLKSAL_PRIVATE::SALGlobals.m_deviceManager.m_masterDevice = DevicePtr();
  // The volume and LUN are those that just gave both notes. This step comes last because clearing
  // the master device would empty the lookups of the rows above.
  EXPECT_EQ(kWriteBack, Notes(kModify, volume));
}

// The submission of the caching parameters: only write-back, as the first
// write-policy answer gives it, onto a RAID 0 cache drive of the master
// asks first; every other submission, and a confirmed one, passes the
// answers as they are.
TEST_F(SettingsNotesTest, ChangingCachingParametersToWriteBackOnARaid0CacheDriveAsksFirst) {
  const char kLd[] = "ATTR_VALUE_TYPE_LOGICAL_DRIVE";
  const DevicePtr array = Add(controller, "ATTR_VALUE_TYPE_ARRAY", "a", {});
  Add(array, kLd, "zero", {{"ATTR_NAME_DRIVE_NUMBER", "0"}, {"ATTR_NAME_RAID", "ATTR_VALUE_RAID_0"}});
  Add(array, kLd, "seven", {{"ATTR_NAME_DRIVE_NUMBER", "7"}, {"ATTR_NAME_RAID", "ATTR_VALUE_RAID_1"}});
  const DevicePtr volume = Add(array, kLd, "volume", {});
  const char kPolicy[] = "ATTR_NAME_CACHE_WRITE_POLICY";
  const char kWriteBack[] = "ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK";
  const char kWriteThrough[] = "ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH";
  // asks is the expected outcome: true when the submission must stop with a question, false when
  // the answers must go through.
  struct Case {
    const char* cacheLun;
    Pairs answers;
    bool confirmed;
    bool asks;
  };
  const Case cases[] = {
      {"0", {{kPolicy, kWriteBack}}, false, true},
      {"0", {{kPolicy, kWriteBack}}, true, false},
      {"7", {{kPolicy, kWriteBack}}, false, false},
      // No logical drive carries the number.
      {"3", {{kPolicy, kWriteBack}}, false, false},
      // The first write-policy answer decides.
      {"0", {{kPolicy, kWriteThrough}, {kPolicy, kWriteBack}}, false, false},
      {"0", {{"ATTR_NAME_CACHE_LUN", "0"}}, false, false},
  };
  const std::string operation = "OPERATION_WRITE_MODIFY_SSD_CACHING_PARAMETERS";
  for (const Case& c : cases) {
    volume->SetAttribute(Core::Attribute("ATTR_NAME_CACHE_LUN", c.cacheLun));
    VLKSAL::AnswerList answers;
    std::string given;
    // Answers are appended in row order with duplicates kept, since one row gives the write policy
    // twice. The text built alongside is what the passed arguments are compared with later.
    for (const auto& a : c.answers) {
      answers.push_back(VLKSAL::Answer(a.first, a.second));
      given += a.first + "=" + a.second + "\n";
    }
    OperationPage page;
    // The confirmed flag is the only difference between the first two rows, and it alone turns the
    // question into a go-ahead.
    VLKSAL_PRIVATE::SubmissionCheck check(c.confirmed);
    VLKSAL::AnswerList arguments, secondary;
    VLKSAL_PRIVATE::ValidationContext context{operation, volume, answers, page, check, arguments, secondary};
    // The validation is chosen by the operation and the first answer's value, so each row needs at
    // least one answer.
    VLKSAL_PRIVATE::ValidationFamilyFor(operation, answers[0].second)(context);
    EXPECT_EQ(!c.asks, check.GoAhead()) << c.cacheLun << " " << given;
    EXPECT_EQ(c.asks ? "CONFIRM:STR_NOTE_MODIFY_SSD_CACHING_WRITEBACK_RAID_0\n" : "",
              dialog_test::MessagesText(check.Messages()))
        << c.cacheLun << " " << given;
    // When the question is asked, the arguments are left unchecked; only a submission that goes
    // ahead has a defined list to compare.
    if (c.asks) continue;
    std::string sent;
    for (auto it = arguments.begin(); it != arguments.end(); ++it) sent += it->first + "=" + it->second + "\n";
    // Both texts have the same form, so this checks order and duplicates too: the row with two
    // policies must send write-through and then write-back, not just the one that decided.
    EXPECT_EQ(given, sent) << c.cacheLun;
  }
}

TEST_F(SettingsNotesTest, FixedRulesKeepTheirLevelsThoughTheTextIdsSaySomethingElse) {
  // The level is part of the expected text because the id does not settle it:
  // STR_WARNING_ALIGN_LOGICAL_DRIVES_1 is sent as CONFIRMNOTE, not as WARNING.
  const char* const rules[][2] = {
      {"OPERATION_WRITE_SET_SPLIT_READCACHE",
       "NOTE:STR_NOTE_READ_CACHE_MEMORY\nNOTE:STR_NOTE_REBOOT_REQUIRED\nNOTE:STR_NOTE_SPLITCACHE_READ_LINUX\n"},
      {"OPERATION_WRITE_SET_BOOT_CONTROLLER", "WARNING:STR_WARNING_SET_BOOT_CONTROLLER\n"},
      {"OPERATION_WRITE_ALIGN_LOGICAL_DRIVES", "CONFIRMNOTE:STR_WARNING_ALIGN_LOGICAL_DRIVES_1\n"},
      {"OPERATION_WRITE_SET_BOOT_VOLUME", "NOTE:HELP_NOTE_OPERATION_LEGACY_BIOS_ONLY\n"},
      {"OPERATION_WRITE_RECOVER_CACHE_MODULE",
       "WARNING:STR_WARNING_RECOVER_CACHE_MODULE\nCONFIRMNOTE:STR_WARNING_RECOVER_CACHE_MODULE_QUESTION\n"},
      {"OPERATION_WRITE_SET_POWER_MODE",
       "NOTE:STR_NOTE_SET_POWER_MODE_CHANGE_REBOOT\nNOTE:STR_NOTE_SET_POWER_MODE_CONFIG_CHANGE_REBOOT\n"},
  };
  for (const auto& row : rules) {
    EXPECT_EQ(row[1], Notes(row[0], controller)) << row[0];
    // The same text without a device shows that these rules depend on the operation alone.
    EXPECT_EQ(row[1], Notes(row[0], DevicePtr())) << row[0];
  }
}

}  // namespace
