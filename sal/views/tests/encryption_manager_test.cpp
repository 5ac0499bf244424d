// The encryption manager as a client meets it: its list entry, summary
// record and dashboard page on encryption-lab.json and hba-mode.json with
// the application layer started as the tool starts it; the dashboard
// records and cell makers, the feature check and the page's rules on
// in-memory controllers.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/attribute_source.h"
#include "sal/sal_globals.h"
#include "sal/tests/sal_test_tree.h"
#include "sal/views/dashboard_cells.h"
#include "sal/views/device_details.h"
#include "sal/views/encryption_manager.h"
#include "sal/views/tests/views_topology_fixture.h"
#include "sim/counters.h"

namespace {

using namespace VLKSAL_PRIVATE;
using VLKSAL::DashboardCell;
using VLKSAL::DashboardElement;
using VLKSAL::DashboardRow;
using VLKSAL::DashboardSection;
typedef Common::shared_ptr<Core::Device> Handle;
typedef std::vector<std::pair<std::string, std::string> > Attributes;

std::string ElementText(const DashboardElement& element) {
  std::string out = element.m_type + "(" + element.m_status + ")";
  for (unsigned int i = 0; i < element.m_properties.size(); ++i) {
    out += " " + element.m_properties[i].first + "=" + element.m_properties[i].second;
  }
  return out;
}

// One line per cell: "type: element; element".
std::string RowText(const DashboardRow& row) {
  std::string out;
  for (unsigned int c = 0; c < row.m_cells.size(); ++c) {
    out += row.m_cells[c].m_type + ":";
    for (unsigned int e = 0; e < row.m_cells[c].m_elements.size(); ++e) {
      out += (e == 0 ? " " : "; ") + ElementText(row.m_cells[c].m_elements[e]);
    }
    out += "\n";
  }
  return out;
}

std::string PageText(const Common::vector<DashboardSection>& page) {
  std::string out;
  for (unsigned int s = 0; s < page.size(); ++s) {
    out += "[" + page[s].m_title + " " + page[s].m_type + " " + std::to_string(page[s].m_columnCount) + "] " +
           page[s].m_message + "\n";
    for (unsigned int r = 0; r < page[s].m_rows.size(); ++r) out += "-- row\n" + RowText(page[s].m_rows[r]);
  }
  return out;
}

class EncryptionManagerTest : public ViewsTopologyTest {
 protected:
  EncryptionManagerTest() : ViewsTopologyTest("encryption-lab.json") {}
  std::string Select(const char* slot) {
    const Handle controller = Controller(slot);
    EXPECT_TRUE(controller) << slot;
    if (!controller) return std::string();
    Manager().AddDevice(controller->GetUniqueId(), controller);
    EXPECT_TRUE(VLKSAL::SelectDevice(controller->GetUniqueId()));
    // The controller's write operations are filtered on first use, which
    // reads its encryption state; a client has listed them by now.
    Manager().GetDevice(controller->GetUniqueId())->HasOperation("OPERATION_WRITE_SET_ENCRYPTION_LOGIN");
    return controller->GetUniqueId();
  }
};

TEST_F(EncryptionManagerTest, TheEntrySummaryAndPageOfEachController) {
  const std::string original = ReadFile(TopologyPath());
  const std::string id = Select("1");
  m_port->GetCounters().Reset();
  Common::vector<std::string> ids;
  ListEncryptionManagerEntries(ids);
  ASSERT_EQ(1u, ids.size());
  EXPECT_EQ(id + ":EM", ids[0]);
  ASSERT_TRUE(Manager().GetDevice(ids[0]));
  EXPECT_EQ(id, Manager().GetDevice(ids[0])->GetUniqueId()) << "the entry resolves to its controller";
  const VLKSAL::DevicePropertySections summary = VLKSAL::GetDeviceDetails(ids[0], 3, false);
  ASSERT_EQ(2u, summary.size());
  EXPECT_EQ("STATUS", summary[1].first);
  std::string rows;
  for (auto r = summary[0].second.begin(); r != summary[0].second.end(); ++r) rows += r->first + "=" + r->second + "\n";
  EXPECT_EQ(0u, rows.find("LABEL=STR_ENCRYPTION_MANAGER\nLOGGED_IN=STR_ENCRYPTION_NOT_LOGGED_IN\n")) << rows;
  const Handle controller = Manager().GetDevice(id);
  EXPECT_EQ(controller->HasOperation("OPERATION_WRITE_SET_ENCRYPTION_LOGIN"),
            rows.find("LOGIN_OPERATION=OPERATION_WRITE_SET_ENCRYPTION_LOGIN\n") != std::string::npos)
      << rows;
  const Common::vector<DashboardSection> page = VLKSAL::GetEncryptionManagerPage();
  ASSERT_EQ(3u, page.size());
  EXPECT_EQ("STR_SETTINGS", page[0].m_title);
  EXPECT_EQ("STR_ENCRYPTION_LOGIN", page[1].m_title);
  EXPECT_EQ("STR_ENCRYPTION_UTILITIES", page[2].m_title);
  // Every link is live exactly when its operation is offered.
  for (unsigned int s = 0; s < page.size(); ++s) {
    for (unsigned int r = 0; r < page[s].m_rows.size(); ++r) {
      const DashboardRow& row = page[s].m_rows[r];
      EXPECT_EQ(page[s].m_columnCount, row.m_cells.size()) << page[s].m_title << " row " << r;
      for (unsigned int c = 0; c < row.m_cells.size(); ++c) {
        for (unsigned int e = 0; e < row.m_cells[c].m_elements.size(); ++e) {
          const DashboardElement& link = row.m_cells[c].m_elements[e];
          if (link.m_type == "ACTION_LINK") {
            EXPECT_EQ("Action", link.m_properties[1].second);
          } else if (link.m_type == "UNAVAILABLE_LINK") {
            EXPECT_EQ("Unavailable", link.m_properties[1].second);
            EXPECT_FALSE(link.m_properties[2].second.empty()) << ElementText(link);
          }
        }
      }
    }
  }
  EXPECT_EQ(0u, m_port->GetCounters().TotalCommands());
  // Selecting reads the controller again; the page itself sends nothing.
  Select("3");
  m_port->GetCounters().Reset();
  const Common::vector<DashboardSection> unset = VLKSAL::GetEncryptionManagerPage();
  ASSERT_EQ(1u, unset.size()) << PageText(unset);
  EXPECT_EQ("STR_ENCRYPTION_OVERVIEW", unset[0].m_title);
  EXPECT_EQ("MESSAGE", unset[0].m_type);
  EXPECT_EQ(0u, m_port->GetCounters().TotalCommands());
  EXPECT_EQ(original, ReadFile(TopologyPath()));
}

// A client that selects the encryption manager and lists it again keeps
// an entry that opens the controller's summary.
TEST_F(EncryptionManagerTest, TheSelectedEntryListedAgainStillOpensItsSummary) {
  auto Names = [](const Common::vector<std::string>& ids) {
    std::string out;
    for (unsigned int i = 0; i < ids.size(); ++i) out += (i ? "," : "") + ids[i];
    return out;
  };
  const std::string id = Select("1");
  const std::string entry = id + ":EM";
  ASSERT_EQ(entry, Names(VLKSAL::GetDevices("TypeEncryptionManager")));
  ASSERT_TRUE(VLKSAL::SelectDevice(entry));
  EXPECT_EQ(entry, Names(VLKSAL::GetDevices("TypeEncryptionManager")));
  const VLKSAL::DevicePropertySections summary = VLKSAL::GetDeviceDetails(entry, 3, false);
  ASSERT_LE(1u, summary.size());
  ASSERT_LE(1u, summary[0].second.size());
  EXPECT_EQ(VLKSAL::DevicePropertyRow("LABEL", "STR_ENCRYPTION_MANAGER"), summary[0].second[0]);
  EXPECT_TRUE(VLKSAL::SelectDevice(entry)) << "the entry is selectable again";
}

class HbaModeEncryptionManagerTest : public ViewsTopologyTest {
 protected:
  HbaModeEncryptionManagerTest() : ViewsTopologyTest("hba-mode.json") {}
};

TEST_F(HbaModeEncryptionManagerTest, AControllerInHbaModeHasNoEncryptionManager) {
  SelectEveryController();
  Common::vector<std::string> ids;
  ListEncryptionManagerEntries(ids);
  EXPECT_TRUE(ids.empty());
}

Handle Make(const Attributes& attributes) {
  Handle device(new SalTest::Node("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "c"));
  for (const auto& a : attributes) device->SetAttribute(Core::Attribute(a.first, a.second));
  return device;
}

TEST(DashboardRecords, PropertiesAndCopies) {
  DashboardElement element("LABEL");
  element.AddProperty("K", "1");
  element.AddProperty("K", "2");
  element.SetProperty("K", "3");
  element.SetProperty("ABSENT", "4");
  EXPECT_EQ("LABEL(NORMAL) K=3 K=2", ElementText(element));
  element.m_name = "n";
  element.m_status = "OTHER";
  element.Reset();
  EXPECT_EQ("(NORMAL)", ElementText(element));
  EXPECT_TRUE(element.m_name.empty());
  DashboardSection section("T", "TABLE");
  DashboardRow row;
  MakeLabelCell(row, "L");
  section.m_rows.push_back(row);
  DashboardSection copy = section;
  copy.m_rows[0].m_cells[0].m_elements[0].SetProperty("DISPLAY_LABEL", "changed");
  EXPECT_EQ("LABEL: LABEL(NORMAL) LABEL_TYPE=String DISPLAY_LABEL=L\n", RowText(section.m_rows[0]));
}

TEST(DashboardCells, MakersAndTheLinkIndexRule) {
  DashboardRow row;
  MakeLabelCell(row, "L");
  MakeStatusCell(row, "S", "WARNING");
  MakeDescriptionCell(row, "D");
  MakeActionLinkCell(row, 2, "A", "GetOperationDetails", "P");
  EXPECT_EQ(3u, row.m_cells.size()) << "index 2 of three cells joins the third";
  EXPECT_EQ(2u, row.m_cells[2].m_elements.size());
  MakeUnavailableLinkCell(row, 7, "U", "R");
  MakeActionLinkCell(row, "B", "GetOperationDetails", "Q");
  EXPECT_EQ(
      "LABEL: LABEL(NORMAL) LABEL_TYPE=String DISPLAY_LABEL=L\n"
      "STATUS: STATUS(NORMAL) DISPLAY_LABEL=S STATUS_LEVEL=WARNING\n"
      "DESCRIPTION: DESCRIPTION(NORMAL) DESCRIPTION_CONTENT=D; ACTION_LINK(NORMAL) DISPLAY_LABEL=A LINK_TYPE=Action "
      "ACTION=GetOperationDetails ACTION_PARAM=P\n"
      "ACTION: UNAVAILABLE_LINK(NORMAL) DISPLAY_LABEL=U LINK_TYPE=Unavailable REASON=R\n"
      "ACTION: ACTION_LINK(NORMAL) DISPLAY_LABEL=B LINK_TYPE=Action ACTION=GetOperationDetails ACTION_PARAM=Q\n",
      RowText(row));
  DashboardRow two;
  MakeLabelCell(two, "L");
  MakeStatusCell(two, "S", "OK");
  MakeActionLinkCell(two, 2, "A", "GetOperationDetails", "P");
  EXPECT_EQ(3u, two.m_cells.size());
  EXPECT_EQ("ACTION", two.m_cells[2].m_type);
  DashboardRow empty;
  MakeActionLinkCell(empty, 0, "A", "GetOperationDetails", "P");
  ASSERT_EQ(1u, empty.m_cells.size());
  EXPECT_EQ("", empty.m_cells[0].m_type);
  DashboardRow toggle;
  MakeToggleControlCell(toggle, "l", "r", "c", false, "", "");
  EXPECT_EQ("STATUS: CONTROL(NORMAL) CONTROL_TYPE=Toggle TOGGLE_LEFT_VALUE=l TOGGLE_RIGHT_VALUE=r TOGGLE_CURRENT_VALUE=c "
            "CONTROL_ENABLED=False\n",
            RowText(toggle));
  DashboardRow blank;
  MakeEmptyCell(blank, "ACTION");
  EXPECT_EQ("ACTION: EMPTY(NORMAL)\n", RowText(blank));
  // A device that knows the operation neither way.
  DashboardRow unknown;
  MakeOperationLinkCell(unknown, Make({}), "OPERATION_X", "OPERATION_X");
  EXPECT_EQ("ACTION: UNAVAILABLE_LINK(NORMAL) DISPLAY_LABEL=OPERATION_X LINK_TYPE=Unavailable "
            "REASON=STR_NO_UNAVAILABLE_REASON_AVAILABLE\n",
            RowText(unknown));
}

TEST(EncryptionManagerRules, FeatureCheckAndSummary) {
  struct Case {
    Attributes attributes;
    bool cache;
    bool encryption;
  };
  const Case cases[] = {
      {{}, true, false},
      {{{"ATTR_NAME_ENCRYPTION_SUPPORTED", "ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE"}}, true, true},
      {{{"ATTR_NAME_ENCRYPTION_SUPPORTED", "ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE"},
        {"ATTR_NAME_HBA_MODE_ENABLED", "ATTR_VALUE_HBA_MODE_ENABLED_TRUE"}},
       false, false},
      {{{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"}}, false, false},
      {{{"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_DUNMOOR_HBA"}}, false, false},
  };
  for (const Case& c : cases) {
    const Handle controller = Make(c.attributes);
    EXPECT_EQ(c.cache, IsControllerFeatureAvailable(controller, "cache"));
    EXPECT_EQ(c.encryption, IsControllerFeatureAvailable(controller, "encryption"));
  }
  struct StateCase {
    Attributes attributes;
    const char* state;
  };
  const StateCase states[] = {
      {{{"ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET", "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_FALSE"}},
       "STR_ENCRYPTION_NOT_SET"},
      {{{"ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE", "ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_TRUE"}}, "STR_ENCRYPTION_ONE_BUTTON_MODE"},
      {{{"ATTR_NAME_ENCRYPTION_LOGIN_STATUS", "ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_CRYPTO"}}, "STR_ENCRYPTION_LOGGED_IN_AS_CRYPTO"},
      {{{"ATTR_NAME_ENCRYPTION_LOGIN_STATUS", "ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_USER"}}, "STR_ENCRYPTION_LOGGED_IN_AS_USER"},
      {{}, "STR_ENCRYPTION_NOT_LOGGED_IN"},
  };
  for (const StateCase& c : states) {
    const VLKSAL::DevicePropertySections record = GetEncryptionManagerDetails(Make(c.attributes), 0);
    ASSERT_EQ(1u, record.size());
    ASSERT_EQ(5u, record[0].second.size()) << "no login operation the controller does not offer";
    EXPECT_EQ(c.state, record[0].second[1].second);
    EXPECT_EQ("", record[0].second[2].second) << "no encryption-enabled attribute";
  }
  EXPECT_EQ(0u, GetEncryptionManagerDetails(Make({}), -1).size());
}

// The list entry of the one selected controller that offers encryption,
// and the login operation the summary offers when the controller has it.
TEST(EncryptionManagerRules, TheEntryOfTheOneSelectedControllerAndTheLoginOperationOffered) {
  SALGlobals.m_deviceManager = VLKSAL_PRIVATE::_SALDeviceManager();
  const Handle supported = Make({{"ATTR_NAME_ENCRYPTION_SUPPORTED", "ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE"}});
  const Handle plain = Make({});
  Handle array(new SalTest::Node("ATTR_VALUE_TYPE_ARRAY", "a"));
  array->SetAttribute(Core::Attribute("ATTR_NAME_ENCRYPTION_SUPPORTED", "ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE"));
  SALGlobals.m_deviceManager.AddDevice("C", supported);
  SALGlobals.m_deviceManager.AddDevice("N", plain);
  SALGlobals.m_deviceManager.AddDevice("A", array);
  struct Case {
    std::vector<std::string> selected;
    const char* listed;  // "" for no entry
  } cases[] = {
      {{}, ""},
      {{"C", "N"}, ""},
      {{"A"}, ""},
      {{"N"}, ""},
      {{"X"}, ""},
      {{"C"}, "C:EM"},
      {{"C:EM"}, "C:EM"},
  };
  for (const Case& c : cases) {
    SALGlobals.m_selectedDeviceIds = Common::vector<std::string>();
    for (const std::string& id : c.selected) SALGlobals.m_selectedDeviceIds.push_back(id);
    Common::vector<std::string> ids;
    ListEncryptionManagerEntries(ids);
    std::string listed;
    for (unsigned int i = 0; i < ids.size(); ++i) listed += (i ? "," : "") + ids[i];
    EXPECT_EQ(c.listed, listed) << (c.selected.empty() ? "nothing" : c.selected[0]) << " of " << c.selected.size();
  }
  // Listed again with the entry itself selected, the entry still leads to
  // its controller.
  EXPECT_EQ("C", SALGlobals.m_deviceManager.GetMasterId("C:EM"));
  EXPECT_EQ(supported.get(), SALGlobals.m_deviceManager.GetDevice("C:EM").get());
  SALGlobals.m_selectedDeviceIds = Common::vector<std::string>();
  SALGlobals.m_deviceManager = VLKSAL_PRIVATE::_SALDeviceManager();

  // The test nodes' own registry only: the module root's holds the
  // application's operations.
  auto& operations = DeviceOperationRegistry<SalTest::Node>::sm_operations;
  const auto saved = operations;
  for (const char* name : {"OPERATION_WRITE_SET_ENCRYPTION_MODE", "OPERATION_WRITE_SET_ENCRYPTION_LOGIN",
                           "OPERATION_WRITE_SET_ENCRYPTION_LOGOUT"}) {
    operations.push_back(Common::shared_ptr<Core::DeviceOperation>(
        new SalTest::RecordOp(name, Core::DeviceOperation::KIND_WRITE)));
  }
  struct Offer {
    Attributes attributes;
    const char* operation;
  } offers[] = {
      {{{"ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET", "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_FALSE"}},
       "OPERATION_WRITE_SET_ENCRYPTION_MODE"},
      {{}, "OPERATION_WRITE_SET_ENCRYPTION_LOGIN"},
      {{{"ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE", "ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_TRUE"}},
       "OPERATION_WRITE_SET_ENCRYPTION_LOGOUT"},
      {{{"ATTR_NAME_ENCRYPTION_LOGIN_STATUS", "ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_USER"}}, "OPERATION_WRITE_SET_ENCRYPTION_LOGOUT"},
  };
  // Operations are judged on a device in a tree.
  const Handle holder(new SalTest::Node("ATTR_VALUE_TYPE_TEST_HOLDER", "holder"));
  int n = 0;
  for (const Offer& o : offers) {
    const Handle controller = SalTest::Add(holder, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "o" + std::to_string(n++));
    for (const auto& a : o.attributes) controller->SetAttribute(Core::Attribute(a.first, a.second));
    controller->Refresh();
    const VLKSAL::DevicePropertySections record = GetEncryptionManagerDetails(controller, 3);
    ASSERT_EQ(1u, record.size());
    ASSERT_EQ(6u, record[0].second.size()) << o.operation;
    EXPECT_EQ(VLKSAL::DevicePropertyRow("LOGIN_OPERATION", o.operation), record[0].second[5]);
  }
  operations = saved;
}

class EncryptionPageRulesTest : public ::testing::Test {
 protected:
  void TearDown() override { SALGlobals.m_deviceManager.m_masterDevice = Handle(); }
  Common::vector<DashboardSection> PageOf(const Attributes& attributes) {
    SALGlobals.m_deviceManager.m_masterDevice = Make(attributes);
    return VLKSAL::GetEncryptionManagerPage();
  }
};

TEST_F(EncryptionPageRulesTest, ShapesOfThePage) {
  EXPECT_EQ(0u, VLKSAL::GetEncryptionManagerPage().size()) << "no master device";
  const Common::vector<DashboardSection> unset =
      PageOf({{"ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET", "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_FALSE"}});
  ASSERT_EQ(1u, unset.size());
  EXPECT_EQ("STR_NO_UNAVAILABLE_REASON_AVAILABLE", unset[0].m_message) << "the mode operation known neither way";
  const Common::vector<DashboardSection> oneButton = PageOf({{"ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE", "ATTR_VALUE_ENCRYPTION_ONE_BUTTON_MODE_TRUE"},
                                                             {"ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_TRUE"}});
  ASSERT_EQ(2u, oneButton.size());
  EXPECT_EQ(5u, oneButton[0].m_rows.size()) << "encryption, key management, mixed volumes, controller lock, drives"
                                            << PageText(oneButton);
  // Boot password set, not suspended, remote key manager, skip supported:
  // four links in the third cell.
  const Common::vector<DashboardSection> full = PageOf(
      {{"ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_SET", "ATTR_VALUE_ENCRYPTION_BOOT_PASSWORD_SET_TRUE"},
       {"ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", "ATTR_VALUE_ENCRYPTION_STANDALONE_MODE_ENABLED_FALSE"},
       {"ATTR_NAME_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_SUPPORTED", "ATTR_VALUE_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_SUPPORTED_TRUE"},
       {"ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT", " +12"},
       {"ATTR_NAME_ENCRYPTION_LOGIN_STATUS", "ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_USER"}});
  ASSERT_EQ(3u, full.size());
  const DashboardRow& boot = full[0].m_rows[4];
  ASSERT_EQ(3u, boot.m_cells.size());
  ASSERT_EQ(4u, boot.m_cells[2].m_elements.size());
  EXPECT_EQ("OPERATION_WRITE_SET_ENCRYPTION_ENABLE_CONTROLLER_PASSWORD_SKIP",
            boot.m_cells[2].m_elements[3].m_properties[0].second);
  const DashboardRow& drives = full[0].m_rows[full[0].m_rows.size() - 1];
  EXPECT_EQ("12", drives.m_cells[1].m_elements[0].m_properties[0].second);
  EXPECT_EQ("UNAVAILABLE_LINK", drives.m_cells[2].m_elements[0].m_type) << "the rekey link, not offered here";
  EXPECT_EQ("EMPTY", full[1].m_rows[0].m_cells[2].m_elements[0].m_type) << "logged in as user";
  EXPECT_EQ(2u, full[2].m_rows.size()) << "factory mode and rescan keys";
  const Common::vector<DashboardSection> negative = PageOf({{"ATTR_NAME_ENCRYPTION_PHYSICAL_DRIVE_COUNT", "-3"}});
  const DashboardRow& none = negative[0].m_rows[negative[0].m_rows.size() - 1];
  EXPECT_EQ("-3", none.m_cells[1].m_elements[0].m_properties[0].second);
  EXPECT_EQ("EMPTY", none.m_cells[2].m_elements[0].m_type);
}

}  // namespace
