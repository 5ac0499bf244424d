// Whether blinking, erasing and making an array of the selected drives is
// offered, and the details summary of such a selection, on small in-memory
// trees: a controller (the master device) with drives below it, and an
// array creation whose capability tree each case draws itself.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/attributes/nimbmod_capability.h"
#include "core/capability.h"
#include "sal/sal_globals.h"
#include "sal/tests/installed_test_tree.h"
#include "sal/tests/sal_test_tree.h"
#include "sal/views/device_details.h"
#include "sal/views/drive_selection_availability.h"
#include "sal/views/drive_selection_summary.h"
#include "sal/views/size_text.h"
#include "sal/views/tests/views_topology_fixture.h"

namespace {

using VLKSAL_PRIVATE::SALGlobals;
namespace Cap = Interface::NIMBMod::Capability;
typedef Common::shared_ptr<Core::Device> DevicePtr;
typedef Common::shared_ptr<Core::Capability> CapPtr;

// The array creation of the tests: its capability tree is whatever the
// case at hand draws.
std::function<CapPtr()>& DrawCreationTree() {
  static std::function<CapPtr()> draw;
  return draw;
}

class CreationOp : public SalTest::RecordOp {
 public:
  CreationOp() : SalTest::RecordOp("OPERATION_WRITE_CREATE_ARRAY", KIND_WRITE) {}
  CapPtr pCapabilitiesImpl(DevicePtr) override { return DrawCreationTree() ? DrawCreationTree()() : CapPtr(); }
};

CapPtr Class(const char* attribute) {
  return CapPtr(new Core::CapabilityClass(attribute, Cap::ATTR_VALUE_INSTANCE_TYPE_STRING,
                                          Cap::ATTR_VALUE_CARDINALITY_MULTIPLE, Cap::ATTR_VALUE_ACTION_ABSOLUTE,
                                          Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED));
}
CapPtr Instance(const std::string& value) { return CapPtr(new Core::CapabilityInstance(value, false, false)); }

// One interface of the tree: ROOT|ATTR_NAME_INTERFACE|<interface>|
// ATTR_NAME_UNIQUE_ID|<id> for each drive, the maximum (when given) on
// the interface's entry.
struct Group {
  std::string interfaceText;
  std::vector<std::string> ids;
  const char* maximum;
};

CapPtr Tree(const std::vector<Group>& groups) {
  CapPtr root(new Core::Capability());
  CapPtr interfaces = Class("ATTR_NAME_INTERFACE");
  for (const Group& group : groups) {
    CapPtr entry = Instance(group.interfaceText);
    if (group.maximum != nullptr) {
      entry->SetAttribute(Core::Attribute(Cap::ATTR_NAME_CARDINALITY_MULTIPLE_MAXIMUM, group.maximum));
    }
    CapPtr drives = Class("ATTR_NAME_UNIQUE_ID");
    for (const std::string& id : group.ids) drives->AddChild(Instance(id));
    entry->AddChild(drives);
    interfaces->AddChild(entry);
  }
  root->AddChild(interfaces);
  return root;
}

class DriveSelectionTest : public SalTest::InstalledTreeTest {
 protected:
  void RegisterOperations() override {
    SalTest::AddOperation("OPERATION_WRITE_DEVICE_BLINK", Core::DeviceOperation::KIND_WRITE);
    SalTest::AddOperation("OPERATION_WRITE_ERASE_DRIVE", Core::DeviceOperation::KIND_WRITE);
    Common::shared_ptr<Core::DeviceOperation> creation(new CreationOp());
    DeviceOperationRegistry<SalTest::Node>::sm_operations.push_back(creation);
  }
  void SetUp() override {
    DrawCreationTree() = nullptr;
    SalTest::InstalledTreeTest::SetUp();
    for (const char* key : {"d1", "d2", "d3"}) {
      const DevicePtr drive = SalTest::Add(controller, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", key);
      drive->SetAttribute(Core::Attribute("ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_UNASSIGNED"));
      drive->SetAttribute(Core::Attribute("ATTR_NAME_INTERFACE", "SAS"));
      Register(drive);
      drives.push_back(drive);
    }
  }
  void TearDown() override {
    DrawCreationTree() = nullptr;
    VLKSAL_PRIVATE::SetOpenDialogPageReader(nullptr);
    SalTest::InstalledTreeTest::TearDown();
  }

  static void Select(const std::vector<std::string>& ids) {
    SALGlobals.m_selectedDeviceIds.clear();
    for (const std::string& id : ids) SALGlobals.m_selectedDeviceIds.push_back(id);
  }
  static void Refuse(const DevicePtr& device, const char* operations) {
    device->SetAttribute(Core::Attribute(SalTest::ATTR_NAME_TEST_REFUSE, operations));
    device->Refresh();
  }
  // The create-array answer as "true" or "false <code>"; a code the test
  // left alone shows as 99.
  static std::string CreateAnswer() {
    std::int32_t reason = 99;
    const bool available = VLKSAL_PRIVATE::IsCreateArrayAvailable(reason);
    return available ? "true " + std::to_string(reason) : "false " + std::to_string(reason);
  }

  std::vector<DevicePtr> drives;
};

TEST_F(DriveSelectionTest, BlinkAndEraseNeedEverySelectedDriveBelowTheMaster) {
  struct Case {
    std::vector<std::string> selection;
    const char* refusing;  // the drive TN:d2 refuses these operations
    bool blink;
    bool erase;
  } cases[] = {
      {{}, "", false, false},
      {{"TN:d1"}, "", true, false},  // erasing needs two drives or more
      {{"TN:d1", "TN:d2"}, "", true, true},
      {{"TN:d1", "TN:d2", "TN:d3"}, "OPERATION_WRITE_DEVICE_BLINK", false, true},
      {{"TN:d2", "TN:d3"}, "OPERATION_WRITE_ERASE_DRIVE", true, false},
      {{"TN:d1", SalTest::TheRoot()->GetUniqueId()}, "", false, false},  // above the master device
      {{"TN:d1", "TN:none"}, "", false, false},
  };
  for (const Case& c : cases) {
    Refuse(drives[1], c.refusing);
    Select(c.selection);
    EXPECT_EQ(c.blink, VLKSAL_PRIVATE::IsDeviceBlinkAvailable()) << c.selection.size() << " " << c.refusing;
    EXPECT_EQ(c.erase, VLKSAL_PRIVATE::IsEraseDrivesAvailable()) << c.selection.size() << " " << c.refusing;
  }
  // Without a master device nothing is below it.
  Refuse(drives[1], "");
  Select({"TN:d1", "TN:d2"});
  SALGlobals.m_deviceManager.m_masterDevice = DevicePtr();
  EXPECT_FALSE(VLKSAL_PRIVATE::IsDeviceBlinkAvailable());
  EXPECT_FALSE(VLKSAL_PRIVATE::IsEraseDrivesAvailable());
}

TEST_F(DriveSelectionTest, CreateArrayAnswersAndReasonCodes) {
  struct Case {
    const char* what;
    std::vector<Group> tree;
    std::vector<std::string> selection;
    const char* answer;
  } cases[] = {
      {"one group", {{"SAS", {"TN:d1", "TN:d2", "TN:d3"}, nullptr}}, {"TN:d1", "TN:d2"}, "true 99"},
      {"a drive not offered", {{"SAS", {"TN:d1"}, nullptr}}, {"TN:d1", "TN:d2"}, "false 1"},
      {"two groups", {{"SAS", {"TN:d1"}, nullptr}, {"SATA", {"TN:d2"}, nullptr}}, {"TN:d1", "TN:d2"}, "false 0"},
      // A drive not offered wins over groups that already differed.
      {"two groups then one not offered",
       {{"SAS", {"TN:d1"}, nullptr}, {"SATA", {"TN:d2"}, nullptr}},
       {"TN:d1", "TN:d2", "TN:d3"},
       "false 1"},
      {"over the maximum", {{"SAS", {"TN:d1", "TN:d2", "TN:d3"}, "2"}}, {"TN:d1", "TN:d2", "TN:d3"}, "false 3"},
      {"at the maximum", {{"SAS", {"TN:d1", "TN:d2", "TN:d3"}, "3"}}, {"TN:d1", "TN:d2", "TN:d3"}, "true 99"},
      {"a maximum of 0", {{"SAS", {"TN:d1", "TN:d2", "TN:d3"}, "0"}}, {"TN:d1", "TN:d2", "TN:d3"}, "true 99"},
      {"a maximum of no digits", {{"SAS", {"TN:d1", "TN:d2", "TN:d3"}, " x2"}}, {"TN:d1", "TN:d2", "TN:d3"}, "true 99"},
      // The limit of the first drive's interface only: d1 is "SAS".
      {"another interface's maximum",
       {{"SAS", {"TN:d1", "TN:d2", "TN:d3"}, nullptr}, {"SATA", {}, "1"}},
       {"TN:d1", "TN:d2", "TN:d3"},
       "true 99"},
      {"an empty tree", {}, {"TN:d1"}, "false 1"},
  };
  for (const Case& c : cases) {
    const std::vector<Group> tree = c.tree;
    DrawCreationTree() = [tree]() { return Tree(tree); };
    Select(c.selection);
    EXPECT_EQ(c.answer, CreateAnswer()) << c.what;
  }
}

TEST_F(DriveSelectionTest, CreateArrayWithoutTheOperationOrItsMasterDevice) {
  DrawCreationTree() = []() { return Tree({{"SAS", {"TN:d1", "TN:d2"}, nullptr}}); };
  Select({"TN:d1", "TN:d2"});
  ASSERT_EQ("true 99", CreateAnswer());

  Refuse(controller, "OPERATION_WRITE_CREATE_ARRAY");
  EXPECT_EQ("false 2", CreateAnswer());
  Refuse(controller, "");

  // No master device: nothing to ask, and no device is read.
  SALGlobals.m_deviceManager.m_masterDevice = DevicePtr();
  EXPECT_EQ("false 2", CreateAnswer());
  SALGlobals.m_deviceManager.m_masterDevice = controller;

  // The first drive is offered but names no device the manager knows: its
  // interface cannot be read.
  SALGlobals.m_deviceManager = VLKSAL_PRIVATE::_SALDeviceManager();
  SALGlobals.m_deviceManager.m_rootDevice = root;
  SALGlobals.m_deviceManager.m_masterDevice = controller;
  SALGlobals.m_deviceManager.AddDevice("TN:d2", drives[1]);
  EXPECT_EQ("false 2", CreateAnswer());
  Select({});
  EXPECT_EQ("false 2", CreateAnswer());
}

// A drive offered at a path that does not end with its id (the entry is
// named by another of its attributes) is still offered; its group key is
// the path less as many characters as the id has.
TEST_F(DriveSelectionTest, ADriveWhosePathDoesNotEndWithItsIdKeepsThePathLessTheIdsLength) {
  struct Case {
    const char* what;
    const char* d2Label;  // the entries' first attribute in name order
    const char* d3Label;
    std::vector<std::string> selection;
    const char* answer;
  } cases[] = {
      {"alone, a label shorter than the id", "1", "x", {"TN:d2"}, "true 99"},
      {"alone, a label longer than the id", "ATTR_VALUE_BAY_NUMBER_TWELVE", "x", {"TN:d2"}, "true 99"},
      {"beside a drive of the interface group", "ATTR_VALUE_BAY_NUMBER_TWELVE", "x", {"TN:d1", "TN:d2"}, "false 0"},
      // "ROOT|GROUP-" once the last five characters are cut from each.
      {"two labels that differ in their last id-length characters", "GROUP-aaaaa", "GROUP-bbbbb", {"TN:d2", "TN:d3"},
       "true 99"},
      {"two labels that differ before them", "GROUP-aaaaa", "GROUQ-aaaaa", {"TN:d2", "TN:d3"}, "false 0"},
  };
  for (const Case& c : cases) {
    const std::string d2Label = c.d2Label;
    const std::string d3Label = c.d3Label;
    DrawCreationTree() = [d2Label, d3Label]() {
      CapPtr root = Tree({{"SAS", {"TN:d1"}, nullptr}});
      // d2 and d3 straight below the root, named by their bay: "ROOT|<label>".
      for (const auto& [id, label] : {std::make_pair("TN:d2", d2Label), std::make_pair("TN:d3", d3Label)}) {
        CapPtr entry = Instance("x");
        entry->SetAttribute(Core::Attribute("ATTR_NAME_AAA_BAY", label));
        entry->SetAttribute(Core::Attribute("ATTR_NAME_UNIQUE_ID", id));
        root->AddChild(entry);
      }
      return root;
    };
    Select(c.selection);
    EXPECT_EQ(c.answer, CreateAnswer()) << c.what;
  }
}

void SetSize(const DevicePtr& drive, const char* blocks, const char* blockSize) {
  if (blocks != nullptr) drive->SetAttribute(Core::Attribute("ATTR_NAME_TOTAL_BLOCKS", blocks));
  if (blockSize != nullptr) drive->SetAttribute(Core::Attribute("ATTR_NAME_BLOCK_SIZE", blockSize));
}

std::string Summary() {
  VLKSAL::DevicePropertySections record;
  VLKSAL_PRIVATE::AddDriveSelectionSummary(record);
  return views_test::PageText(record);
}

std::string g_openPage;
bool ReadTestPage(std::string& name) {
  if (g_openPage.empty()) return false;
  name = g_openPage;
  return true;
}

TEST_F(DriveSelectionTest, SummaryCountsTheSmallestDriveOncePerSelectedDrive) {
  DrawCreationTree() = []() { return Tree({{"SAS", {"TN:d1", "TN:d2", "TN:d3"}, nullptr}}); };
  SetSize(drives[0], "100", "1");
  SetSize(drives[1], "150", "2");
  SetSize(drives[2], "9", nullptr);  // no size: passed over, still counted
  Select({"TN:d1", "TN:d2", "TN:d3"});
  EXPECT_EQ("[STR_LESS_INFO]\nSTR_SELECTED = 3\nSTR_SIZE = " + VLKSAL_PRIVATE::FormatSizeMiBAndMB(300, true) + "\n",
            Summary());
  Select({"TN:d2", "TN:d1"});
  EXPECT_EQ("[STR_LESS_INFO]\nSTR_SELECTED = 2\nSTR_SIZE = " + VLKSAL_PRIVATE::FormatSizeMiBAndMB(200, true) + "\n",
            Summary());
  // The first drive without a size leaves no size to show.
  Select({"TN:d3", "TN:d1"});
  EXPECT_EQ("[STR_LESS_INFO]\nSTR_SELECTED = 2\n", Summary());
}

TEST_F(DriveSelectionTest, SummarySaysWhyNoArrayCanBeMadeBesideSomeDialogsOnly) {
  VLKSAL_PRIVATE::SetOpenDialogPageReader(&ReadTestPage);
  struct Case {
    std::vector<Group> tree;
    const char* openPage;  // "": no dialog page open
    const char* information;  // nullptr: no section at all
  } cases[] = {
      {{{"SAS", {"TN:d1"}, nullptr}, {"SATA", {"TN:d2"}, nullptr}}, "", "STR_CANNOT_CREATE_ARRAY_INCOMPATIBLE_DRIVES"},
      {{{"SAS", {"TN:d1"}, nullptr}}, "", "STR_CANNOT_CREATE_ARRAY_CANNOT_USE_DRIVE"},
      {{{"SAS", {"TN:d1", "TN:d2"}, "1"}}, "OPERATION_WRITE_CREATE_ARRAY", "STR_CANNOT_CREATE_ARRAY_EXCEED_MAX_NUM_DRIVES"},
      {{{"SAS", {"TN:d1"}, nullptr}}, "OPERATION_WRITE_MOVE_LOGICAL_DRIVE", "STR_CANNOT_CREATE_ARRAY_CANNOT_USE_DRIVE"},
      {{{"SAS", {"TN:d1"}, nullptr}}, "OPERATION_WRITE_DELETE_ARRAY", nullptr},
  };
  SetSize(drives[0], "100", "1");
  Select({"TN:d1", "TN:d2"});
  for (const Case& c : cases) {
    const std::vector<Group> tree = c.tree;
    DrawCreationTree() = [tree]() { return Tree(tree); };
    g_openPage = c.openPage;
    const std::string expected =
        c.information ? std::string("[STR_LESS_INFO]\nSTR_SELECTED = 2\nSTR_INFORMATION = ") + c.information + "\n" : "";
    EXPECT_EQ(expected, Summary()) << c.openPage;
  }
  g_openPage.clear();
  Refuse(controller, "OPERATION_WRITE_CREATE_ARRAY");
  EXPECT_EQ("[STR_LESS_INFO]\nSTR_SELECTED = 2\nSTR_INFORMATION = STR_CANNOT_CREATE_ARRAY_OPERATION_NOT_AVAILABLE\n",
            Summary());
}

}  // namespace
