// The operation lists of a selected controller, of a controller's cache
// nodes and of several selected arrays, and the delete-arrays page, on
// small in-memory trees whose operations and capability trees each case
// sets: the shapes the bundled topologies do not all have.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/attributes/nimbmod_capability.h"
#include "core/capability.h"
#include "sal/dialogs/cache_operations.h"
#include "sal/dialogs/controller_operations.h"
#include "sal/dialogs/delete_selected_arrays.h"
#include "sal/dialogs/dialog_entry_points.h"
#include "sal/dialogs/operation_list.h"
#include "sal/operation_hints.h"
#include "sal/sal_globals.h"
#include "sal/tests/installed_test_tree.h"
#include "sal/tests/sal_test_tree.h"

namespace {

using VLKSAL_PRIVATE::SALGlobals;
namespace Cap = Interface::NIMBMod::Capability;
typedef Common::shared_ptr<Core::Device> DevicePtr;
typedef Common::shared_ptr<Core::Capability> CapPtr;

// parameter -> its allowed values, in order.
typedef std::vector<std::pair<std::string, std::vector<std::string> > > Parameters;

// The capability trees of the parameter operations, by operation name and
// unique id of the device asked.
std::map<std::string, Parameters>& Drawn() {
  // Created on first use and kept for the whole run, so entries would outlive a test; SetUp
  // empties the table. Keys have the form operation@device id, such as
  // OPERATION_WRITE_SET_PORT_MODE@TN:p1.
  static std::map<std::string, Parameters> drawn;
  return drawn;
}

// A recording write operation whose capability tree is built from Drawn() whenever it is asked. A
// test can therefore change what a device offers by editing the table, without registering the
// operation again.
class ParameterOp : public SalTest::RecordOp {
 public:
  explicit ParameterOp(const std::string& name) : SalTest::RecordOp(name, KIND_WRITE), m_name(name) {}
  // Builds a root with one class node per parameter and, below that, one instance per allowed
  // value, both in table order. {"ATTR_NAME_PORT_MODE", {"RAID", "HBA"}} becomes one node with two
  // children.
  CapPtr pCapabilitiesImpl(DevicePtr device) override {
    CapPtr root(new Core::Capability());
    // The index operator adds an empty entry for a key that is not in the table, so a device
    // without an entry gets a bare root, that is no parameters, and never a null tree.
    for (const auto& parameter : Drawn()[m_name + "@" + device->GetUniqueId()]) {
      CapPtr node(new Core::CapabilityClass(parameter.first, Cap::ATTR_VALUE_INSTANCE_TYPE_STRING,
                                            Cap::ATTR_VALUE_CARDINALITY_SINGLE, Cap::ATTR_VALUE_ACTION_ABSOLUTE,
                                            Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED));
      for (const std::string& value : parameter.second) node->AddChild(CapPtr(new Core::CapabilityInstance(value, false, false)));
      root->AddChild(node);
    }
    return root;
  }

 private:
  // The operation half of the table key; the device asked supplies the other half.
  std::string m_name;
};

class MemoryListsTest : public SalTest::InstalledTreeTest {
 protected:
  // The table, the current page and the selection are global, so they are put into a known state
  // before each test. The hints are filled in because the expected entries contain hint names, and
  // the controller is registered so that its id TN:c in the selection can be resolved.
  void SetUp() override {
    Drawn().clear();
    SalTest::InstalledTreeTest::SetUp();
    VLKSAL_PRIVATE::ClearCurrentPage();
    VLKSAL::InitOperationHints(SALGlobals.m_operationHints);
    Register(controller);
    SALGlobals.m_selectedDeviceIds.push_back("TN:c");
  }
  void TearDown() override {
    VLKSAL_PRIVATE::ClearCurrentPage();
    SalTest::InstalledTreeTest::TearDown();
  }

  // Registered for every test node; the controller takes them in at once.
  void Operations(const std::vector<const char*>& writes) {
    // Registration order matters: the expected lists show the controller's own writes in the order
    // given here.
    for (const char* name : writes) SalTest::AddOperation(name, Core::DeviceOperation::KIND_WRITE);
    controller->Refresh();
  }
  void ParameterOperation(const char* name) {
    // Put into the registry directly because SalTest::AddOperation takes only a name and a kind,
    // while this operation needs its own class to answer with a tree.
    DeviceOperationRegistry<SalTest::Node>::sm_operations.push_back(
        Common::shared_ptr<Core::DeviceOperation>(new ParameterOp(name)));
    controller->Refresh();
  }
  // The attribute is set before the refresh, so whatever the device works out again already sees
  // the new value, for instance which operations it refuses.
  static void Set(const DevicePtr& device, const char* name, const char* value) {
    device->SetAttribute(Core::Attribute(name, value));
    device->Refresh();
  }
  // name/hint/status of each entry, one a line; label and name agree.
  static std::string Entries(const Common::vector<VLKSAL::Operation>& list) {
    std::string out;
    for (auto it = list.begin(); it != list.end(); ++it) {
      EXPECT_EQ(it->m_Name, it->m_Label);
      out += it->m_Name + "/" + it->m_Hint + "/" + it->m_Status + "\n";
    }
    return out;
  }
  // Calls the controller's list function directly with a new list, since the function adds to the
  // list it is given.
  static std::string ControllerList() {
    Common::vector<VLKSAL::Operation> list;
    VLKSAL_PRIVATE::ListDeviceOperations(list);
    return Entries(list);
  }
};

TEST_F(MemoryListsTest, ControllerListsItsWritesAndTheStorageSystemRead) {
  // Of these eight writes only OPERATION_WRITE_TEST may show up in the controller's list; the
  // other seven are held back although the controller has them.
  Operations({"OPERATION_WRITE_TEST", "OPERATION_WRITE_DEVICE_BLINK", "OPERATION_WRITE_INJECT_FAULT",
              "OPERATION_WRITE_SET_ENCRYPTION_LOGIN", "OPERATION_WRITE_CREATE_CACHING_ARRAY",
              "OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR", "OPERATION_WRITE_CREATE_INITIATOR",
              "OPERATION_WRITE_SET_PORT_MODE"});
  SalTest::AddOperation("OPERATION_READ_OTHER", Core::DeviceOperation::KIND_READ);
  // Registered after the writes and still expected first in the list, while the other read is not
  // listed at all.
  SalTest::AddOperation("OPERATION_READ_STORAGE_SYSTEM_INFO", Core::DeviceOperation::KIND_READ);
  // AddOperation only registers; without this refresh the controller would not yet hold the two
  // reads.
  controller->Refresh();
  ParameterOperation("OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS");
  // No drive yet: no LED management; the parameters hold only the
  // right-physical-drive switch.
  Drawn()["OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS@TN:c"] = {{"ATTR_NAME_RIGHT_PHYS_ENABLED", {"A", "B"}}};
  EXPECT_EQ("OPERATION_READ_STORAGE_SYSTEM_INFO//0\nOPERATION_WRITE_TEST//0\n", ControllerList());

  const DevicePtr drive = SalTest::Add(controller, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "d");
  Set(drive, "ATTR_NAME_DRIVE_TYPE", "ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING");
  // A second parameter beside the right-physical-drive switch is what brings the controller
  // parameters into the list; the switch alone, even with two values, did not. The drive added
  // above brings the LED entry, which comes last.
  Drawn()["OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS@TN:c"] = {{"ATTR_NAME_RIGHT_PHYS_ENABLED", {"A"}},
                                                                   {"ATTR_NAME_WRITE_CACHE_BYPASS", {"1"}}};
  EXPECT_EQ("OPERATION_READ_STORAGE_SYSTEM_INFO//0\nOPERATION_WRITE_TEST//0\n"
            "OPERATION_WRITE_MANAGE_CONTROLLER_PARAMETERS/STR_OP_HINT_WRITE_MANAGE_CONTROLLER_PARAMETERS/0\n"
            "OPERATION_WRITE_MANAGE_IDENTIFICATION_LEDS/STR_OP_HINT_WRITE_MANAGE_IDENTIFICATION_LEDS/0\n",
            ControllerList());

  // Only one selected controller has a list; two have none.
  const DevicePtr other = SalTest::Add(root, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "c2");
  // Registered so that its id resolves: the empty lists below then come from the number of
  // selected controllers and not from an unknown id, which is tried separately afterwards.
  Register(other);
  SALGlobals.m_selectedDeviceIds.push_back("TN:c2");
  EXPECT_EQ("", ControllerList());
  EXPECT_EQ("", Entries(VLKSAL::GetOperations()));
  SALGlobals.m_selectedDeviceIds.clear();
  SALGlobals.m_selectedDeviceIds.push_back("TN:unknown");
  EXPECT_EQ("", ControllerList());
}

TEST_F(MemoryListsTest, EveryPortsModeWhenOnePortOffersTwoModes) {
  Operations({"OPERATION_WRITE_TEST"});
  ParameterOperation("OPERATION_WRITE_SET_PORT_MODE");
  const DevicePtr p1 = SalTest::Add(controller, "ATTR_VALUE_TYPE_PORT", "p1");
  const DevicePtr p2 = SalTest::Add(controller, "ATTR_VALUE_TYPE_PORT", "p2");
  struct Case {
    const char* what;
    Parameters first;
    Parameters second;
    const char* refusing;  // the devices that refuse the port mode
    bool offered;
  } cases[] = {
      {"one mode each", {{"ATTR_NAME_PORT_MODE", {"RAID"}}}, {{"ATTR_NAME_PORT_MODE", {"HBA"}}}, "", false},
      {"two modes on the second port", {{"ATTR_NAME_PORT_MODE", {"RAID"}}}, {{"ATTR_NAME_PORT_MODE", {"RAID", "HBA"}}}, "", true},
      {"interfaces are no modes", {{"ATTR_NAME_INTERFACE", {"SAS", "SATA", "NVMe"}}}, {}, "", false},
      {"the port refuses", {{"ATTR_NAME_PORT_MODE", {"RAID", "HBA"}}}, {}, "p1", false},
      {"the controller refuses", {{"ATTR_NAME_PORT_MODE", {"RAID", "HBA"}}}, {}, "c", false},
  };
  for (const Case& c : cases) {
    // Both entries are replaced in each case; the operation reads the table when asked, so it
    // needs no new registration.
    Drawn()["OPERATION_WRITE_SET_PORT_MODE@TN:p1"] = c.first;
    Drawn()["OPERATION_WRITE_SET_PORT_MODE@TN:p2"] = c.second;
    const std::string refusing = c.refusing;
    // Set on both devices in every case, so that a refusal from the case before does not carry
    // over.
    Set(p1, SalTest::ATTR_NAME_TEST_REFUSE, refusing == "p1" ? "OPERATION_WRITE_SET_PORT_MODE" : "");
    Set(controller, SalTest::ATTR_NAME_TEST_REFUSE, refusing == "c" ? "OPERATION_WRITE_SET_PORT_MODE" : "");
    // When offered, the entry for all ports stands first. The single port-mode operation is
    // registered throughout and must not be listed in any of the cases.
    const std::string expected =
        std::string(c.offered ? "OPERATION_WRITE_SET_ALL_PORTS_MODE/STR_OP_HINT_WRITE_SET_ALL_PORT_MODE/0\n" : "") +
        "OPERATION_WRITE_TEST//0\n";
    EXPECT_EQ(expected, ControllerList()) << c.what;
  }
}

TEST_F(MemoryListsTest, TheHbaModeSwitchStandsForTheModeChangesItOffers) {
  // The first and last operations frame the switch, so the expected text also proves that its
  // replacements stand in its place and are not added at the end.
  Operations({"OPERATION_WRITE_FIRST", "OPERATION_WRITE_SET_HBA_MODE", "OPERATION_WRITE_LAST"});
  // In HBA or CORVEX mode the enabled flag decides between a switch and its cancel entry: HBA mode
  // with the flag true offers ENABLE_CORVEX, with the flag false ENABLE_CORVEX_CANCEL. Mixed mode
  // offers both switches only with enabled false and mixed true. In RAID mode the operation itself
  // stays, and without a mode attribute nothing takes its place.
  struct Case {
    const char* mode;  // nullptr: no mode attribute
    bool enabled;
    bool mixed;
    const char* entries;  // on an adapter of another kind; then on a Dunmoor HBA
    const char* dunmoorEntries;
  } cases[] = {
      {"ATTR_VALUE_CONTROLLER_MODE_HBA", true, false, "ENABLE_CORVEX", "ENABLE_RAID"},
      {"ATTR_VALUE_CONTROLLER_MODE_HBA", false, false, "ENABLE_CORVEX_CANCEL", "ENABLE_RAID_CANCEL"},
      {"ATTR_VALUE_CONTROLLER_MODE_CORVEX", false, true, "ENABLE_HBA", "ENABLE_HBA_RAID"},
      {"ATTR_VALUE_CONTROLLER_MODE_CORVEX", true, false, "ENABLE_HBA_CANCEL", "ENABLE_HBA_RAID_CANCEL"},
      {"ATTR_VALUE_CONTROLLER_MODE_MIXED", false, true, "ENABLE_CORVEX ENABLE_HBA", "ENABLE_RAID ENABLE_HBA_RAID"},
      {"ATTR_VALUE_CONTROLLER_MODE_MIXED", true, true, "", ""},
      {"ATTR_VALUE_CONTROLLER_MODE_MIXED", false, false, "", ""},
      {"ATTR_VALUE_CONTROLLER_MODE_UNKNOWN", true, true, "ENABLE_CORVEX ENABLE_HBA", "ENABLE_RAID ENABLE_HBA_RAID"},
      {"ATTR_VALUE_CONTROLLER_MODE_UNKNOWN", true, false, "", ""},
      {"ATTR_VALUE_CONTROLLER_MODE_RAID", true, true, "SET_HBA_MODE", "SET_HBA_MODE"},
      {nullptr, true, true, "", ""},
  };
  for (const Case& c : cases) {
    // Each row runs for both kinds of adapter. State and flags give the same choice on both; only
    // the names differ, RAID standing for CORVEX and HBA_RAID for HBA.
    for (bool dunmoor : {false, true}) {
      // Removed first because the row without a mode sets none, and the mode of the row before
      // would otherwise remain.
      controller->RemoveAttribute("ATTR_NAME_CONTROLLER_MODE");
      if (c.mode) Set(controller, "ATTR_NAME_CONTROLLER_MODE", c.mode);
      Set(controller, "ATTR_NAME_HBA_MODE_ENABLED", c.enabled ? "ATTR_VALUE_HBA_MODE_ENABLED_TRUE" : "ATTR_VALUE_HBA_MODE_ENABLED_FALSE");
      Set(controller, "ATTR_NAME_HBA_MIXED_MODE_ENABLED",
          c.mixed ? "ATTR_VALUE_HBA_MIXED_MODE_ENABLED_TRUE" : "ATTR_VALUE_HBA_MIXED_MODE_ENABLED_FALSE");
      Set(controller, "ATTR_NAME_ADAPTER_TYPE", dunmoor ? "ATTR_VALUE_ADAPTER_TYPE_DUNMOOR_HBA" : "ATTR_VALUE_ADAPTER_TYPE_RAID");
      std::string expected = "OPERATION_WRITE_FIRST//0\n";
      std::string names = dunmoor ? c.dunmoorEntries : c.entries;
      // Takes one name at a time off the front. "ENABLE_CORVEX ENABLE_HBA" has its space at 13, so
      // the first round takes ENABLE_CORVEX and leaves ENABLE_HBA; the second finds no space,
      // takes the rest and ends the loop. A row without names adds nothing between the first and
      // last entries.
      while (!names.empty()) {
        const size_t space = names.find(' ');
        const std::string name = "OPERATION_WRITE_" + names.substr(0, space);
        // The replacement switches carry a hint named after them without the OPERATION_WRITE_
        // part; the HBA-mode operation, when it stays, has none.
        const std::string hint = name == "OPERATION_WRITE_SET_HBA_MODE" ? "" : "STR_OP_HINT_" + names.substr(0, space);
        expected += name + "/" + hint + "/0\n";
        names = space == std::string::npos ? "" : names.substr(space + 1);
      }
      expected += "OPERATION_WRITE_LAST//0\n";
      EXPECT_EQ(expected, ControllerList()) << (c.mode ? c.mode : "no mode") << " " << c.enabled << c.mixed << dunmoor;
    }
  }
}

TEST_F(MemoryListsTest, CacheNodesAskTheControllerThenItsFirstCachingArray) {
  Operations({"OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR", "OPERATION_WRITE_CREATE_CACHING_ARRAY",
              "OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE", "OPERATION_WRITE_DELETE_ARRAY"});
  // An array without a caching type comes first among the children, so asking simply the first
  // array would give a wrong list.
  const DevicePtr plain = SalTest::Add(controller, "ATTR_VALUE_TYPE_ARRAY", "a0");
  const DevicePtr first = SalTest::Add(controller, "ATTR_VALUE_TYPE_ARRAY", "a1");
  const DevicePtr second = SalTest::Add(controller, "ATTR_VALUE_TYPE_ARRAY", "a2");
  Set(first, "ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE");
  Set(second, "ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_CACHE");
  Set(second, SalTest::ATTR_NAME_TEST_REFUSE, "OPERATION_WRITE_DELETE_ARRAY");
  struct Case {
    const char* controllerRefuses;
    const char* firstRefuses;
    const char* controllerCache;
    const char* cacheManager;
  } cases[] = {
      {"", "", "MANAGE_ARRAY_ACCELERATOR CREATE_CACHING_ARRAY", "MANAGE_ARRAY_ACCELERATOR CREATE_CACHING_ARRAY"},
      {"OPERATION_WRITE_CREATE_CACHING_ARRAY", "", "MANAGE_ARRAY_ACCELERATOR",
       "MANAGE_ARRAY_ACCELERATOR CREATE_CACHING_LOGICAL_DRIVE DELETE_CACHING_ARRAY"},
      // Only the first caching array is asked, though the second offers
      // what the first does not.
      {"OPERATION_WRITE_CREATE_CACHING_ARRAY OPERATION_WRITE_MANAGE_ARRAY_ACCELERATOR",
       "OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE", "", "DELETE_CACHING_ARRAY"},
  };
  // Cuts the 16 characters of OPERATION_WRITE_ off each name to keep the table short. The array's
  // delete operation appears as DELETE_CACHING_ARRAY, so renamed entries are checked as well.
  auto names = [](const Common::vector<VLKSAL::Operation>& list) {
    std::string out;
    for (auto it = list.begin(); it != list.end(); ++it) {
      out += (out.empty() ? "" : " ") + it->m_Name.substr(std::string("OPERATION_WRITE_").size());
      EXPECT_EQ("0", it->m_Status);
    }
    return out;
  };
  // The array is asked only when the controller cannot create a caching array: in the first row
  // both lists are the same, in the second the cache manager adds the entries of the first caching
  // array.
  for (const Case& c : cases) {
    Set(controller, SalTest::ATTR_NAME_TEST_REFUSE, c.controllerRefuses);
    Set(first, SalTest::ATTR_NAME_TEST_REFUSE, c.firstRefuses);
    Common::vector<VLKSAL::Operation> cache;
    VLKSAL_PRIVATE::AddControllerCacheOperations(cache);
    EXPECT_EQ(c.controllerCache, names(cache)) << c.controllerRefuses;
    Common::vector<VLKSAL::Operation> manager;
    VLKSAL_PRIVATE::AddCacheOperations(manager);
    EXPECT_EQ(c.cacheManager, names(manager)) << c.controllerRefuses;
  }
  // No caching array: the controller's entries alone.
  Set(first, "ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_DATA");
  Set(second, "ATTR_NAME_ARRAY_TYPE", "ATTR_VALUE_ARRAY_TYPE_DATA");
  // The controller refuses again so that the cache manager would turn to a caching array; only
  // then does the short list show that none was found.
  Set(controller, SalTest::ATTR_NAME_TEST_REFUSE, "OPERATION_WRITE_CREATE_CACHING_ARRAY");
  Common::vector<VLKSAL::Operation> manager;
  VLKSAL_PRIVATE::AddCacheOperations(manager);
  EXPECT_EQ("MANAGE_ARRAY_ACCELERATOR", names(manager));

  // Without a master device there is no controller to ask, and nothing is
  // listed.
  SALGlobals.m_deviceManager.m_masterDevice = DevicePtr();
  Common::vector<VLKSAL::Operation> none;
  // Both functions add to the same list, so one size check covers the two of them.
  VLKSAL_PRIVATE::AddControllerCacheOperations(none);
  VLKSAL_PRIVATE::AddCacheOperations(none);
  EXPECT_EQ(0u, none.size());
  (void)plain;
}

TEST_F(MemoryListsTest, SeveralArraysAreDeletedTogetherOnlyWhenEveryOneCanBe) {
  Operations({"OPERATION_WRITE_DELETE_ARRAY"});
  std::vector<DevicePtr> arrays;
  for (const char* key : {"a0", "a1", "a2"}) {
    arrays.push_back(SalTest::Add(controller, "ATTR_VALUE_TYPE_ARRAY", key));
    // Registered so that the selected ids can be resolved to these arrays; TN:nothing below is
    // deliberately left unknown.
    Register(arrays.back());
  }
  Set(arrays[1], SalTest::ATTR_NAME_TEST_REFUSE, "OPERATION_WRITE_DELETE_ARRAY");
  struct Case {
    std::vector<std::string> selection;
    bool listed;
    bool confirms;
  } cases[] = {
      {{"TN:a0", "TN:a2"}, true, true},
      {{"TN:a0"}, false, true},  // one array: its own list, but the page still confirms
      {{"TN:a0", "TN:a1", "TN:a2"}, false, false},
      {{"TN:a0", "TN:nothing"}, false, false},
      {{}, false, false},  // nothing selected: the error page
  };
  for (const Case& c : cases) {
    // Replaces the controller that SetUp selected, as the list depends on exactly what is
    // selected.
    SALGlobals.m_selectedDeviceIds.clear();
    for (const std::string& id : c.selection) SALGlobals.m_selectedDeviceIds.push_back(id);
    std::string listed;
    const Common::vector<VLKSAL::Operation> list = VLKSAL::GetOperations();
    for (auto it = list.begin(); it != list.end(); ++it) {
      // Entries of a single array's own list are passed over. Matches are appended, so an entry
      // listed twice would fail the comparison too.
      if (it->m_Name == "STR_DELETE_SELECTED_ARRAYS") listed += it->m_Label + "/" + it->m_Hint + "/" + it->m_Status;
    }
    EXPECT_EQ(c.listed ? "STR_DELETE_SELECTED_ARRAYS//0" : "", listed) << c.selection.size();

    // A marker page is made current before the build, so comparing pointers afterwards tells
    // whether the new page took its place: the confirmation does, the error page does not.
    const VLKSAL::OperationPagePtr before(new VLKSAL::OperationPage("OPERATION_WRITE_EARLIER"));
    VLKSAL_PRIVATE::CurrentPage() = before;
    const VLKSAL::OperationPagePtr page = VLKSAL_PRIVATE::BuildDeleteArraysPage("STR_DELETE_SELECTED_ARRAYS");
    ASSERT_TRUE(page);
    EXPECT_EQ("STR_DELETE_SELECTED_ARRAYS", page->m_Operation);
    ASSERT_EQ(1u, page->m_Messages.size());
    // Action, operation, label and default flag of each button in order. In the confirmation No is
    // the default and only Yes names the operation; the error page has a single button to dismiss
    // it.
    std::string buttons;
    for (auto it = page->m_Buttons.begin(); it != page->m_Buttons.end(); ++it) {
      buttons += it->m_Action + "/" + it->m_Operation + "/" + it->m_Label + "/" + (it->m_IsDefault ? "1" : "0") + " ";
    }
    if (c.confirms) {
      EXPECT_EQ("POPUP", page->m_State);
      EXPECT_EQ("CONFIRM", page->m_Messages[0].m_Level);
      EXPECT_EQ("STR_WARNING_DELETE_ARRAY", page->m_Messages[0].m_Texts[0]);
      EXPECT_EQ("Execute/STR_DELETE_SELECTED_ARRAYS/STR_YES/0 Dismiss//STR_NO/1 ", buttons);
      EXPECT_EQ(page.get(), VLKSAL_PRIVATE::CurrentPage().get());
    } else {
      EXPECT_EQ("NORMAL", page->m_State);
      EXPECT_EQ("ERROR", page->m_Messages[0].m_Level);
      EXPECT_EQ("STR_ERROR_ARRAY_DELETE_ALL", page->m_Messages[0].m_Texts[0]);
      EXPECT_EQ("Dismiss//STR_CANCEL/0 ", buttons);
      EXPECT_EQ(before.get(), VLKSAL_PRIVATE::CurrentPage().get());
    }
    // Building the page must not run the deletion, whether it confirms or reports an error.
    EXPECT_EQ(0u, SalTest::Journal().size());
  }
  // Any other name: a plain page, the current page kept.
  const VLKSAL::OperationPagePtr before(new VLKSAL::OperationPage("OPERATION_WRITE_EARLIER"));
  VLKSAL_PRIVATE::CurrentPage() = before;
  const VLKSAL::OperationPagePtr other = VLKSAL_PRIVATE::BuildDeleteArraysPage("OPERATION_WRITE_OTHER");
  EXPECT_EQ("OPERATION_WRITE_OTHER", other->m_Operation);
  EXPECT_EQ("NORMAL", other->m_State);
  // Both sizes are unsigned, so a sum of 0 means there are neither messages nor buttons.
  EXPECT_EQ(0u, other->m_Messages.size() + other->m_Buttons.size());
  EXPECT_EQ(before.get(), VLKSAL_PRIVATE::CurrentPage().get());
}

}  // namespace
