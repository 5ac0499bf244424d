// The notes of the create, spare, spare-mode, clear and delete dialogs on an
// in-memory tree, where each attribute can be set to the edge being
// checked: the free-space limits, the spare mode's values, a controller
// without paths, a target without a parent, an array with or without a
// logical drive among its direct children.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "sal/dialogs/operation_notes.h"
#include "sal/sal_globals.h"
#include "sal/tests/sal_test_tree.h"

namespace {

typedef Common::shared_ptr<Core::Device> DevicePtr;
typedef std::vector<std::pair<std::string, std::string> > Attributes;

using VLKSAL_PRIVATE::SALGlobals;

// "LEVEL TEXT[,TEXT...]" a message, one a line.
std::string Notes(const std::string& operation, const DevicePtr& target) {
  const VLKSAL::OperationPage page;
  const Common::shared_ptr<Core::Capability> capability;
  const Common::vector<VLKSAL::OperationMessage> messages =
      VLKSAL_PRIVATE::BuildOperationNotes(operation, target, page, capability);
  std::string out;
  for (auto m = messages.begin(); m != messages.end(); ++m) {
    out += m->m_Level + " ";
    for (unsigned int i = 0; i < m->m_Texts.size(); ++i) out += (i ? "," : "") + m->m_Texts[i];
    out += "\n";
  }
  return out;
}

void Set(const DevicePtr& device, const Attributes& attributes) {
  for (const auto& a : attributes) device->SetAttribute(Core::Attribute(a.first, a.second));
}

class CreationNotesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = (new Schema::ModRoot())->GetSelf();
    SALGlobals.m_deviceManager = VLKSAL_PRIVATE::_SALDeviceManager();
    SALGlobals.m_selectedDeviceIds.clear();
  }
  void TearDown() override {
    SALGlobals.m_deviceManager = VLKSAL_PRIVATE::_SALDeviceManager();
    SALGlobals.m_selectedDeviceIds.clear();
  }
  DevicePtr Controller(const Attributes& attributes) {
    DevicePtr controller = SalTest::Add(root, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "c" + std::to_string(++m_keys));
    Set(controller, attributes);
    return controller;
  }
  DevicePtr Under(const DevicePtr& parent, const char* type) {
    return SalTest::Add(parent, type, "n" + std::to_string(++m_keys));
  }

  DevicePtr root;
  int m_keys = 0;
};

TEST_F(CreationNotesTest, CreatingAnArrayNamesMixedPathsOnlyOnAMultiPathController) {
  const char kCreate[] = "OPERATION_WRITE_CREATE_ARRAY";
  EXPECT_EQ("NOTE STR_NOTE_CREATE_ARRAY\n", Notes(kCreate, Controller({})));
  // Present is enough, whatever its value.
  EXPECT_EQ("NOTE STR_NOTE_MIXED_1P_2P_SAS_DRIVES\nNOTE STR_NOTE_CREATE_ARRAY\n",
            Notes(kCreate, Controller({{"ATTR_NAME_MULTI_PATH_SUPPORTED", ""}})));
  DevicePtr array = Under(Controller({}), "ATTR_VALUE_TYPE_ARRAY");
  Set(array, {{"ATTR_NAME_MULTI_PATH_SUPPORTED", "ATTR_VALUE_TRUE"}});
  EXPECT_EQ("NOTE STR_NOTE_CREATE_ARRAY\n", Notes(kCreate, array));
  EXPECT_EQ("NOTE STR_NOTE_CREATE_ARRAY_AND_RAID0\n",
            Notes("OPERATION_WRITE_CREATE_ARRAY_AND_RAID0", Controller({{"ATTR_NAME_MULTI_PATH_SUPPORTED", ""}})));
}

TEST_F(CreationNotesTest, FreeSpaceNotesAtTheirStrictLimits) {
  const std::string kAlign = "NOTE STR_NOTE_LD_ALIGNMENT\n";
  const std::string k502 = "NOTE STR_NOTE_ABOVE_502GB\n";
  const std::string k2TB = "NOTE STR_NOTE_ABOVE_2TB\n";
  const struct {
    const char* freeBlocks;
    std::string notes;
  } cases[] = {
      {"1052770304", kAlign},
      {"1052770305", kAlign + k502},
      {"4294967296", kAlign + k502},
      {"4294967297", kAlign + k502 + k2TB},
      {"", kAlign},
      {"many", kAlign},
      {"-4294967297", kAlign},
      {"  +1052770305 blocks", kAlign + k502},
  };
  const DevicePtr controller = Controller({});
  for (const auto& c : cases) {
    DevicePtr array = Under(controller, "ATTR_VALUE_TYPE_ARRAY");
    Set(array, {{"ATTR_NAME_FREE_BLOCKS", c.freeBlocks}});
    EXPECT_EQ(c.notes, Notes("OPERATION_WRITE_CREATE_LOGICAL_DRIVE", array)) << c.freeBlocks;
  }
}

TEST_F(CreationNotesTest, ADriveTheSystemUsesAmongTheSelectionIsWarnedAbout) {
  const DevicePtr controller = Controller({});
  DevicePtr array = Under(controller, "ATTR_VALUE_TYPE_ARRAY");
  Set(array, {{"ATTR_NAME_FREE_BLOCKS", "4294967297"}});
  DevicePtr exposed = Under(controller, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE");
  Set(exposed, {{"ATTR_NAME_DRIVE_EXPOSED_TO_OS", "ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE"}});
  for (const DevicePtr& d : {array, exposed}) SALGlobals.m_deviceManager.AddDevice(d->GetUniqueId(), d);
  SALGlobals.m_selectedDeviceIds.clear();
  SALGlobals.m_selectedDeviceIds.push_back(array->GetUniqueId());
  SALGlobals.m_selectedDeviceIds.push_back(exposed->GetUniqueId());
  EXPECT_EQ(
      "NOTE STR_NOTE_LD_ALIGNMENT\nNOTE STR_NOTE_ABOVE_502GB\nNOTE STR_NOTE_ABOVE_2TB\n"
      "WARNING STR_NOTE_DRIVE_EXPOSED_TO_OS\n",
      Notes("OPERATION_WRITE_CREATE_LOGICAL_DRIVE", array));
  SALGlobals.m_selectedDeviceIds.resize(1);
  EXPECT_EQ("NOTE STR_NOTE_LD_ALIGNMENT\nNOTE STR_NOTE_ABOVE_502GB\nNOTE STR_NOTE_ABOVE_2TB\n",
            Notes("OPERATION_WRITE_CREATE_LOGICAL_DRIVE", array));
}

TEST_F(CreationNotesTest, SparesFollowTheControllersModeAndWhatItHolds) {
  const char kSpares[] = "OPERATION_WRITE_MANAGE_SPARE_DRIVE";
  const std::string kPsa = "WARNING STR_WARNING_ENABLE_PSA_MODE\nNOTE STR_NOTE_ENABLE_PSA_MODE\n";
  const std::string kExit = "WARNING STR_WARNING_DISABLE_PSA_MODE_EXIT_OZT\n";
  const std::string kPaths = "NOTE STR_NOTE_MIXED_1P_2P_SAS_DRIVES\n";
  const std::string kWaste = "NOTE STR_NOTE_WASTE_PD\n";
  const Attributes kOn = {{"ATTR_NAME_PREDICTIVE_SPARE_REBUILD", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED"}};
  const Attributes kOff = {{"ATTR_NAME_PREDICTIVE_SPARE_REBUILD", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_DISABLED"}};
  const Attributes kOnWithPaths = {kOn[0], {"ATTR_NAME_MULTI_PATH_SUPPORTED", "ATTR_VALUE_FALSE"}};

  // No logical drive anywhere below the controller.
  EXPECT_EQ(kPsa + kExit + kPaths + kWaste, Notes(kSpares, Under(Controller(kOnWithPaths), "ATTR_VALUE_TYPE_ARRAY")));
  EXPECT_EQ(kWaste, Notes(kSpares, Under(Controller(kOff), "ATTR_VALUE_TYPE_ARRAY")));
  EXPECT_EQ(kWaste, Notes(kSpares, Under(Controller({}), "ATTR_VALUE_TYPE_ARRAY")));

  // A logical drive in another array of the controller is enough.
  const DevicePtr controller = Controller(kOn);
  const DevicePtr empty = Under(controller, "ATTR_VALUE_TYPE_ARRAY");
  Under(Under(controller, "ATTR_VALUE_TYPE_ARRAY"), "ATTR_VALUE_TYPE_LOGICAL_DRIVE");
  EXPECT_EQ(kPsa + kWaste, Notes(kSpares, empty));

  // A target without a parent: nothing read above it.
  const DevicePtr orphan(new SalTest::Node("ATTR_VALUE_TYPE_ARRAY", "orphan"));
  ASSERT_FALSE(orphan->HasParent());
  EXPECT_EQ(kWaste, Notes(kSpares, orphan));
}

TEST_F(CreationNotesTest, SpareModeWarnsAboutTheModeTheControllerLeaves) {
  const char kMode[] = "OPERATION_WRITE_SET_SPARE_MODE";
  const struct {
    const char* mode;
    const char* notes;
  } cases[] = {
      {"ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_DISABLED", "WARNING STR_WARNING_ENABLE_PSA_MODE\nNOTE STR_NOTE_ENABLE_PSA_MODE\n"},
      {"ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED",
       "WARNING STR_WARNING_DISABLE_PSA_MODE\nWARNING STR_WARNING_DISABLE_PSA_MODE_REBUILDS_COMPELTE\n"},
      {"ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_UNKNOWN", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.notes, Notes(kMode, Controller({{"ATTR_NAME_PREDICTIVE_SPARE_REBUILD", c.mode}}))) << c.mode;
  }
  EXPECT_EQ("", Notes(kMode, Controller({})));
  // Only a controller has a spare mode.
  DevicePtr array = Under(Controller({}), "ATTR_VALUE_TYPE_ARRAY");
  Set(array, {{"ATTR_NAME_PREDICTIVE_SPARE_REBUILD", "ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_DISABLED"}});
  EXPECT_EQ("", Notes(kMode, array));
}

TEST_F(CreationNotesTest, DeletingAnArrayAsksByWhatItsOwnChildrenHold) {
  const char kDelete[] = "OPERATION_WRITE_DELETE_ARRAY";
  const std::string kWithDrive =
      "CONFIRMCRITICAL STR_WARNING_DELETE_ARRAY\nCONFIRMNOTE STR_WARNING_DELETE_ARRAY_QUESTION\n";
  const std::string kEmpty =
      "CONFIRMCRITICAL STR_WARNING_DELETE_ARRAY_NO_LOGICAL_DRIVE\n"
      "CONFIRMNOTE STR_WARNING_DELETE_ARRAY_NO_LOGICAL_DRIVE_QUESTION\n";
  const DevicePtr controller = Controller({});
  const DevicePtr held = Under(controller, "ATTR_VALUE_TYPE_ARRAY");
  Under(held, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE");
  Under(held, "ATTR_VALUE_TYPE_LOGICAL_DRIVE");
  EXPECT_EQ(kWithDrive, Notes(kDelete, held));

  const DevicePtr empty = Under(controller, "ATTR_VALUE_TYPE_ARRAY");
  Under(empty, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE");
  EXPECT_EQ(kEmpty, Notes(kDelete, empty));
  // Only direct children count.
  const DevicePtr deeper = Under(controller, "ATTR_VALUE_TYPE_ARRAY");
  Under(Under(deeper, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"), "ATTR_VALUE_TYPE_LOGICAL_DRIVE");
  EXPECT_EQ(kEmpty, Notes(kDelete, deeper));
}

TEST_F(CreationNotesTest, ClearAndCacheDialogsCarryTheirFixedWarnings) {
  const DevicePtr controller = Controller({});
  const struct {
    const char* operation;
    const char* notes;
  } cases[] = {
      {"OPERATION_WRITE_CLEAR_CONFIGURATION",
       "CONFIRMCRITICAL STR_WARNING_CLEAR_CONFIG_1,STR_WARNING_CLEAR_CONFIG_2,STR_WARNING_CLEAR_CONFIG_3\n"
       "CONFIRMNOTE STR_WARNING_CLEAR_CONFIG_QUESTION\n"},
      {"OPERATION_WRITE_CLEAR_RIS", "CONFIRMNOTE STR_WARNING_CLEAR_RIS_QUESTION\n"},
      {"OPERATION_WRITE_DELETE_CACHING_ARRAY",
       "CONFIRMCRITICAL STR_WARNING_DELETE_ZEPHCACHE_ARRAY\nCONFIRMNOTE STR_WARNING_DELETE_ZEPHCACHE_ARRAY_QUESTION\n"},
      {"OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR", "NOTE STR_NOTE_NO_BATTERY_WRITE_CACHE_WARNING\n"},
      {"OPERATION_WRITE_SET_DRIVE_WRITE_CACHE", "WARNING STR_NOTE_DRIVE_WRITE_CACHE\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.notes, Notes(c.operation, controller)) << c.operation;
}

}  // namespace
