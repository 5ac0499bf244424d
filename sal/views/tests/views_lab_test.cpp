// Categories, task categories, selection and status messages on the
// views-lab topology, the application layer started as the tool starts
// it. The views only read what discovery stored: no controller command is
// sent and the topology file stays as it was.

#include <gtest/gtest.h>

#include <algorithm>

#include <fstream>
#include <string>

#include "common/vector.h"
#include "core/controller_lock.h"
#include "sal/sal_globals.h"
#include "sal/tests/sal_log_capture.h"
#include "sal/views/sal_categories.h"
#include "sal/views/tests/views_topology_fixture.h"
#include "sim/counters.h"

namespace {

class ViewsLabTest : public ViewsTopologyTest {
 protected:
  ViewsLabTest() : ViewsTopologyTest("views-lab.json") {}

  void SetUp() override {
    ViewsTopologyTest::SetUp();
    // The reference text comes from BundledTopology, while ExpectNothingSentOrSaved reads
    // TopologyPath, so the file the test runs on must still equal the bundled one after start-up
    // and selection too.
    m_original = ReadFile(BundledTopology("views-lab.json"));
    SelectEveryController();
    slot2 = Controller("2");
    ASSERT_TRUE(slot2);
    drive8 = Find({{"ATTR_NAME_SERIAL_NUMBER", "CVXDV2000008"}});
    drive1 = Find({{"ATTR_NAME_SERIAL_NUMBER", "CVXDV2000001"}});
    ssd1 = Find({{"ATTR_NAME_SERIAL_NUMBER", "CVXDV2E10001"}});
    slot0Drive = Find({{"ATTR_NAME_SERIAL_NUMBER", "CVXDV0000001"}});
    // A fatal failure in SetUp keeps gtest from running the test body, so the tests can use these
    // handles without checking them again.
    ASSERT_TRUE(drive8 && drive1 && ssd1 && slot0Drive);
  }

  // Counts the commands since the last Reset of the counters, so a test has to reset them before
  // the calls it wants judged; otherwise what SetUp sent may be counted too.
  void ExpectNothingSentOrSaved() {
    EXPECT_EQ(0u, m_port->GetCounters().TotalCommands());
    EXPECT_EQ(m_original, ReadFile(TopologyPath()));
  }

  std::string m_original;
  // drive8 is unassigned and drive1 assigned. drive8 and ssd1 share a master device and can be
  // selected together; slot0Drive has another master and cannot join them.
  Handle slot2, drive8, drive1, ssd1, slot0Drive;
};

// The client's first request after start-up, with nothing selected.
class ViewsLabStartUpTest : public ViewsTopologyTest {
 protected:
  ViewsLabStartUpTest() : ViewsTopologyTest("views-lab.json") {}
};

// The solid state list of a fresh start-up holds every controller's and
// adapter's SSDs, each owner's as its own selection lists them, and
// leaves nothing selected.
TEST_F(ViewsLabStartUpTest, TheSolidStateListAfterStartUpHoldsEveryOwnersSsds) {
  ASSERT_TRUE(VLKSAL_PRIVATE::SALGlobals.m_selectedDeviceIds.empty());
  // Must be taken before the loop below selects anything, since a selection narrows the list to
  // that owner's devices.
  const std::vector<std::string> fresh = ListDevices("TypeSolidStateDevice");
  EXPECT_TRUE(VLKSAL_PRIVATE::SALGlobals.m_selectedDeviceIds.empty());
  const Handle ssd = Find({{"ATTR_NAME_SERIAL_NUMBER", "CVXDV2E10001"}});
  ASSERT_TRUE(ssd);
  EXPECT_NE(fresh.end(), std::find(fresh.begin(), fresh.end(), Id(ssd)));

  // Controllers first, then adapters. The vectors are compared element by element, so the fresh
  // list has to hold the SSDs in this same order of owners, without one missing or listed twice.
  std::vector<std::string> owners = ListDevices("TypeCorvexController");
  const std::vector<std::string> adapters = ListDevices("TypeHostBusAdapter");
  owners.insert(owners.end(), adapters.begin(), adapters.end());
  std::vector<std::string> byOwner;
  for (const std::string& owner : owners) {
    ASSERT_TRUE(VLKSAL::SelectDevice(owner)) << owner;
    const std::vector<std::string> listed = ListDevices("TypeSolidStateDevice");
    byOwner.insert(byOwner.end(), listed.begin(), listed.end());
  }
  EXPECT_EQ(byOwner, fresh);
  // At least three SSDs, so the comparison above cannot pass on two empty lists.
  EXPECT_LE(3u, fresh.size());
}

// Puts commas between the texts so that a list and its order can be compared as one string; an
// empty list gives an empty string.
std::string Joined(const Common::vector<std::string>& texts) {
  std::string out;
  for (auto it = texts.begin(); it != texts.end(); ++it) out += (out.empty() ? "" : ",") + *it;
  return out;
}

TEST_F(ViewsLabTest, CategoriesOfDevicesAndPseudoIds) {
  const std::string offered =
      "TypeCorvexController,TypeHostBusAdapter,TypeLogicalArray,TypeLogicalDrive,TypeSolidStateDevice,"
      "TypeUnassignedDrive,TypeAssignedDrive,TypeConfiguredDrive,TypeCacheManager,TypeZephcacheArray,"
      "TypeZephcache,TypeEncryptionManager";
  m_port->GetCounters().Reset();
  EXPECT_EQ(offered, Joined(VLKSAL::GetSALTypes()));
  // Asked a second time on purpose: the answer must not grow or change from one call to the next.
  EXPECT_EQ(offered, Joined(VLKSAL::GetSALTypes()));

  const std::string id = Id(slot2);
  // The manager ids are known once a list has made them so.
  EXPECT_EQ("", VLKSAL_PRIVATE::GetDeviceSALType(id + ":CM"));
  // From here on the same id that gave an empty category just above gives TypeCacheManager,
  // without any device being added for it.
  Manager().SetMasterId(id + ":CM", id);
  Manager().SetMasterId(id + ":EM", id);
  const Handle array = Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}}, slot2);
  const Handle logicalDrive = Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"}}, slot2);
  const Handle enclosure = Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE"}}, slot2);
  const Handle port = Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PORT"}}, slot2);
  ASSERT_TRUE(array && logicalDrive && enclosure && port);
  // A physical drive's category depends on whether it is assigned, so drive8 and drive1 differ.
  // The enclosure has no category of its own and gives back its device type, while an id that
  // nobody knows, "AB", gives an empty string.
  struct Case {
    std::string id;
    const char* category;
  } cases[] = {
      {id, "TypeCorvexController"},
      {id + ":CM", "TypeCacheManager"},
      {id + ":EM", "TypeEncryptionManager"},
      {"AB", ""},
      {Id(array), "TypeLogicalArray"},
      {Id(logicalDrive), "TypeLogicalDrive"},
      {Id(drive8), "TypeUnassignedDrive"},
      {Id(drive1), "TypeAssignedDrive"},
      {Id(enclosure), "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE"},
      {Id(port), "TypePort"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.category, VLKSAL_PRIVATE::GetDeviceSALType(c.id)) << c.id;
  ExpectNothingSentOrSaved();
}

TEST_F(ViewsLabTest, TaskCategoriesFollowTheControllerLock) {
  m_port->GetCounters().Reset();
  const std::string id = Id(slot2);
  // Configuration is offered for a controller that is not locked. An unknown id and a physical
  // drive get the diagnostics only, with no error.
  EXPECT_EQ("SALTaskConfiguration,SALTaskDiagnostics", Joined(VLKSAL::GetTaskCategories(id)));
  EXPECT_EQ("SALTaskDiagnostics", Joined(VLKSAL::GetTaskCategories("XX:unknown")));
  EXPECT_EQ("SALTaskDiagnostics", Joined(VLKSAL::GetTaskCategories(Id(drive8))));
  // Another instance holds slot 2's lock: only the diagnostics.
  const std::string lockFile = VLKCOMMON::GetControllerLockFileName(slot2);
  // The temporary stream is destroyed at the end of this statement, so the file is written and
  // closed before the next call looks for it.
  std::ofstream(lockFile).put('1');
  EXPECT_EQ("SALTaskDiagnostics", Joined(VLKSAL::GetTaskCategories(id)));
  // The lock is per controller: slot 10 keeps its configuration category while slot 2 is locked.
  EXPECT_EQ("SALTaskConfiguration,SALTaskDiagnostics", Joined(VLKSAL::GetTaskCategories(Id(Controller("10")))));
  // With the file gone the next call offers configuration again, so the lock has to be looked up
  // on each call and not remembered from the last one.
  std::remove(lockFile.c_str());
  EXPECT_EQ("SALTaskConfiguration,SALTaskDiagnostics", Joined(VLKSAL::GetTaskCategories(id)));
  ExpectNothingSentOrSaved();
}

TEST_F(ViewsLabTest, SelectionAndTheMasterDevice) {
  SalTest::LogCapture log;
  Sim::Counters& counters = m_port->GetCounters();
  // The drives as the client's drive lists register them.
  for (const Handle& drive : {drive8, ssd1, slot0Drive}) Manager().AddDevice(Id(drive), drive);
  counters.Reset();
  ASSERT_TRUE(VLKSAL::SelectDevice(Id(drive8)));
  // Selecting a drive of another master device reads that controller again
  // unless it was read within the last ten seconds, as this test's start-up
  // did.
  RecordProperty("select_one_commands", static_cast<int>(counters.TotalCommands()));
  EXPECT_EQ(Id(drive8), Joined(VLKSAL_PRIVATE::SALGlobals.m_selectedDeviceIds));
  EXPECT_EQ(Id(slot2), Manager().GetMasterDeviceId());
  bool logged = false;
  // The number in brackets is how many devices were selected. Once a line has matched, logged
  // stays true for the rest of the lines.
  for (const std::string& line : log.Take()) logged = logged || line.find("SAL: Device(s) Selected (1): " + Id(drive8)) != std::string::npos;
  EXPECT_TRUE(logged);

  counters.Reset();
  Common::vector<std::string> two;
  two.push_back(Id(drive8));
  two.push_back(Id(ssd1));
  EXPECT_TRUE(VLKSAL::SelectDevices(two));
  RecordProperty("select_two_commands", static_cast<int>(counters.TotalCommands()));
  // Both drives belong to slot 2, which the selection before has already made the master device,
  // so nothing has to be read again.
  EXPECT_EQ(0u, counters.TotalCommands());
  EXPECT_EQ(Id(drive8) + "," + Id(ssd1), Joined(VLKSAL_PRIVATE::SALGlobals.m_selectedDeviceIds));

  Common::vector<std::string> mixed = two;
  mixed.push_back(Id(slot0Drive));
  // One drive of another master makes the whole call fail, and the selection stays as it was: the
  // two drives from before, not an empty or partly changed list.
  EXPECT_FALSE(VLKSAL::SelectDevices(mixed));
  EXPECT_EQ("Selected devices do not have the same master device", VLKSAL::GetLastErrorMessage());
  EXPECT_EQ(Id(drive8) + "," + Id(ssd1), Joined(VLKSAL_PRIVATE::SALGlobals.m_selectedDeviceIds));

  EXPECT_TRUE(VLKSAL::DeselectDevice(Id(ssd1)));
  // The id was taken out by the call before, so there is nothing left to deselect and the result
  // is false.
  EXPECT_FALSE(VLKSAL::DeselectDevice(Id(ssd1)));
  EXPECT_EQ(Id(drive8), Joined(VLKSAL_PRIVATE::SALGlobals.m_selectedDeviceIds));

  // With false just the selection is emptied and slot 2 stays the master device; with true the
  // master goes back to the root, MR:0.
  VLKSAL::ClearSelection(false);
  EXPECT_EQ(0u, VLKSAL_PRIVATE::SALGlobals.m_selectedDeviceIds.size());
  EXPECT_EQ(Id(slot2), Manager().GetMasterDeviceId());
  VLKSAL::ClearSelection(true);
  EXPECT_EQ("MR:0", Manager().GetMasterDeviceId());
  // Compares the file alone, not the command count, because a selection is allowed to read a
  // controller again.
  EXPECT_EQ(m_original, ReadFile(TopologyPath()));
}

TEST_F(ViewsLabTest, StatusMessagesOfTheControllerAndBelowIt) {
  m_port->GetCounters().Reset();
  CheckGolden("views-lab-slot2.txt", Listing(Id(slot2), slot2));
  EXPECT_EQ("ICON_OVERLAY_STATUS_FAIL", VLKSAL_PRIVATE::GetStatusOverlay(Id(slot2), slot2));
  // The opposite case: a controller with no message at all gives an empty listing and the OK
  // overlay, where slot 2 shows the failure overlay.
  const Handle quiet = Controller("10");
  EXPECT_EQ("", Listing(Id(quiet), quiet));
  EXPECT_EQ("ICON_OVERLAY_STATUS_OK", VLKSAL_PRIVATE::GetStatusOverlay(Id(quiet), quiet));
  ExpectNothingSentOrSaved();
}

// Another instance's lock file on a controller is told once that
// controller is the master device, and then on every controller listed.
TEST_F(ViewsLabTest, ALockFileOfAnotherInstanceOnTheMasterIsToldOnEveryController) {
  const std::string lockFile = VLKCOMMON::GetControllerLockFileName(slot2);
  std::ofstream(lockFile).put('1');
  const Handle other = Controller("10");
  ASSERT_TRUE(other);
  Core::DeviceFinder finder(Manager().GetRootDevice());
  finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
  Core::DeviceFinder::DeviceList controllers;
  finder.Find(controllers, Core::DeviceFinder::kDepthFirst);
  // Built in the finder's depth-first order and compared as one string, so the listing must file
  // its 853 messages in that same order, one for each controller.
  std::string everyController;
  for (auto it = controllers.begin(); it != controllers.end(); ++it)
    everyController += "853 0 " + Id(*it) + " STR_MSG_CONTROLLER_IS_LOCKED\n";
  struct Case {
    Handle master;
    std::string expected;
  };
  // The lock file is there in both cases and just the master device changes. With slot 10 as
  // master no 853 message appears, although slot 2 is locked; with slot 2 as master each
  // controller gets one.
  const Case cases[] = {{other, ""}, {slot2, everyController}};
  for (const Case& c : cases) {
    // Set directly and not through SelectDevice, so no selection takes place that could read the
    // controller again and send commands.
    Manager().m_masterDevice = c.master;
    m_port->GetCounters().Reset();
    const std::string all = Listing("MR:0", Manager().GetRootDevice());
    std::string locked;
    // Goes through the listing line by line and keeps those that begin with "853 "; the blank
    // keeps longer codes with the same first digits out.
    for (size_t start = 0, end; (end = all.find('\n', start)) != std::string::npos; start = end + 1) {
      const std::string line = all.substr(start, end - start);
      if (line.rfind("853 ", 0) == 0) locked += line + "\n";
    }
    EXPECT_EQ(c.expected, locked) << Id(c.master);
    ExpectNothingSentOrSaved();
  }
}

}  // namespace
