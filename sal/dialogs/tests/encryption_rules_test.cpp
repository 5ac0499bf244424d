// The notes, control adjustments and submission checks of the encryption
// dialogs on small in-memory pages: the pages a controller may well build
// (controls missing, options without their controls, empty child lists)
// where a bundled topology never leads.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "sal/dialogs/dialog_entry_points.h"
#include "sal/dialogs/handlers/adjustment_families.h"
#include "sal/dialogs/handlers/validation_families.h"
#include "sal/dialogs/notes/operation_notes.h"
#include "sal/sal_globals.h"
#include "sal/tests/sal_test_tree.h"

namespace {

using VLKSAL::OperationControl;
using VLKSAL::OperationPage;
using VLKSAL_PRIVATE::DevicePtr;
using VLKSAL_PRIVATE::SALGlobals;
typedef std::vector<std::pair<std::string, std::string> > Pairs;

DevicePtr TheRoot() {
  static DevicePtr root = (new Schema::ModRoot())->GetSelf();
  return root;
}

OperationControl Control(const std::string& name, const Pairs& properties = {}) {
  OperationControl control;
  control.m_Name = name;
  for (const auto& p : properties) control.AddProperty(p.first, p.second);
  return control;
}

void AddGroup(OperationControl& control, const std::string& name, const std::vector<OperationControl>& children) {
  Common::vector<OperationControl> list;
  for (const OperationControl& child : children) list.push_back(child);
  control.m_ChildControls.push_back(Common::pair<std::string, Common::vector<OperationControl> >(name, list));
}

OperationPage Page(const std::vector<OperationControl>& controls) {
  OperationPage page;
  for (const OperationControl& control : controls) page.m_Controls.push_back(control);
  return page;
}

// "LEVEL:text text" a line.
std::string Text(const Common::vector<VLKSAL::OperationMessage>& messages) {
  std::string out;
  for (auto m = messages.begin(); m != messages.end(); ++m) {
    out += m->m_Level + ":";
    for (auto t = m->m_Texts.begin(); t != m->m_Texts.end(); ++t) out += (t == m->m_Texts.begin() ? "" : " ") + *t;
    out += "\n";
  }
  return out;
}

class EncryptionRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SALGlobals.m_deviceManager = VLKSAL_PRIVATE::_SALDeviceManager();
    root = TheRoot();
    root->RemoveChildren(root);
    root->Refresh();
    controller = SalTest::Add(root, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "c");
    SALGlobals.m_deviceManager.m_rootDevice = root;
    SALGlobals.m_deviceManager.m_masterDevice = controller;
  }
  void TearDown() override { SALGlobals.m_deviceManager = VLKSAL_PRIVATE::_SALDeviceManager(); }

  std::string Notes(const char* operation, const OperationPage& page, const DevicePtr& target = DevicePtr()) {
    return Text(VLKSAL_PRIVATE::BuildOperationNotes(operation, target, page, Common::shared_ptr<Core::Capability>()));
  }
  void Set(const DevicePtr& device, const char* name, const char* value) {
    device->SetAttribute(Core::Attribute(name, value));
  }

  DevicePtr root, controller;
};

const char kRules[] =
    " HTML_BEGIN_UL STR_NOTE_SET_ENCRYPTION_PASSWORD_2 STR_NOTE_SET_ENCRYPTION_PASSWORD_3 "
    "STR_NOTE_SET_ENCRYPTION_PASSWORD_4 STR_NOTE_SET_ENCRYPTION_PASSWORD_5 HTML_END_UL\n";

// A control a rule reads that the page lacks reads as empty: its place in
// the template stays empty, nothing is dereferenced.
TEST_F(EncryptionRulesTest, MissingControlsLeaveTheirPlacesEmpty) {
  const OperationControl password = Control("ATTR_NAME_NEW_PASSWORD", {{"MINIMUM_VALUE", "8"}, {"MAXIMUM_VALUE", "16"}});
  OperationControl nested = Control("ATTR_NAME_ENCRYPTION_SETUP_TYPE");
  AddGroup(nested, "x", {password});
  struct Case {
    const char* operation;
    OperationPage page;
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
  for (const Case& c : cases) EXPECT_EQ(c.notes, Notes(c.operation, c.page, controller)) << c.operation;
}

// Each option's limits come from the first control of the last list under
// that option's name; an empty list or none gives empty limits.
TEST_F(EncryptionRulesTest, KeyLimitsComeFromEachOptionsLastList) {
  const OperationControl shortName = Control("ATTR_NAME_KEK_NAME", {{"MINIMUM_VALUE", "1"}, {"MAXIMUM_VALUE", "8"}});
  const OperationControl longName = Control("ATTR_NAME_KEK_NAME", {{"MINIMUM_VALUE", "4"}, {"MAXIMUM_VALUE", "64"}});
  OperationControl both = Control("ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED");
  AddGroup(both, "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE", {shortName});
  AddGroup(both, "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE", {longName});
  AddGroup(both, "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE", {longName, shortName});
  OperationControl emptyLists = Control("ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED");
  AddGroup(emptyLists, "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE", {});
  const char kHead[] = "NOTE:STR_NOTE_SET_ENCRYPTION_ONE_BUTTON\nNOTE:STR_NOTE_SET_ENCRYPTION_REMOTE_MANAGEMENT_MODE\n";
  const char kRecord[] = "NOTE:STR_NOTE_SET_ENCRYPTION_KEK_RECORD\n";
  EXPECT_EQ(kHead + std::string("NOTE:STR_NOTE_SET_ENCRYPTION_KEK_BOTH_MODE|4|64|4|64\n") + kRecord,
            Notes("OPERATION_WRITE_SET_ENCRYPTION_MODE", Page({both})));
  EXPECT_EQ(kHead + std::string("NOTE:STR_NOTE_SET_ENCRYPTION_KEK_BOTH_MODE||||\n") + kRecord,
            Notes("OPERATION_WRITE_SET_ENCRYPTION_MODE", Page({emptyLists})));
  EXPECT_EQ(kHead, Notes("OPERATION_WRITE_SET_ENCRYPTION_MODE", Page({})));

  // The key manager names the limits of the mode it changes to.
  OperationControl local = both;
  local.AddProperty("CURRENT_VALUE", "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_TRUE");
  EXPECT_EQ("NOTE:STR_NOTE_SET_ENCRYPTION_REMOTE_MANAGEMENT_MODE\nNOTE:STR_NOTE_SET_ENCRYPTION_KEK|4|64\n" + std::string(kRecord),
            Notes("OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_MANAGER", Page({local})));
  EXPECT_EQ("NOTE:STR_NOTE_SET_ENCRYPTION_KEK||\n" + std::string(kRecord),
            Notes("OPERATION_WRITE_SET_ENCRYPTION_MODE_KEY_MANAGER", Page({emptyLists})));

  // Enabling reads the first control of the first list, whatever its
  // name; an empty first list adds no key notes.
  OperationControl enabled = Control("ATTR_NAME_ENCRYPTION_ENABLED");
  AddGroup(enabled, "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE", {});
  AddGroup(enabled, "other", {shortName});
  EXPECT_EQ("WARNING:STR_NOTE_ENCRYPTION_ENABLE_ENCRYPTION\nCONFIRMNOTE:STR_NOTE_ENCRYPTION_ENABLE_ENCRYPTION_CONFIRM\n",
            Notes("OPERATION_WRITE_SET_ENCRYPTION_MODE_ENABLE_ENCRYPTION", Page({enabled})));
  enabled.m_ChildControls[0].second.push_back(shortName);
  EXPECT_EQ("WARNING:STR_NOTE_ENCRYPTION_ENABLE_ENCRYPTION\nNOTE:STR_NOTE_SET_ENCRYPTION_KEK|1|8\n" + std::string(kRecord) +
                "CONFIRMNOTE:STR_NOTE_ENCRYPTION_ENABLE_ENCRYPTION_CONFIRM\n",
            Notes("OPERATION_WRITE_SET_ENCRYPTION_MODE_ENABLE_ENCRYPTION", Page({enabled})));
}

TEST_F(EncryptionRulesTest, DeviceConditionsPickTheirRows) {
  const DevicePtr drive = SalTest::Add(controller, "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "d");
  struct Case {
    const char* operation;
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
  int n = 0;
  for (const Case& c : cases) {
    const DevicePtr target = SalTest::Add(root, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "t" + std::to_string(n++));
    for (const auto& a : c.attributes) target->SetAttribute(Core::Attribute(a.first, a.second));
    EXPECT_EQ(c.notes, Notes(c.operation, Page({}), c.operation == std::string("OPERATION_WRITE_SET_ENCRYPTION_REKEY") ? drive
                                                                                                                    : target))
        << c.operation << " " << n;
  }
  // Without a master controller the drive options take the local row.
  SALGlobals.m_deviceManager.m_masterDevice = DevicePtr();
  EXPECT_EQ("NOTE:STR_NOTE_SET_ENCRYPTION_DRIVE_OPTIONS\nNOTE:STR_NOTE_SET_ENCRYPTION_DRIVE_OPTIONS_LOCAL\n",
            Notes("OPERATION_WRITE_SET_ENCRYPTION_DRIVE_OPTIONS", Page({}), drive));
  Set(controller, "ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE");
  SALGlobals.m_deviceManager.m_masterDevice = controller;
  EXPECT_EQ("NOTE:STR_NOTE_SET_ENCRYPTION_DRIVE_OPTIONS\nNOTE:STR_NOTE_SET_ENCRYPTION_DRIVE_OPTIONS_REMOTE\n",
            Notes("OPERATION_WRITE_SET_ENCRYPTION_DRIVE_OPTIONS", Page({}), drive));
}

}  // namespace
