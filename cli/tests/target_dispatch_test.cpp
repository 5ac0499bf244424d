// Commands through the dispatcher on an in-memory device tree: routing and
// syntax errors, every controller selector, the levels below it, the
// controller checks, and the controller locks around a changing command.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cli/dispatch/storage_cli.h"
#include "cli/words/cli_error.h"
#include "cli/targets/drive_lists.h"
#include "cli/targets/target.h"
#include "cli/tests/device_tree_fixture.h"
#include "cli/tests/run_command.h"
#include "common/global_lock.h"
#include "core/controller_lock.h"
#include "core/device_association.h"
#include "core/tests/test_schema.h"

namespace {

using DeviceTree::Handle;
using DeviceTree::Attributes;
using DeviceTree::Add;
using DeviceTree::Associate;
using DeviceTree::Make;

// Each drive carries its device number, as every discovered drive does:
// the bay number, one drive per bay on a controller.
Handle Drive(const Handle& controller, const std::string& id, const std::string& port, const std::string& bay,
             const std::string& driveType, const std::string& interface = "ATTR_VALUE_INTERFACE_SAS") {
  return Add(controller, Make(id, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE",
                              {{"ATTR_NAME_DEVICE_NUMBER", bay},
                               {"ATTR_NAME_PORT", port},
                               {"ATTR_NAME_BOX", "1"},
                               {"ATTR_NAME_BAY", bay},
                               {"ATTR_NAME_DRIVE_TYPE", driveType},
                               {"ATTR_NAME_INTERFACE", interface},
                               {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"}}));
}

class TargetDispatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_lockDir = std::filesystem::temp_directory_path() / ("qmvlk_target_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_lockDir);
    m_savedPrefix = VLKCOMMON::gLockFilePrefix;
    VLKCOMMON::gLockFilePrefix = (m_lockDir / "lock.").string();

    m_root = Handle(new TestSchema::Root());
    m_root->SetAttribute(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_MOD_ROOT"));
    // Slot 1: arrays A and B, a spare they share, one logical drive each,
    // an unassigned SSD; port 1I.
    m_slot1 = Controller("1", "P123  ", "C1");
    m_arrayA = Add(m_slot1, Make("A1", "ATTR_VALUE_TYPE_ARRAY", {{"ATTR_NAME_ARRAY_LABEL", "A"}}));
    m_arrayB = Add(m_slot1, Make("B1", "ATTR_VALUE_TYPE_ARRAY", {{"ATTR_NAME_ARRAY_LABEL", "B"}}));
    Add(m_arrayA, Make("LD1", "ATTR_VALUE_TYPE_LOGICAL_DRIVE",
                       {{"ATTR_NAME_DRIVE_NUMBER", "0"}, {"ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", "V0"}}));
    Add(m_arrayB, Make("LD2", "ATTR_VALUE_TYPE_LOGICAL_DRIVE",
                       {{"ATTR_NAME_DRIVE_NUMBER", "1"}, {"ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER", "V1"}}));
    m_dataA = Drive(m_slot1, "D1", "1I", "1", "ATTR_VALUE_DRIVE_TYPE_DATA");
    m_dataB = Drive(m_slot1, "D2", "1I", "2", "ATTR_VALUE_DRIVE_TYPE_DATA");
    m_spare = Drive(m_slot1, "D3", "1I", "3", "ATTR_VALUE_DRIVE_TYPE_SPARE");
    m_unassigned = Drive(m_slot1, "D4", "2I", "4", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED", "ATTR_VALUE_INTERFACE_SAS_SSD");
    Associate(m_dataA, "ASSOCIATION_DATA_DRIVE", m_arrayA);
    Associate(m_dataB, "ASSOCIATION_DATA_DRIVE", m_arrayB);
    for (const Handle& array : {m_arrayA, m_arrayB}) {
      Associate(array, "ASSOCIATION_SPARE_DRIVE", m_spare);
      Associate(m_spare, "ASSOCIATION_SPARE_DRIVE", array);
    }
    Add(m_slot1, Make("PORT1", "ATTR_VALUE_TYPE_PORT", {{"ATTR_NAME_PORT_NAME", "1I"}}));
    // Slot 2: one unassigned drive in the same place as one of slot 1's.
    m_slot2 = Controller("2", "Q9", "C2");
    m_other = Drive(m_slot2, "E1", "1I", "1", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED");
    // A failed controller in slot 9.
    Add(m_root, Make("F9", "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER", {{"ATTR_NAME_SLOT", "9"}}));
    SetTargetRootForTesting(m_root);
    SetControllerRefreshForTesting(false);
    CError::m_nErrorCode = 0;
  }
  void TearDown() override {
    SetTargetRootForTesting(Handle());
    SetControllerRefreshForTesting(true);
    VLKCOMMON::ReleaseAllControllerLocks();
    VLKCOMMON::gLockFilePrefix = m_savedPrefix;
    std::filesystem::remove_all(m_lockDir);
    CError::m_nErrorCode = 0;
  }
  Handle Controller(const std::string& slot, const std::string& serial, const std::string& id) {
    return Add(m_root, Make(id, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER",
                            {{"ATTR_NAME_SLOT", slot},
                             {"ATTR_NAME_CONTROLLER_SERIAL_NUMBER", serial},
                             {"ATTR_NAME_UNIQUE_ID", id}}));
  }
  // Runs one command; returns its output, the selected devices in ids.
  static std::string Run(const std::string& command, std::vector<std::string>* ids = nullptr) {
    return qmvlk_test::RunCommandLine(command, [ids](StorageUTILS& utils) {
      if (ids == nullptr) return;
      ids->clear();
      for (const auto& entry : utils.m_selectedDevices) ids->push_back(entry.first->GetUniqueId());
    });
  }
  static std::string Error(const std::string& message) { return Block(WrapText(message, "Error: ", 79)); }
  // A reported paragraph: a blank line, the text, a blank line.
  static std::string Block(const std::string& text) {
    std::string block = "\n";
    block.append(text).append("\n\n");
    return block;
  }
  static std::string LockFile(const Handle& controller) { return VLKCOMMON::GetControllerLockFileName(controller); }

  std::filesystem::path m_lockDir;
  std::string m_savedPrefix;
  Handle m_root, m_slot1, m_slot2, m_arrayA, m_arrayB, m_dataA, m_dataB, m_spare, m_unassigned, m_other;
};

TEST_F(TargetDispatchTest, SyntaxErrorsPrintTheirBlockWithCodeOne) {
  const std::string invalid = Error("Invalid command. Type \"help\" for a list of valid commands.");
  struct Case {
    const char* command;
    std::string output;
  } cases[] = {
      {"controller slot=1 logicaldrive 1 modify size=max size=max", Error("Syntax error at \"size\"")},
      {"controller slot=1 create type=logicaldrive drives", Error("Syntax error at \"drives\"")},
      {"controller slot=1 create type=", Error("Syntax error at \"type\"")},
      {"controller slot=1 show create", Error("Syntax error at \"create\"")},
      {"controller slot=1 show 123", Error("Syntax error at \"123\"")},
      {"controller slot=1 show =", Error("Syntax error at \"\"")},
      {"controller slot=1 bogus", invalid},
      {"version ", invalid},
      {"controller", invalid},
      {"controller show", Error("Expecting parameters to identify controller")},
      {"controller slot show", Error("Expecting \"slot=#\"")},
      {"controller slot= show", Error("Expecting \"slot=#\"")},
      {"controller bogus=1 show",
       Error("The controller must be identified by slot, serialnumber, index, first, or IPF information.")},
      {"array A show", Error("Expecting \"controller\" in target. Type \"help\" for more information.")},
      {"controller slot=1 array show", Error("Expecting parameters to identify array")},
      {"controller slot=1 array logicaldrive 1 show", Error("Expecting parameters to identify array")},
      {"controller slot=1 array A foo show",
       Error("Invalid target syntax. \"foo\" is not a valid target. Type \"help\" for more details.")},
      {"controller slot=1 bogus x show",
       Error("Invalid target syntax. \"bogus\" is not a valid target. Type \"help\" for more details.")},
      {"controller slot=1 physicaldrive show", Error("Expecting parameters to identify physicaldrive")},
      {"controller all physicaldrive 1I:1:1 show",
       Error("After specifying a wildcard, you cannot specify any further devices in the target.")},
      {"controller slot=1 physicaldrive all allunassigned show",
       Error("After specifying a wildcard, you cannot specify any further devices in the target.")},
      {"controller serialnumber=small7 show", invalid},
      {"controller slot=1 array A logicaldrive show", Error("Syntax error at \"logicaldrive\"")},
      {"controller slot=1 logicaldrive 1 2 show", Error("Syntax error at \"logicaldrive\"")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(Run(c.command), c.output);
    EXPECT_EQ(CError::m_nErrorCode, 1);
  }
}

TEST_F(TargetDispatchTest, CommandWordsRouteToTheirRoads) {
  // Top level: version and help; handlers this build lacks fail honestly.
  // The version block: the program's, then the application layer's lines.
  const std::string version = Run("version");
  EXPECT_EQ(version.substr(0, 32), "\n   QMVLKCLI Version: 2.40.13.0\n");
  EXPECT_NE(version.find("\n   NIMBAPI Version: "), std::string::npos);
  EXPECT_EQ(version.substr(version.size() - 2), "\n\n");
  EXPECT_EQ(CError::m_nErrorCode, 0);
  // Help, at the top level or after a target, reaches the help road.
  EXPECT_EQ(Run("helpme").rfind("\nCLI Syntax\n", 0), 0u);
  EXPECT_EQ(CError::m_nErrorCode, 0);
  const std::string create = Run("help create");
  EXPECT_EQ(create.rfind("\n<target> create ", 0), 0u);
  EXPECT_EQ(CError::m_nErrorCode, 0);
  EXPECT_EQ(Run("controller slot=1 help create"), create);
  EXPECT_EQ(CError::m_nErrorCode, 0);
  EXPECT_NE(Run("autoconfig ").find("This command is only valid in the offline environment"), std::string::npos);
  EXPECT_EQ(CError::m_nErrorCode, 1);
  // A resolved target reaches the show road: the controller's status block
  // (its name, no model name in this tree, and the empty line ending it)
  // between the blank lines of the form.
  std::vector<std::string> ids;
  EXPECT_EQ(Run("controller slot=1 show status", &ids), "\n in Slot 1\n\n\n");
  EXPECT_EQ(CError::m_nErrorCode, 0);
  EXPECT_EQ(ids, (std::vector<std::string>{"TC:C1"}));
  // "target" resolves and locks, runs nothing and reports nothing.
  EXPECT_EQ(Run("controller slot=1 target", &ids), "");
  EXPECT_EQ(CError::m_nErrorCode, 0);
  EXPECT_FALSE(std::filesystem::exists(LockFile(m_slot1)));
}

TEST_F(TargetDispatchTest, ControllerSelectorsResolveOnTheTree) {
  struct Case {
    const char* command;
    std::vector<std::string> ids;
    std::string output;  // of a changing command whose handler is absent
  } cases[] = {
      {"controller slot=1 target", {"TC:C1"}, ""},
      {"controller serialnumber=p123 target", {"TC:C1"}, ""},  // stored with trailing blanks
      {"controller serialnumber=Q9 target", {"TC:C2"}, ""},
      {"controller index=2 target", {"TC:C2"}, ""},
      {"controller index=2x target", {"TC:C2"}, ""},
      {"controller first target", {"TC:C1"}, ""},
      {"controller all target", {"TC:C1", "TC:C2", "TC:F9"}, ""},
      {"controller index=0 target", {}, Error("The controller identified by \"index=0\" was not detected.")},
      {"controller index=-1 target", {}, Error("The controller identified by \"index=-1\" was not detected.")},
      {"controller index=abc target", {}, Error("The controller identified by \"index=abc\" was not detected.")},
      {"controller first=abc target", {}, Error("The controller identified by \"first=abc\" was not detected.")},
      {"controller slot=9 target",
       {},
       Error("The controller identified by \"slot=9\" is in a failed state and no further information can be "
             "obtained.")},
      {"controller noncx target", {}, Error("The controller identified by \"noncx\" was not detected.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    std::vector<std::string> ids;
    EXPECT_EQ(Run(c.command, &ids), c.output);
    EXPECT_EQ(ids, c.ids);
    EXPECT_EQ(CError::m_nErrorCode, c.output.empty() ? 0 : 1);
  }
}

TEST_F(TargetDispatchTest, WildcardTestsAndAQuietResolution) {
  struct Case {
    const char* text;
    bool wildcard;
  } cases[] = {
      {"controller all show", true},
      {"controller slot=1 physicaldrive port=1I show", true},
      {"controller slot=1 physicaldrive status=failed show", true},
      {"controller slot=1 physicaldrive 1I:1:1 show", false},
      {"controller slot=1 show all", false},  // after the command word
  };
  for (const Case& c : cases) EXPECT_EQ(HasDriveWildcard(c.text), c.wildcard) << c.text;

  Common::OutputStreamToBuffer output;
  CLIPrinter printer(&output);
  CTarget target(printer);
  const std::vector<std::string> words = {"controller", "all", "physicaldrive", "allunassigned"};
  EXPECT_FALSE(target.CheckSetTargetWildcards(words, 0, 0));
  EXPECT_FALSE(target.CheckSetTargetWildcards(words, 0, 1));
  EXPECT_EQ(output.getBuffer(), "");
  EXPECT_TRUE(target.CheckSetTargetWildcards(words, 0, 4));
  const std::string once = Block(WrapText("The set target command does not support wildcards.", "Error: ", 79));
  EXPECT_EQ(output.getBuffer(), once + once);
  EXPECT_EQ(CError::m_nErrorCode, 1);

  // Quiet: nothing printed, the refusal still recorded, the printer back on.
  output.clear();
  CError::m_nErrorCode = 0;
  TargetSelection none;
  TargetDeviceList::Resolve(target, "controller all physicaldrive 1I:1:1 show", none.begin(), none.end(), true, true,
                            "show");
  EXPECT_EQ(output.getBuffer(), "");
  EXPECT_EQ(CError::m_nErrorCode, 1);
  EXPECT_TRUE(target.m_selection.empty());
  TargetSelection destination;
  TargetDeviceList::AppendDevicesTo(target, destination);
  EXPECT_TRUE(destination.empty());
  CError::m_nErrorCode = 0;
  TargetDeviceList::Resolve(target, "controller slot=7 show", none.begin(), none.end(), false, false, "show");
  EXPECT_EQ(output.getBuffer(), Error("The controller identified by \"slot=7\" was not detected."));
}

TEST_F(TargetDispatchTest, DevicesBelowTheControllerResolveBelowEverySelectedOne) {
  struct Case {
    const char* command;
    std::vector<std::string> ids;
    std::string output;
  } cases[] = {
      {"controller slot=1 array A target", {"TC:A1"}, ""},
      {"controller slot=1 array all target", {"TC:A1", "TC:B1"}, ""},
      {"controller slot=1 array C target",
       {},
       Error("Controller identified by \"slot=1\" does not have an array identified by \"C\".")},
      {"controller slot=2 array all target", {}, Error("Controller identified by \"slot=2\" does not contain any arrays.")},
      {"controller slot=1 logicaldrive 1 target", {"TC:LD1"}, ""},
      {"controller slot=1 logicaldrive 01 target", {"TC:LD1"}, ""},
      {"controller slot=1 logicaldrive all target", {"TC:LD1", "TC:LD2"}, ""},
      {"controller slot=1 array B logicaldrive all target", {"TC:LD2"}, ""},
      {"controller slot=1 logicaldrive 0 target", {},
       Error("The specified device does not have a logicaldrive identified by 0\"")},
      // The shared spare first and once, data drives last.
      {"controller slot=1 physicaldrive all target", {"TC:D3", "TC:D4", "TC:D1", "TC:D2"}, ""},
      {"controller slot=1 array B physicaldrive all target", {"TC:D2", "TC:D3"}, ""},
      {"controller slot=1 physicaldrive allunassigned target", {"TC:D4"}, ""},
      {"controller slot=1 ssdphysicaldrive all target", {"TC:D4"}, ""},
      {"controller slot=1 physicaldrive 1I:1:1-1I:1:3 target", {"TC:D1", "TC:D2", "TC:D3"}, ""},
      {"controller slot=1 physicaldrive 1i:1:2,2I:1:4 target", {"TC:D2", "TC:D4"}, ""},
      {"controller slot=1 physicaldrive port=1i target", {"TC:D1", "TC:D2", "TC:D3"}, ""},
      // A drive that is not there: one error. Named beside one that is, it
      // fails the list, which would otherwise run on the other drive alone,
      // and each part that names no drive is told as typed.
      {"controller slot=1 physicaldrive 1I:1:9 target",
       {},
       Error("The specified controller does not have any physical drives identified by '1I:1:9'")},
      {"controller slot=1 physicaldrive 1I:1:1,1I:1:9 target",
       {},
       Error("The specified controller does not have any physical drives identified by '1I:1:9'")},
      {"controller slot=1 physicaldrive 1i:1:8,1I:1:1,1i:1:9 target",
       {},
       Error("The specified controller does not have any physical drives identified by '1i:1:8,1I:1:1,1i:1:9'")},
      {"controller slot=1 physicaldrive 1I:1:1,1i:1:8,1I:1:2,1i:1:9 target",
       {},
       Error("The specified controller does not have any physical drives identified by '1i:1:8'") +
           Error("The specified controller does not have any physical drives identified by '1i:1:9'")},
      // The positions of a range that hold no drive are passed over.
      {"controller slot=1 physicaldrive 1I:1:1,1I:1:5-1I:1:6 target", {"TC:D1"}, ""},
      // A range end beyond the last bay reads as the last bay.
      {"controller slot=1 physicaldrive 1I:1:1-1I:1:99 target", {"TC:D1", "TC:D2", "TC:D3"}, ""},
      {"controller slot=1 physicaldrive 1I:1:99-1I:2:1 target",
       {},
       Error("Invalid physical drive syntax: 1I:1:99-1I:2:1") +
           Error("The specified controller does not have any physical drives identified by '1I:1:99-1I:2:1'")},
      {"controller slot=1 port 1i target", {"TC:PORT1"}, ""},
      {"controller slot=1 port 1I target", {},
       Error("The specified controller does not have any ports identified by '1I'")},
      {"controller slot=1 tapedrive 1 target",
       {"TC:C1"},
       Error("<controller> td all show [detail] is currently the only syntax supported for targeting tape drives.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    std::vector<std::string> ids;
    EXPECT_EQ(Run(c.command, &ids), c.output);
    if (c.output.empty()) {
      EXPECT_EQ(ids, c.ids);
    }
    EXPECT_EQ(CError::m_nErrorCode, c.output.empty() ? 0 : 1);
  }
  // A wildcard ends the target.
  std::vector<std::string> ids;
  EXPECT_EQ(Run("controller all physicaldrive 1I:1:1 target", &ids),
            Error("After specifying a wildcard, you cannot specify any further devices in the target."));
}

// Drives in HBA mode and drives with it pending come after the unassigned
// ones as one group, in the order the tree holds them.
TEST_F(TargetDispatchTest, HbaModeDrivesOfBothKindsAreOneGroupInFoundOrder) {
  Drive(m_slot2, "E2", "1I", "2", "ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING");
  Drive(m_slot2, "E3", "1I", "3", "ATTR_VALUE_DRIVE_TYPE_HBA_MODE");
  Drive(m_slot2, "E4", "1I", "4", "ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING");
  std::vector<std::string> ids;
  EXPECT_EQ(Run("controller slot=2 physicaldrive all target", &ids), "");
  EXPECT_EQ(ids, (std::vector<std::string>{"TC:E1", "TC:E2", "TC:E3", "TC:E4"}));
}

TEST_F(TargetDispatchTest, RefusedControllersAreExplainedAndFailTheCommand) {
  m_slot2->SetAttribute(Core::Attribute("ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_NEED_UPDATED_STORAGEMOD_VERSION"));
  std::vector<std::string> ids;
  const std::string output = Run("controller slot=2 target", &ids);
  EXPECT_NE(output.find("APPLICATION UPGRADE REQUIRED: This controller has been configured"),
            std::string::npos);
  EXPECT_EQ(output.find("was not detected"), std::string::npos);
  // The controller is shown as the plain "show" names it, before the reason.
  EXPECT_LT(output.find("in Slot 2"), output.find("APPLICATION UPGRADE REQUIRED")) << output;
  EXPECT_TRUE(ids.empty());
  EXPECT_EQ(CError::m_nErrorCode, 1);
  // "index=" and "first" take the controller as found: it meets none of
  // the checks, in lock mode too ("target" locks its controllers).
  const std::string taken = Run("controller index=2 target", &ids);
  EXPECT_EQ(taken.find("APPLICATION UPGRADE REQUIRED"), std::string::npos) << taken;
  EXPECT_EQ(ids, (std::vector<std::string>{"TC:C2"}));
  EXPECT_EQ(CError::m_nErrorCode, 0);
  // A show of the whole configuration still lists it; a label that merely
  // reads so does not.
  Run("controller slot=2 show config detail", &ids);
  EXPECT_EQ(ids, (std::vector<std::string>{"TC:C2"}));
  // The words in that order: "show detail config" does not hold them.
  Run("controller slot=2 show detail config", &ids);
  EXPECT_TRUE(ids.empty());
  Run("controller slot=2 logicaldrive 1 modify logicaldrivelabel=\"show config detail\"", &ids);
  EXPECT_TRUE(ids.empty());
  EXPECT_EQ(CError::m_nErrorCode, 1);
  // Shown with the others, but the command fails.
  Run("controller all show", &ids);
  EXPECT_EQ(ids, (std::vector<std::string>{"TC:C1", "TC:F9"}));
  EXPECT_EQ(CError::m_nErrorCode, 1);

  m_slot1->SetAttribute(
      Core::Attribute("ATTR_NAME_CONTROLLER_HAS_R5_WITHOUT_CACHE", "ATTR_VALUE_CONTROLLER_HAS_R5_WITHOUT_CACHE_TRUE"));
  EXPECT_EQ(Run("controller slot=1 target", &ids),
            Block(WrapText("RAID 5 Logical Volume detected without a cache module. Performance will be degraded.",
                           "Warning: ", 79)) +
                "\n");
  EXPECT_EQ(ids, (std::vector<std::string>{"TC:C1"}));
  EXPECT_EQ(CError::m_nErrorCode, 0);
}

TEST_F(TargetDispatchTest, LocksAreTakenAroundChangingCommandsAndRefusedWhenHeldElsewhere) {
  // A changing command takes the lock before its handler and gives it back.
  Common::OutputStreamToBuffer output;
  CLIPrinter printer(&output);
  {
    CTarget target(printer);
    TargetSelection none;
    TargetDeviceList::Resolve(target, "controller slot=1 create", none.begin(), none.end(), false, true, "create");
    target.LockControllers();
    const std::string lockFile = LockFile(m_slot1);
    EXPECT_TRUE(std::filesystem::exists(lockFile));
    target.ReleaseControllerLocks();
    EXPECT_FALSE(std::filesystem::exists(lockFile));
  }
  // "first" is locked like every other selector.
  {
    CTarget target(printer);
    TargetSelection none;
    TargetDeviceList::Resolve(target, "controller first modify", none.begin(), none.end(), false, true, "modify");
    target.LockControllers();
    EXPECT_TRUE(std::filesystem::exists(LockFile(m_slot1)));
  }
  EXPECT_FALSE(std::filesystem::exists(LockFile(m_slot1)));  // released by the destructor

  // Another process's lock file refuses the controller at once.
  std::ofstream(LockFile(m_slot2)).put('\n');
  std::vector<std::string> ids;
  const std::string refused = Run("controller all create type=logicaldrive", &ids);
  // The message alone, closed by its blank line, whoever holds the file.
  const std::string message = "\" is locked by another instance of a configuration utility.\n\n";
  EXPECT_NE(refused.find(message), std::string::npos) << refused;
  EXPECT_EQ(refused.find("Lock file"), std::string::npos) << refused;
  EXPECT_EQ(ids, (std::vector<std::string>{"TC:F9"}));  // no array controller left; nothing runs
  EXPECT_EQ(CError::m_nErrorCode, 1);
  EXPECT_FALSE(std::filesystem::exists(LockFile(m_slot1)));
  {
    std::ifstream held(LockFile(m_slot2));
    const std::string named = Run("controller all create type=logicaldrive", &ids);
    EXPECT_NE(named.find(message), std::string::npos) << named;
    EXPECT_EQ(named.find("Lock file"), std::string::npos) << named;
  }
  // Reading commands take no lock and do not look.
  Run("controller slot=2 show", &ids);
  EXPECT_EQ(ids, (std::vector<std::string>{"TC:C2"}));
}

// The attribute filters: by port (in upper case), by status (any letter
// case, "?" answered with the options and no error code), by the
// operating system's volume name (exact), below the first selected
// controller alone.
TEST_F(TargetDispatchTest, AttributeFiltersSelectBelowTheFirstController) {
  m_dataB->SetAttribute(Core::Attribute("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_FAILED"));
  m_spare->SetAttribute(Core::Attribute("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE"));
  const Handle volume = Add(m_slot1, Make("VOL", "ATTR_VALUE_TYPE_STORAGE_VOLUME",
                                          {{"ATTR_NAME_DRIVE_ACCESS_NAME", "/dev/sda"}}));
  Associate(m_dataA, "ASSOCIATION_STORAGE_VOLUME_DEVICE", volume);
  struct Case {
    const char* word;
    bool replaced;
    std::vector<std::string> ids;
    std::string output;
  } cases[] = {
      {"port=1i", true, {"TC:D1", "TC:D2", "TC:D3"}, ""},
      {"status=Failed", true, {"TC:D2"}, ""},
      {"status=FAILED", true, {"TC:D2"}, ""},
      {"status=ok", true, {"TC:D1", "TC:D4"}, ""},
      {"status=predictivefailure", true, {"TC:D3"}, ""},
      {"status=?", false, {}, "\nAvailable options are:\nfailed\nok\npredictivefailure\n\n"},
      {"status=bad", false, {}, Error("Invalid parameters. status=bad")},
      {"size=1", false, {}, Error("Invalid parameters. size=1")},
      {"osname=/dev/sda", true, {"TC:D1"}, ""},
      {"osname=/dev/SDA", true, {}, ""},
      {"port=3i", true, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    Common::OutputStreamToBuffer output;
    CLIPrinter printer(&output);
    CTarget target(printer);
    target.m_selection = {{m_slot1, false}, {m_slot2, false}};
    CError::m_nErrorCode = 0;
    EXPECT_EQ(target.SelectByAttributeFilter(c.word, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"), c.replaced);
    EXPECT_EQ(std::string(output.size() ? output.getData() : ""), c.output);
    std::vector<std::string> ids;
    for (const auto& entry : target.m_selection) ids.push_back(entry.first->GetUniqueId());
    EXPECT_EQ(ids, c.ids);
    EXPECT_EQ(CError::m_nErrorCode, c.output.rfind("\nError: ", 0) == 0 ? 1 : 0);
  }
  CError::m_nErrorCode = 0;
}

// A locked controller that has left the tree meanwhile is not released:
// its lock stays held by this process, and the locked list is emptied all
// the same.
TEST_F(TargetDispatchTest, ReleaseSkipsAControllerThatLeftTheTree) {
  Common::OutputStreamToBuffer output;
  CLIPrinter printer(&output);
  CTarget target(printer);
  TargetSelection none;
  TargetDeviceList::Resolve(target, "controller slot=1 create", none.begin(), none.end(), false, true, "create");
  target.LockControllers();
  const std::string lockFile = LockFile(m_slot1);
  ASSERT_TRUE(std::filesystem::exists(lockFile));
  m_root->RemoveChildren(m_root);
  ASSERT_FALSE(m_slot1->IsValid());
  target.ReleaseControllerLocks();
  EXPECT_TRUE(std::filesystem::exists(lockFile));
  EXPECT_TRUE(VLKCOMMON::HoldsControllerLock(m_slot1));
  VLKCOMMON::ReleaseControllerLock(m_slot1);
  EXPECT_FALSE(std::filesystem::exists(lockFile));
  // Emptied: the destructor's release finds nothing to do.
  ASSERT_TRUE(VLKCOMMON::AcquireControllerLock(m_slot1));
  target.ReleaseControllerLocks();
  EXPECT_TRUE(std::filesystem::exists(lockFile));
  VLKCOMMON::ReleaseControllerLock(m_slot1);
}

// One command line kept across commands, as the executor keeps it: each
// command runs with an error code of its own and returns its output.
struct Session {
  Common::OutputStreamToBuffer output;
  CLIPrinter printer{&output};
  StorageUTILS utils{printer, false};
  StorageCLI cli{printer, &utils};

  std::string Run(const std::string& command) {
    output.clear();
    CError::m_nErrorCode = 0;
    bool report = false;
    cli.ExecuteCommand(command, report);
    return std::string(output.size() ? output.getData() : "");
  }
};

TEST_F(TargetDispatchTest, RememberedTargetGoesInFrontOfCommandsWithoutOne) {
  Session session;
  StorageUTILS& utils = session.utils;
  StorageCLI& cli = session.cli;
  const auto run = [&](const std::string& command) { return session.Run(command); };
  EXPECT_EQ(run("show target"), "\n   Target not set.\n\n");
  // Nothing remembered yet: a target that selects nothing is not set, the
  // resolution's own error unprinted.
  EXPECT_EQ(run("set target controller slot=7"),
            "   The target was not set. The controller may be locked for configuration by another "
            "application.\n\n");
  EXPECT_EQ(cli.GetTarget(), "");
  // Words that are no target print their syntax error.
  EXPECT_EQ(run("set target array A"),
            "\nError: Expecting \"controller\" in target. Type \"help\" for more information.\n\n"
            "   The target was not set. The controller may be locked for configuration by another "
            "application.\n\n");
  EXPECT_EQ(cli.GetTarget(), "");
  EXPECT_EQ(run("set target controller slot=2"), "\n   \"controller slot=2\"\n\n");
  EXPECT_EQ(cli.GetTarget(), "controller slot=2");
  EXPECT_EQ(CError::m_nErrorCode, 0);
  // A second target that selects nothing keeps the first.
  EXPECT_EQ(run("set target controller slot=7"),
            "   The target was not changed. Current target: \"controller slot=2\"\n\n");
  EXPECT_EQ(cli.GetTarget(), "controller slot=2");
  // A value holding a target command's words is a value: the command it
  // belongs to runs (and refuses its missing drive), the target stays.
  for (const char* label : {"\"set target controller slot=1\"", "\"clear target\"", "\"show target\""}) {
    SCOPED_TRACE(label);
    EXPECT_EQ(run(std::string("controller slot=2 logicaldrive 9 modify logicaldrivelabel=") + label).find("   "),
              std::string::npos);
    EXPECT_EQ(cli.GetTarget(), "controller slot=2");
  }
  const std::string drives = run("physicaldrive all target");
  ASSERT_EQ(utils.m_selectedDevices.size(), 1u) << drives;
  EXPECT_EQ(utils.m_selectedDevices[0].first->GetUniqueId(), "TC:E1");
  // A command with its own controller keeps it.
  const std::string own = run("controller slot=1 show");
  ASSERT_EQ(utils.m_selectedDevices.size(), 1u) << own;
  EXPECT_EQ(utils.m_selectedDevices[0].first->GetUniqueId(), "TC:C1");
  EXPECT_EQ(run("show target"), "\n   controller slot=2\n\n");
  EXPECT_EQ(run("target"), "\n   controller slot=2\n\n");
  // "show target" after a target of the line's own shows the remembered one.
  EXPECT_EQ(run("controller slot=1 show target"), "\n   controller slot=2\n\n");
  EXPECT_EQ(run("show view"), "\n   view=logical\n\n");
  EXPECT_EQ(run("show exitonerror"), "\n   exitonerror=disabled\n\n");
  EXPECT_EQ(run("show eoe"), "\n   exitonerror=disabled\n\n");
  EXPECT_EQ(run("clear target"), "\n   Target Cleared.\n\n");
  EXPECT_EQ(cli.GetTarget(), "");
  EXPECT_EQ(run("show target"), "\n   Target not set.\n\n");
  EXPECT_EQ(CError::m_nErrorCode, 0);
  // A wildcard target is remembered like any other.
  EXPECT_EQ(run("set target controller all"), "\n   \"controller all\"\n\n");
  EXPECT_EQ(cli.GetTarget(), "controller all");
}

}  // namespace

namespace {

TEST_F(TargetDispatchTest, HelpPrintsTheExtraExamplesWhenTheRememberedControllerSupportsMixedMode) {
  Session session;
  const auto run = [&](const std::string& command) { return session.Run(command); };
  const std::string extra = "   controller slot=1 pd CN0:1:1 modify bootvolume=primary\n";
  // No remembered target: no extra examples.
  EXPECT_EQ(run("help bootvolume").find(extra), std::string::npos);
  ASSERT_EQ(run("set target controller slot=2"), "\n   \"controller slot=2\"\n\n");
  EXPECT_EQ(run("help bootvolume").find(extra), std::string::npos);
  m_slot2->SetAttribute(Core::Attribute("ATTR_NAME_HBA_MIXED_MODE_SUPPORTED", "ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE"));
  EXPECT_NE(run("help bootvolume").find(extra), std::string::npos);
  // Only keyword searches print them; the resolution leaves no lock behind.
  EXPECT_EQ(run("help modify").find(extra), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(LockFile(m_slot2)));
}

// A drive in predictive failure is left out of a drive list, silently,
// only while the controller rebuilds spares predictively (it supports it
// and has it on); otherwise it is taken like any other.
TEST_F(TargetDispatchTest, DriveListsLeaveOutPredictiveFailuresOnlyWhileTheControllerRebuildsPredictively) {
  m_unassigned->SetAttribute(Core::Attribute("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_PREDICTIVE_FAILURE"));
  const struct {
    const char* supported;
    const char* rebuild;
    const char* drives;
    size_t count;
  } cases[] = {
      {"ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_SUPPORTED_TRUE", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED", "all", 0},
      {"ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_SUPPORTED_TRUE", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED",
       "1I:1:1,2I:1:4", 1},
      {"ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_SUPPORTED_TRUE", "", "all", 1},
      {"", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED", "all", 1},
      {"ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_SUPPORTED_TRUE", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_DISABLED",
       "1I:1:1,2I:1:4", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.supported) + " " + c.rebuild + " " + c.drives);
    m_slot1->RemoveAttribute("ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED");
    m_slot1->RemoveAttribute("ATTR_NAME_PREDICTIVE_SPARE_REBUILD");
    if (*c.supported) m_slot1->SetAttribute(Core::Attribute("ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED", c.supported));
    if (*c.rebuild) m_slot1->SetAttribute(Core::Attribute("ATTR_NAME_PREDICTIVE_SPARE_REBUILD", c.rebuild));
    std::string error;
    bool unassigned = false;
    bool wildcard = true;
    EXPECT_EQ(ParseDriveList(m_slot1, error, c.drives, "", unassigned, wildcard).size(), c.count);
    EXPECT_EQ(error, "");
    EXPECT_FALSE(wildcard);
  }
}

// Where no drive shows an interface, "?" has no options to offer and any
// other drive type word is let through.
TEST_F(TargetDispatchTest, ADriveTypeWithNoInterfaceToCompareIsAnsweredOrLetThrough) {
  m_other->RemoveAttribute("ATTR_NAME_INTERFACE");
  Common::OutputStreamToBuffer output;
  CMFacade facade{CLIPrinter(&output)};
  EXPECT_FALSE(ProcessDriveTypeParameter(facade, m_slot2, "?", false));
  EXPECT_EQ(output.getBuffer(), "\n   There are no options currently available.\n\n");
  for (const char* word : {"sas", "bogus"}) {
    EXPECT_TRUE(ProcessDriveTypeParameter(facade, m_slot2, word, false)) << word;
  }
  EXPECT_EQ(output.getBuffer(), "\n   There are no options currently available.\n\n");
  EXPECT_EQ(CError::m_nErrorCode, 0);
}

}  // namespace
