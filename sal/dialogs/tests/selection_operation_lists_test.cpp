// The operation lists and first pages a client meets on copies of bundled
// topologies, the application layer started as the tool starts it and the
// devices selected as a client selects them: a controller's panel, an
// array's list, several arrays deleted together, several unassigned drives
// and a controller's cache nodes. Listing sends no controller command and
// changes nothing; only the dialogs opened here run.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sal/dialogs/dialog_entry_points.h"
#include "sal/dialogs/operation_list.h"
#include "sal/dialogs/selection_pages.h"
#include "sal/dialogs/selection_predicates.h"
#include "sal/dialogs/tests/dialog_topology_fixture.h"
#include "sal/sal_globals.h"
#include "sal/views/cache_lists.h"
#include "sim/counters.h"

namespace {

using VLKSAL_PRIVATE::SALGlobals;

std::vector<std::string> Names(const Common::vector<VLKSAL::Operation>& list) {
  std::vector<std::string> names;
  for (auto it = list.begin(); it != list.end(); ++it) {
    EXPECT_EQ(it->m_Name, it->m_Label);
    EXPECT_EQ("0", it->m_Status);
    names.push_back(it->m_Name);
  }
  return names;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& name : names) out += (out.empty() ? "" : " ") + name;
  return out;
}

bool Holds(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& n : names) {
    if (n == name) return true;
  }
  return false;
}

class ListsTest : public DialogTopologyTest {
 protected:
  ListsTest(const char* topology, const char* slot) : DialogTopologyTest(topology, slot) {}

  void SetUp() override {
    DialogTopologyTest::SetUp();
    m_original = ReadFile(TopologyPath());
  }
  // The list as the client gets it, with no command sent for it.
  Common::vector<VLKSAL::Operation> List() {
    m_port->GetCounters().Reset();
    const Common::vector<VLKSAL::Operation> list = VLKSAL::GetOperations();
    EXPECT_EQ(0u, m_port->GetCounters().TotalCommands());
    return list;
  }
  void ExpectTopologyUnchanged() { EXPECT_EQ(m_original, ReadFile(TopologyPath())); }

  std::string m_original;
};

class EnclosuresListsTest : public ListsTest {
 protected:
  EnclosuresListsTest() : ListsTest("enclosures.json", "2") {}
};

TEST_F(EnclosuresListsTest, ControllerPanelSetsEveryPortFirstAndManagesTheLedsLast) {
  const Common::vector<VLKSAL::Operation> list = List();
  const std::vector<std::string> names = Names(list);
  ASSERT_GE(names.size(), 2u) << Joined(names);
  // Port 2E offers all three modes, so setting every port's mode leads;
  // the port-mode operation itself is held back.
  ASSERT_TRUE(controller->HasOperation("OPERATION_WRITE_SET_PORT_MODE"));
  EXPECT_EQ("OPERATION_WRITE_SET_ALL_PORTS_MODE", list[0].m_Name) << Joined(names);
  EXPECT_EQ("STR_OP_HINT_WRITE_SET_ALL_PORT_MODE", list[0].m_Hint);
  EXPECT_EQ(1, std::count(names.begin(), names.end(), "OPERATION_WRITE_SET_ALL_PORTS_MODE")) << Joined(names);
  EXPECT_FALSE(Holds(names, "OPERATION_WRITE_SET_PORT_MODE")) << Joined(names);
  EXPECT_EQ("OPERATION_WRITE_MANAGE_IDENTIFICATION_LEDS", list[list.size() - 1].m_Name);
  EXPECT_EQ("STR_OP_HINT_WRITE_MANAGE_IDENTIFICATION_LEDS", list[list.size() - 1].m_Hint);
  // The controller holds these, and the panel leaves them to other nodes.
  for (const char* name : {"OPERATION_WRITE_DEVICE_BLINK", "OPERATION_WRITE_INJECT_FAULT",
                           "OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR", "OPERATION_WRITE_FLUSH_DISABLE_CACHE",
                           "OPERATION_WRITE_CACHE_SETTINGS"}) {
    EXPECT_TRUE(controller->HasOperation(name)) << name;
    EXPECT_FALSE(Holds(names, name)) << name << ": " << Joined(names);
  }
  EXPECT_TRUE(Holds(names, "OPERATION_WRITE_CREATE_ARRAY")) << Joined(names);
  for (const char* name : {"OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR", "OPERATION_WRITE_CREATE_CACHING_ARRAY",
                           "OPERATION_WRITE_RESCAN_PHYSICAL_DEVICES", "OPERATION_WRITE_BMIC_COMMAND"}) {
    EXPECT_FALSE(Holds(names, name)) << name << ": " << Joined(names);
  }
  for (const std::string& name : names) {
    EXPECT_EQ(0u, name.find("OPERATION_WRITE_")) << "a read listed: " << name;
    EXPECT_NE(0u, name.find("OPERATION_WRITE_SET_ENCRYPTION_")) << name;
  }
  EXPECT_FALSE(Holds(names, "OPERATION_READ_STORAGE_SYSTEM_INFO"));
  ExpectTopologyUnchanged();
}

class HbaModeListsTest : public ListsTest {
 protected:
  HbaModeListsTest() : ListsTest("hba-mode.json", "2") {}
};

TEST_F(HbaModeListsTest, TheModeSwitchStandsWhereTheHbaModeOperationStands) {
  const Common::vector<VLKSAL::Operation> list = List();
  const std::vector<std::string> names = Names(list);
  EXPECT_FALSE(Holds(names, "OPERATION_WRITE_SET_HBA_MODE")) << Joined(names);
  ASSERT_TRUE(controller->HasAttributeAndIs("ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"));
  // Configured to stay in HBA mode: the switch back to RAID mode, alone.
  ASSERT_TRUE(controller->HasAttributeAndIs("ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE"));
  ASSERT_TRUE(controller->HasOperation("OPERATION_WRITE_SET_HBA_MODE"));
  std::vector<std::string> switches;
  for (const std::string& name : names) {
    if (name.find("OPERATION_WRITE_ENABLE_") == 0) switches.push_back(name);
  }
  EXPECT_EQ("OPERATION_WRITE_ENABLE_CORVEX", Joined(switches));
  // The entries before the switch are those the controller holds before
  // its HBA-mode operation, the entries after it those it holds after.
  std::vector<std::string> before;
  for (auto it = controller->OperationsBegin(); it != controller->OperationsEnd(); ++it) {
    if ((*it)->name() == "OPERATION_WRITE_SET_HBA_MODE") break;
    before.push_back((*it)->name());
  }
  bool found = false;
  for (unsigned int i = 0; i < list.size(); ++i) {
    if (list[i].m_Name != "OPERATION_WRITE_ENABLE_CORVEX") {
      if (!found && list[i].m_Name != "OPERATION_WRITE_SET_ALL_PORTS_MODE") {
        EXPECT_TRUE(Holds(before, list[i].m_Name)) << list[i].m_Name << " before the switch";
      } else if (found && list[i].m_Name != "OPERATION_WRITE_MANAGE_IDENTIFICATION_LEDS") {
        EXPECT_FALSE(Holds(before, list[i].m_Name)) << list[i].m_Name << " after the switch";
      }
      continue;
    }
    found = true;
    EXPECT_EQ("STR_OP_HINT_ENABLE_CORVEX", list[i].m_Hint);
  }
  EXPECT_TRUE(found) << Joined(names);
  ExpectTopologyUnchanged();
}

class ViewsLabListsTest : public ListsTest {
 protected:
  ViewsLabListsTest() : ListsTest("views-lab.json", "2") {}

  // Array A is number 0, B number 1.
  Handle Array(const char* number) {
    const Handle array = Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}, {"ATTR_NAME_ARRAY_NUMBER", number}}, controller);
    if (array) Manager().AddDevice(Id(array), array);
    return array;
  }
};

TEST_F(ViewsLabListsTest, AnArrayListsNeitherReshapingNorRefresh) {
  const Handle a = Array("0");
  ASSERT_TRUE(a);
  Select(a);
  const Common::vector<VLKSAL::Operation> list = List();
  const std::vector<std::string> names = Names(list);
  EXPECT_FALSE(names.empty());
  for (const char* name : {"OPERATION_WRITE_EXPAND_ARRAY", "OPERATION_WRITE_MOVE_ARRAY", "OPERATION_WRITE_SHRINK_ARRAY",
                           "OPERATION_WRITE_REPLACE_ARRAY", "OPERATION_WRITE_REFRESH_LOGICAL_DRIVES",
                           "OPERATION_WRITE_MANAGE_LOGICAL_DRIVE_ACCELERATION"}) {
    EXPECT_FALSE(Holds(names, name)) << name << ": " << Joined(names);
  }
  if (a->HasOperation("OPERATION_WRITE_MANAGE_LOGICAL_DRIVE_ACCELERATION")) {
    const std::string name = a->HasAttributeAndIs("ATTR_NAME_ACCELERATION_MODE", "ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH")
                                 ? "OPERATION_WRITE_DISABLE_QM_SSD_FLINTPATH"
                                 : "OPERATION_WRITE_ENABLE_QM_SSD_FLINTPATH";
    bool found = false;
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (it->m_Name != name) continue;
      found = true;
      EXPECT_EQ("STR_OP_HINT_WRITE" + name.substr(std::string("OPERATION_WRITE").size()), it->m_Hint);
    }
    EXPECT_TRUE(found) << Joined(names);
  }
  ExpectTopologyUnchanged();
}

TEST_F(ViewsLabListsTest, TwoArraysAreDeletedTogetherAfterAConfirmation) {
  const Handle a = Array("0");
  const Handle b = Array("1");
  ASSERT_TRUE(a && b);
  Common::vector<std::string> both;
  both.push_back(Id(a));
  both.push_back(Id(b));
  ASSERT_TRUE(VLKSAL::SelectDevices(both));
  const Common::vector<VLKSAL::Operation> list = List();
  const std::vector<std::string> names = Names(list);
  ASSERT_EQ(1u, names.size()) << Joined(names);
  EXPECT_EQ("STR_DELETE_SELECTED_ARRAYS", names[0]);
  EXPECT_EQ("", list[0].m_Hint);

  m_port->GetCounters().Reset();
  const VLKSAL::OperationPagePtr page = VLKSAL::GetOperationPage("STR_DELETE_SELECTED_ARRAYS");
  EXPECT_EQ(0u, m_port->GetCounters().TotalCommands());
  ASSERT_TRUE(page);
  EXPECT_EQ("STR_DELETE_SELECTED_ARRAYS", page->m_Operation);
  EXPECT_EQ("POPUP", page->m_State);
  ASSERT_EQ(1u, page->m_Messages.size());
  EXPECT_EQ("CONFIRM", page->m_Messages[0].m_Level);
  ASSERT_EQ(1u, page->m_Messages[0].m_Texts.size());
  EXPECT_EQ("STR_WARNING_DELETE_ARRAY", page->m_Messages[0].m_Texts[0]);
  ASSERT_EQ(2u, page->m_Buttons.size());
  EXPECT_EQ("STR_YES", page->m_Buttons[0].m_Label);
  EXPECT_EQ("STR_NO", page->m_Buttons[1].m_Label);
  EXPECT_EQ(page.get(), VLKSAL_PRIVATE::CurrentPage().get());
  ExpectTopologyUnchanged();
}

TEST_F(ViewsLabListsTest, TwoSolidStateDrivesAreErasedMadeAnArrayOfOrBlinked) {
  const std::vector<std::string> ids = SelectDrivesAt("2", {"2E:1:1", "2E:1:2"});
  ASSERT_EQ(2u, ids.size());
  EXPECT_EQ("OPERATION_WRITE_ERASE_DRIVES OPERATION_WRITE_CREATE_ARRAY OPERATION_WRITE_DEVICE_BLINK", Joined(Names(List())));

  // Erasing opens the erase dialog's first page.
  const VLKSAL::OperationPagePtr erase = VLKSAL::GetOperationPage("OPERATION_WRITE_ERASE_DRIVES");
  ASSERT_TRUE(erase);
  const VLKSAL::OperationPagePtr first =
      VLKSAL::SALOperationHandler::Create("OPERATION_WRITE_ERASE_DRIVES")->GetInitialPage();
  EXPECT_EQ("OPERATION_WRITE_ERASE_DRIVES", erase->m_Operation);
  ASSERT_EQ(first->m_Buttons.size(), erase->m_Buttons.size());
  ASSERT_FALSE(erase->m_Buttons.empty());
  for (unsigned int i = 0; i < erase->m_Buttons.size(); ++i) EXPECT_EQ(first->m_Buttons[i].m_Label, erase->m_Buttons[i].m_Label);
  EXPECT_EQ("", erase->m_Result);

  // Blinking makes its page current, on both drives.
  const VLKSAL::OperationPagePtr blink = VLKSAL::GetOperationPage("OPERATION_WRITE_DEVICE_BLINK");
  ASSERT_TRUE(blink);
  EXPECT_EQ(blink.get(), VLKSAL_PRIVATE::CurrentPage().get());
  ASSERT_EQ(2u, SALGlobals.m_operationTexts.size());
  EXPECT_EQ(ids[1], SALGlobals.m_operationTexts[1]);
  ExpectTopologyUnchanged();

  // Creating hands the drives to the dialog as its first answer, on the
  // drives' controller; two equal drives need no warning, so the array is
  // made at once and its first logical drive's page is current.
  const VLKSAL::Answer answer = VLKSAL_PRIVATE::SelectedDrivesAnswer();
  EXPECT_EQ("STR_MSG_SEL_PDRIVES_FOR_ARRAY", answer.first);
  EXPECT_EQ(ids[0] + "|" + ids[1], answer.second);
  const VLKSAL::OperationPagePtr create = VLKSAL::GetOperationPage("OPERATION_WRITE_CREATE_ARRAY");
  ASSERT_TRUE(create);
  EXPECT_EQ("OPERATION_WRITE_CREATE_LOGICAL_DRIVE", create->m_Operation);
  ASSERT_TRUE(VLKSAL_PRIVATE::CurrentPage());
  EXPECT_EQ(create.get(), VLKSAL_PRIVATE::CurrentPage().get());
  // The dialog goes on with the new array (the controller keeps an array
  // without logical drives only until it is given one or the client leaves,
  // so the saved file holds it once its first logical drive is made).
  ASSERT_EQ(1u, SALGlobals.m_operationTexts.size());
  const Common::shared_ptr<Core::Device> array = VLKSAL_PRIVATE::ResolveDevice(SALGlobals.m_operationTexts[0]);
  ASSERT_TRUE(array) << SALGlobals.m_operationTexts[0];
  EXPECT_EQ("ATTR_VALUE_TYPE_ARRAY", array->GetValueFor("ATTR_NAME_TYPE"));
  EXPECT_EQ(Id(controller), Id(array->GetParent()));
}

TEST_F(ViewsLabListsTest, OneDriveIsNeverErasedAsASelection) {
  ASSERT_EQ(1u, SelectDrivesAt("2", {"2E:1:1"}).size());
  const std::vector<std::string> names = Names(List());
  EXPECT_FALSE(Holds(names, "OPERATION_WRITE_ERASE_DRIVES")) << Joined(names);
  EXPECT_TRUE(Holds(names, "OPERATION_WRITE_DEVICE_BLINK")) << Joined(names);
  ExpectTopologyUnchanged();
}

TEST_F(ViewsLabListsTest, DrivesOfTwoDriveGroupsMakeNoArray) {
  ASSERT_EQ(2u, SelectDrivesAt("2", {"1I:1:8", "2E:1:1"}).size());
  const std::vector<std::string> names = Names(List());
  EXPECT_EQ("OPERATION_WRITE_ERASE_DRIVES OPERATION_WRITE_DEVICE_BLINK", Joined(names));

  // The request for the dialog gets a plain page, and nothing changes.
  SALGlobals.m_operationTexts.clear();
  SALGlobals.m_operationTexts.push_back("untouched");
  const VLKSAL::OperationPagePtr page = VLKSAL::GetOperationPage("OPERATION_WRITE_CREATE_ARRAY");
  ASSERT_TRUE(page);
  EXPECT_EQ("OPERATION_WRITE_CREATE_ARRAY", page->m_Operation);
  EXPECT_EQ("NORMAL", page->m_State);
  EXPECT_EQ(0u, page->m_Controls.size() + page->m_Messages.size());
  EXPECT_FALSE(VLKSAL_PRIVATE::CurrentPage());
  ASSERT_EQ(1u, SALGlobals.m_operationTexts.size());
  EXPECT_EQ("untouched", SALGlobals.m_operationTexts[0]);
  ExpectTopologyUnchanged();
}

class CachingListsTest : public ListsTest {
 protected:
  CachingListsTest() : ListsTest("logical-drive-states.json", "") {}
};

TEST_F(CachingListsTest, TheCacheNodesListTheControllerThenTheCachingArray) {
  Common::vector<std::string> managers;
  VLKSAL_PRIVATE::GetCacheManagerList(managers);
  ASSERT_EQ(1u, managers.size());
  const std::string id = Id(controller);
  // This controller manages its accelerator and makes no further caching
  // array, so the cache manager asks the caching array it has.
  ASSERT_TRUE(controller->HasOperation("OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR"));
  ASSERT_FALSE(controller->HasOperation("OPERATION_WRITE_CREATE_CACHING_ARRAY"));
  const Handle caching =
      Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}, {"ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE"}}, controller);
  ASSERT_TRUE(caching);
  std::string manager = "OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR";
  if (caching->HasOperation("OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE"))
    manager += " OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE";
  if (caching->HasOperation("OPERATION_WRITE_DELETE_ARRAY")) manager += " OPERATION_WRITE_DELETE_CACHING_ARRAY";
  struct Case {
    const char* node;
    std::string expected;
  } cases[] = {
      {":CC", "OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR"},
      {":CM", manager},
  };
  for (const Case& c : cases) {
    SALGlobals.m_selectedDeviceIds.clear();
    SALGlobals.m_selectedDeviceIds.push_back(id + c.node);
    EXPECT_EQ(c.expected, Joined(Names(List()))) << c.node;
  }
  ExpectTopologyUnchanged();
}

}  // namespace

