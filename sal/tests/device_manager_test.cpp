// The device manager on a small tree: registry and master devices, the
// re-enumerations with their time rules and bus-rescan writes, the
// selection with its master-device changes, the rescan, and the arrays
// left behind when a controller is left.

#include <stdlib.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/attributes/configmod_array.h"
#include "core/attributes/configmod_array_controller.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_drive_cage.h"
#include "core/attributes/storagemod_host_bus_adapter.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_mod_root.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "common/global_lock.h"
#include "core/controller_lock.h"
#include "sal/event_log.h"
#include "sal/reenumerate_predicates.h"
#include "sal/sal_clock.h"
#include "sal/sal_globals.h"
#include "sal/tests/sal_log_capture.h"
#include "sal/tests/sal_test_tree.h"

namespace {

using Core::DeviceOperation;
using VLKSAL_PRIVATE::DevicePtr;
using VLKSAL_PRIVATE::SALGlobals;
namespace Root = Interface::StorageMod::ModRoot;

const char* const kController = Interface::StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER;
const char* const kHba = Interface::StorageMod::HostBusAdapter::ATTR_VALUE_TYPE_HBA;
const char* const kArray = Interface::StorageMod::Array::ATTR_VALUE_TYPE_ARRAY;
const char* const kLogicalDrive = Interface::StorageMod::LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE;
const char* const kPhysicalDrive = Interface::StorageMod::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE;
const char* const kCage = Interface::StorageMod::DriveCage::ATTR_VALUE_TYPE_DRIVE_CAGE;
const char* const kLogout = Interface::ConfigMod::ArrayController::OPERATION_WRITE_SET_ENCRYPTION_LOGOUT;
const char* const kDeleteArray = Interface::ConfigMod::Array::OPERATION_WRITE_DELETE_ARRAY;

// One root for the program: the layer knows the root by its id "MR:0".
DevicePtr TheRoot() {
  static DevicePtr root = (new Schema::ModRoot())->GetSelf();
  return root;
}

// Root
//   controller a (TN:a): cage (TN:cage) > drive TN:a1; drive TN:a2; array TN:arr > ld TN:ld
//   controller b (TN:b): drive TN:b1
//   hba (TN:h)
class DeviceManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Lock files of the test's own: another program's test may lock a
    // controller of the same id at the same time.
    char pattern[] = "/tmp/qmvlk_sal_manager_XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(pattern));
    m_lockDirectory = pattern;
    m_savedLockPrefix = VLKCOMMON::gLockFilePrefix;
    VLKCOMMON::gLockFilePrefix = m_lockDirectory + "/lock.";
    VLKSAL_PRIVATE::SetSecondsClock(&SalTest::TestClock);
    SalTest::ClockNow() += 100;
    SalTest::Journal().clear();
    SalTest::Script().clear();
    DeviceOperationRegistry<SalTest::Node>::sm_operations.clear();
    DeviceOperationRegistry<Schema::ModRoot>::sm_operations.clear();
    SalTest::AddOperation("OPERATION_DISCOVER_TEST", DeviceOperation::KIND_DISCOVER);
    SalTest::AddOperation(Root::OPERATION_WRITE_BUS_RESCAN_TYPE, DeviceOperation::KIND_WRITE);
    SalTest::AddOperation(kLogout, DeviceOperation::KIND_WRITE);
    SalTest::AddOperation(kDeleteArray, DeviceOperation::KIND_WRITE);
    SalTest::AddOperation("OPERATION_WRITE_ERASE_DRIVE", DeviceOperation::KIND_WRITE);

    SALGlobals.m_deviceManager = VLKSAL_PRIVATE::_SALDeviceManager();
    SALGlobals.m_selectedDeviceIds.clear();
    SALGlobals.m_lastErrorMessage.clear();
    VLKSAL_PRIVATE::gLastRescanTime = 0;
    VLKSAL_PRIVATE::gMasterDeviceRefreshTimeTable.clear();

    root = TheRoot();
    root->RemoveChildren(root);
    root->Refresh();
    a = SalTest::Add(root, kController, "a");
    cage = SalTest::Add(a, kCage, "cage");
    a1 = SalTest::Add(cage, kPhysicalDrive, "a1");
    a2 = SalTest::Add(a, kPhysicalDrive, "a2");
    arr = SalTest::Add(a, kArray, "arr");
    ld = SalTest::Add(arr, kLogicalDrive, "ld");
    b = SalTest::Add(root, kController, "b");
    b1 = SalTest::Add(b, kPhysicalDrive, "b1");
    h = SalTest::Add(root, kHba, "h");
    manager().m_rootDevice = root;
    for (const DevicePtr& d : {root, a, cage, a1, a2, arr, ld, b, b1, h}) {
      manager().AddDevice(d->GetUniqueId(), d);
    }
    log.Take();
  }
  void TearDown() override {
    VLKCOMMON::ReleaseAllControllerLocks();
    VLKSAL_PRIVATE::SetSecondsClock(nullptr);
    VLKCOMMON::gLockFilePrefix = m_savedLockPrefix;
    std::error_code ignored;
    std::filesystem::remove_all(m_lockDirectory, ignored);
  }

  static VLKSAL_PRIVATE::_SALDeviceManager& manager() { return SALGlobals.m_deviceManager; }

  SalTest::LogCapture log;
  std::string m_lockDirectory, m_savedLockPrefix;
  DevicePtr root, a, cage, a1, a2, arr, ld, b, b1, h;
};

TEST_F(DeviceManagerTest, MasterIdsAreTheNearestControllerOrAdapter) {
  struct Case {
    const char* id;
    const char* master;
  } cases[] = {
      {"MR:0", "MR:0"}, {"TN:a", "TN:a"}, {"TN:cage", "TN:a"}, {"TN:a1", "TN:a"},
      {"TN:ld", "TN:a"}, {"TN:b1", "TN:b"}, {"TN:h", "TN:h"},   {"TN:none", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.master, manager().GetMasterId(c.id)) << c.id;
  EXPECT_EQ(a1.get(), manager().GetDevice("TN:a1").get());
}

TEST_F(DeviceManagerTest, AnIdKnownByItsMasterIdLeadsToTheMasterAndAnEmptiedEntryToNothing) {
  // An id without an entry that was given a master id gives the master's
  // device; with a master id that names nothing, nothing.
  manager().SetMasterId("TN:item", "TN:a");
  EXPECT_EQ(a.get(), manager().GetDevice("TN:item").get());
  manager().SetMasterId("TN:stray", "TN:nowhere");
  EXPECT_FALSE(manager().GetDevice("TN:stray"));
  EXPECT_FALSE(manager().GetDevice("TN:unknown"));
  EXPECT_EQ("", manager().GetMasterDeviceId());
  // An emptied entry stays empty: its device is to be found again, not
  // taken for its master.
  manager().m_devices["TN:a2"] = DevicePtr();
  EXPECT_FALSE(manager().GetDevice("TN:a2"));
}

TEST_F(DeviceManagerTest, ControllerLockIsAskedForOrTaken) {
  const std::string lockFile = VLKCOMMON::GetControllerLockFileName(b);
  EXPECT_FALSE(manager().AcquireControllerLock(DevicePtr(), true));  // no device, no master
  EXPECT_TRUE(manager().AcquireControllerLock(b, false));
  EXPECT_FALSE(std::filesystem::exists(lockFile));
  EXPECT_TRUE(manager().AcquireControllerLock(b, true));
  EXPECT_TRUE(std::filesystem::exists(lockFile));
  EXPECT_TRUE(manager().AcquireControllerLock(b, false));
}

TEST_F(DeviceManagerTest, TopLevelReenumerationBracketsWithBusRescanAndKeepsThreeSeconds) {
  const std::string rescan = std::string(Root::OPERATION_WRITE_BUS_RESCAN_TYPE) + "@MR:0 ATTR_NAME_BUS_RESCAN_TYPE=";
  manager().RefreshTopLevelDevices();
  EXPECT_EQ(rescan + "ATTR_VALUE_BUS_RESCAN_TYPE_ALL_DISABLED | " + rescan + "ATTR_VALUE_BUS_RESCAN_TYPE_ALL_ENABLED",
            SalTest::Runs(Root::OPERATION_WRITE_BUS_RESCAN_TYPE));
  EXPECT_EQ(std::vector<std::string>{"SAL: Reenumerate top level devices"}, log.Take());

  SalTest::Journal().clear();
  SalTest::ClockNow() += 2;
  manager().RefreshTopLevelDevices();
  EXPECT_EQ("", SalTest::Runs(""));
  EXPECT_EQ(std::vector<std::string>{"SAL: Reenumerate top level devices"}, log.Take());

  manager().m_discoveryRescanDisabled = true;
  SalTest::ClockNow() += 1;
  manager().RefreshTopLevelDevices();
  EXPECT_EQ(rescan + "ATTR_VALUE_BUS_RESCAN_TYPE_DISCOVERY_DISABLED",
            SalTest::Runs(Root::OPERATION_WRITE_BUS_RESCAN_TYPE));
}

TEST_F(DeviceManagerTest, TimeRulesCompareWallClockSecondsAsSignedDifferences) {
  // The rules take the signed difference from the stored time: a clock set
  // back below it skips as the window does.
  struct Case {
    const char* what;
    std::time_t shift;
    bool topLevel;
    bool master;
  } cases[] = {
      {"clock set back an hour", -3600, false, false},
      {"within three seconds", 2, false, false},
      {"within ten seconds", 9, true, false},
      {"ten seconds later", 10, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::time_t stored = SalTest::ClockNow();
    VLKSAL_PRIVATE::gLastRescanTime = stored;
    VLKSAL_PRIVATE::gMasterDeviceRefreshTimeTable["TN:a"] = stored;
    SalTest::ClockNow() += c.shift;
    SalTest::Journal().clear();
    log.Take();
    manager().RefreshTopLevelDevices();
    EXPECT_EQ(c.topLevel, !SalTest::Runs(Root::OPERATION_WRITE_BUS_RESCAN_TYPE).empty());
    log.Take();
    manager().ReadMasterDeviceTree(a);
    EXPECT_EQ(c.master ? std::vector<std::string>{"SAL: Reenumerate Device: TN:a"} : std::vector<std::string>(),
              log.Take());
    SalTest::ClockNow() = stored + 100;
  }
}

TEST(SalClockTest, TheRulesReadTheWallClock) {
  const VLKSAL_PRIVATE::SecondsClock installed = VLKSAL_PRIVATE::SetSecondsClock(nullptr);
  const std::time_t before = std::time(nullptr);
  const std::time_t now = VLKSAL_PRIVATE::CurrentTime();
  EXPECT_LE(before, now);
  EXPECT_LE(now, std::time(nullptr));
  VLKSAL_PRIVATE::SetSecondsClock(installed);
}

TEST_F(DeviceManagerTest, TopLevelReenumerationRegistersWhatTheRootDiscovers) {
  SalTest::Script()["MR:0"] = {{kController, "c"}};
  SalTest::Script()["TN:c"] = {{kPhysicalDrive, "c1"}};
  manager().RefreshTopLevelDevices();
  DevicePtr c = manager().GetDevice("TN:c");
  ASSERT_TRUE(c);
  EXPECT_EQ("TN:c", manager().GetMasterId("TN:c"));
  // Below the controllers nothing is discovered.
  EXPECT_FALSE(manager().GetDevice("TN:c1"));
  EXPECT_EQ(c->ChildrenBegin(), c->ChildrenEnd());
}

TEST_F(DeviceManagerTest, DeviceListsDiscoverTheTreeOnlyWhileTheRootAloneIsSelected) {
  SalTest::Script()["TN:b"] = {{kPhysicalDrive, "b2"}};
  struct Case {
    std::vector<std::string> selected;
    const char* category;
    bool refreshTopLevel;
    bool discovered;  // the drive below b is found and registered
    bool topLevel;    // the top level is re-enumerated
  } cases[] = {
      {{"MR:0", "TN:a"}, "TypePhysicalDrive", true, false, false},
      {{"TN:a"}, "TypePhysicalDrive", true, false, false},
      {{"MR:0"}, "TypeCorvexController", false, false, false},
      {{"MR:0"}, "TypeHostBusAdapter", true, false, true},
      // An item of a client's list known only by its master id, the root.
      {{"TN:listed"}, "TypePhysicalDrive", false, false, false},
      {{"MR:0"}, "TypePhysicalDrive", false, true, false},
  };
  manager().SetMasterId("TN:listed", "MR:0");
  for (const Case& c : cases) {
    SALGlobals.m_selectedDeviceIds.clear();
    for (const std::string& id : c.selected) SALGlobals.m_selectedDeviceIds.push_back(id);
    SalTest::ClockNow() += 3;
    manager().PrepareDeviceList(c.category, c.refreshTopLevel);
    EXPECT_EQ(c.discovered, static_cast<bool>(manager().GetDevice("TN:b2"))) << c.category << c.selected.size();
    std::vector<std::string> lines;
    if (c.topLevel) lines.push_back("SAL: Reenumerate top level devices");
    EXPECT_EQ(lines, log.Take()) << c.category;
  }
}

TEST_F(DeviceManagerTest, EraseOfALogicalDriveReenumeratesBeforeTheNextOperation) {
  ASSERT_TRUE(manager().ReenumerateDevice("TN:a2"));
  log.Take();
  struct Case {
    DevicePtr target;
    const char* operation;
    bool armed;
  } cases[] = {
      {ld, "OPERATION_WRITE_ERASE_DRIVE", true},
      {a2, "OPERATION_WRITE_ERASE_DRIVE", false},
      {ld, "OPERATION_WRITE_SOMETHING_ELSE", false},
  };
  for (const Case& c : cases) {
    manager().ReenumerateAfterOperation(c.target, c.operation);
    EXPECT_EQ(std::vector<std::string>{"SAL: Reenumerate Device After operation: TN:a"}, log.Take());
    EXPECT_TRUE(manager().GetDevice("TN:a1")) << "registered again";
    manager().ReenumerateBeforeOperation();
    manager().ReenumerateBeforeOperation();
    std::vector<std::string> before;
    if (c.armed) before.push_back("SAL: Reenumerate Device Before operation: TN:a");
    EXPECT_EQ(before, log.Take()) << c.target->GetUniqueId() << " " << c.operation;
  }
}

TEST_F(DeviceManagerTest, SelectionMovesTheMasterDeviceAndKeepsTenSeconds) {
  EXPECT_TRUE(manager().ReenumerateDevice("TN:a1"));
  EXPECT_EQ(a.get(), manager().GetMasterDevice().get());
  EXPECT_EQ((std::vector<std::string>{"SAL: Device(s) Selected (1): TN:a1", "SAL: Master Device Changed",
                                      "SAL: Reenumerate Device: TN:a"}),
            log.Take());
  EXPECT_TRUE(manager().ReenumerateDevice("TN:a1"));
  EXPECT_EQ(std::vector<std::string>{"SAL: Device ReSelected"}, log.Take());

  // A offers the encryption logout: leaving it logs out and forces its
  // re-enumeration when it is next selected.
  SalTest::ClockNow() += 1;
  EXPECT_TRUE(manager().ReenumerateDevice("TN:b1"));
  EXPECT_EQ(std::string(kLogout) + "@TN:a", SalTest::Runs(kLogout));
  log.Take();
  EXPECT_TRUE(manager().ReenumerateDevice("TN:a2"));
  EXPECT_EQ((std::vector<std::string>{"SAL: Device(s) Selected (1): TN:a2", "SAL: Master Device Changed",
                                      "SAL: Reenumerate Device: TN:a"}),
            log.Take());
}

TEST_F(DeviceManagerTest, WithoutLogoutALeftControllerIsNotReenumeratedWithinTenSeconds) {
  a->SetAttribute(Core::Attribute(SalTest::ATTR_NAME_TEST_REFUSE, kLogout));
  a->Refresh();
  ASSERT_TRUE(manager().ReenumerateDevice("TN:a1"));
  ASSERT_TRUE(manager().ReenumerateDevice("TN:b1"));
  SalTest::ClockNow() += 9;
  log.Take();
  ASSERT_TRUE(manager().ReenumerateDevice("TN:a1"));
  EXPECT_EQ((std::vector<std::string>{"SAL: Device(s) Selected (1): TN:a1", "SAL: Master Device Changed"}), log.Take());
  ASSERT_TRUE(manager().ReenumerateDevice("TN:b1"));
  SalTest::ClockNow() += 10;
  log.Take();
  ASSERT_TRUE(manager().ReenumerateDevice("TN:a1"));
  EXPECT_EQ("SAL: Reenumerate Device: TN:a", log.Take().back());
}

TEST_F(DeviceManagerTest, SelectionOfSeveralDevicesStaysWithTheMasterDevice) {
  ASSERT_TRUE(manager().ReenumerateDevice("TN:a1"));
  manager().SetMasterId("TN:item", "TN:a");
  log.Take();
  struct Case {
    std::vector<std::string> ids;
    bool ok;
    const char* line;
    const char* error;
  } cases[] = {
      {{"TN:a1", "TN:a2"}, true, "SAL: Device(s) Selected (2): TN:a1, TN:a2", ""},
      {{"TN:a2", "TN:a1", "TN:a2"}, true, "SAL: Device ReSelected", ""},
      {{"TN:a1", "TN:b1"}, false, nullptr, "Selected devices do not have the same master device"},
      {{"TN:a1", "TN:unknown"}, false, nullptr, "Invalid device ID"},
      // An id known only by its master id is no device of its own.
      {{"TN:a1", "TN:item"}, false, nullptr, "Invalid device ID"},
      {{}, false, nullptr, "Invalid device ID"},
  };
  for (const Case& c : cases) {
    Common::vector<std::string> ids;
    for (const std::string& id : c.ids) ids.push_back(id);
    EXPECT_EQ(c.ok, VLKSAL::SelectDevices(ids)) << c.error;
    EXPECT_EQ(c.line ? std::vector<std::string>{c.line} : std::vector<std::string>(), log.Take());
    EXPECT_EQ(c.error, VLKSAL::GetLastErrorMessage());
    // A refused selection keeps the one before.
    ASSERT_EQ(2u, SALGlobals.m_selectedDeviceIds.size());
    EXPECT_EQ("TN:a1", SALGlobals.m_selectedDeviceIds[0]);
  }
  EXPECT_TRUE(manager().DeselectDevice("TN:a1"));
  EXPECT_FALSE(manager().DeselectDevice("TN:a1"));
  EXPECT_TRUE(log.Take().empty());
}

TEST_F(DeviceManagerTest, ADeviceNoLongerValidIsForgotten) {
  manager().m_devices["TN:a2"] = DevicePtr();
  a->RemoveChild(a2);  // gone from the controller, and not published again
  EXPECT_FALSE(manager().ReenumerateDevice("TN:a2"));
  EXPECT_FALSE(manager().ReenumerateDevice("TN:never"));
  // Removed while still registered: the registry forgets it.
  b->RemoveChild(b1);
  static_cast<SalTest::Node*>(b1.get())->MarkDeleted();
  EXPECT_FALSE(manager().ReenumerateDevice("TN:b1"));
  EXPECT_EQ("", manager().GetMasterId("TN:b1"));
}

TEST_F(DeviceManagerTest, RescanResetsTheMasterDeviceAndKeepsThreeSeconds) {
  ASSERT_TRUE(manager().ReenumerateDevice("TN:a1"));
  ASSERT_TRUE(manager().AcquireControllerLock(a, true));
  manager().RefreshTopLevelDevices();  // the last top-level re-enumeration: now
  SalTest::Journal().clear();
  log.Take();
  manager().RescanTopLevelDevices();
  EXPECT_EQ(root.get(), manager().GetMasterDevice().get());
  EXPECT_TRUE(SALGlobals.m_selectedDeviceIds.empty());
  EXPECT_FALSE(VLKCOMMON::HoldsControllerLock(a));
  EXPECT_EQ(std::string(kLogout) + "@TN:a", SalTest::Runs(""));
  EXPECT_EQ((std::vector<std::string>{"SAL: Device Selection Cleared", "SAL: Master Device Changed"}), log.Take());
  EXPECT_FALSE(manager().GetDevice("TN:a1"));
  EXPECT_TRUE(manager().GetDevice("MR:0"));

  SalTest::ClockNow() += 3;
  manager().RescanTopLevelDevices();
  EXPECT_EQ((std::vector<std::string>{"SAL: Device Selection Cleared", "SAL: Master Device Changed",
                                      "SAL: Reenumerate top level devices"}),
            log.Take());
  EXPECT_TRUE(manager().GetDevice("TN:a"));
}

TEST_F(DeviceManagerTest, LeavingAControllerDeletesItsEmptyArrays) {
  // mine, foreign: empty, whoever made them. refilled: empty in memory,
  // but the controller now reports a logical drive on it. arr: has its
  // logical drive.
  DevicePtr mine = SalTest::Add(a, kArray, "mine");
  DevicePtr foreign = SalTest::Add(a, kArray, "foreign");
  DevicePtr refilled = SalTest::Add(a, kArray, "refilled");
  ASSERT_TRUE(manager().ReenumerateDevice("TN:a1"));
  SalTest::Script()["TN:refilled"] = {{kLogicalDrive, "late"}};
  SalTest::Journal().clear();
  manager().ResetMasterDevice();
  EXPECT_EQ(std::string(kDeleteArray) + "@TN:mine | " + kDeleteArray + "@TN:foreign", SalTest::Runs(kDeleteArray));

  // Leaving a controller without empty arrays deletes nothing.
  // (The reset emptied the registry: the top level registers b again.)
  manager().RefreshTopLevelDevices();
  ASSERT_TRUE(manager().ReenumerateDevice("TN:b1"));
  SalTest::Journal().clear();
  manager().ResetMasterDevice();
  EXPECT_EQ("", SalTest::Runs(kDeleteArray));
}

TEST_F(DeviceManagerTest, FirstResetEmptiesTheRegistryButTheRoot) {
  manager().ResetMasterDevice();
  EXPECT_EQ("", SalTest::Runs(""));
  EXPECT_EQ(root.get(), manager().GetMasterDevice().get());
  EXPECT_EQ(root.get(), manager().GetDevice("MR:0").get());
  EXPECT_FALSE(manager().GetDevice("TN:a"));
  EXPECT_EQ("TN:a", manager().GetMasterId("TN:a1"));
}

TEST(ReenumeratePredicatesTest, TopLevelSkipsDiscoveryOnlyBelowTheRoot) {
  DevicePtr root = TheRoot();
  DevicePtr controller(new SalTest::Node(kController, "p"));
  DevicePtr failed(new SalTest::Node("ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER", "f"));
  DevicePtr hba(new SalTest::Node(kHba, "q"));
  DevicePtr array(new SalTest::Node(kArray, "r"));
  struct Case {
    DevicePtr start;
    DevicePtr device;
    bool discover;
  } cases[] = {
      {root, controller, false}, {root, hba, false}, {root, failed, true}, {root, array, true},
      {root, root, true},        {root, DevicePtr(), false}, {controller, controller, true},
      {controller, hba, true},   {DevicePtr(), controller, true},
  };
  for (const Case& c : cases) {
    VLKCOMMON::TopLevelReenumeratePredicate topLevel(c.start);
    EXPECT_EQ(c.discover, topLevel.ShouldDiscover(c.device, "OPERATION_DISCOVER_TEST"))
        << (c.start ? c.start->GetValueFor("ATTR_NAME_TYPE") : "none") << " / "
        << (c.device ? c.device->GetValueFor("ATTR_NAME_TYPE") : "none");
    EXPECT_FALSE(topLevel.ShouldAssociate(c.device, "OPERATION_ASSOCIATION_TEST"));
    EXPECT_TRUE(topLevel.ShouldDeferWriteOperations());
    // Every device's children are marked: below a device it does not
    // discover, none is found again, and they are dropped.
    if (c.device) {
      EXPECT_TRUE(topLevel.ShouldMarkChildrenStale(c.device));
    }
  }
  Interface::StorageMod::DefaultReenumeratePredicate fromRoot(root);
  EXPECT_TRUE(fromRoot.ShouldMarkChildrenStale(controller));
  EXPECT_TRUE(fromRoot.ShouldAssociate(controller, "OPERATION_ASSOCIATION_TEST"));
  EXPECT_FALSE(fromRoot.ShouldDeferWriteOperations());
}

std::vector<std::string>& Called() {
  static std::vector<std::string> called;
  return called;
}
void Record(DevicePtr device) { Called().push_back(device ? device->GetUniqueId() : "null"); }

TEST(ReenumeratePredicatesTest, CallbacksSeeOnlyTheNotifyingWalks) {
  DevicePtr device(new SalTest::Node(kController, "p"));
  VLKCOMMON::TopLevelReenumeratePredicateWithCallback topLevel(TheRoot(), &Record);
  VLKCOMMON::ReenumeratePredicateWithCallback full(&Record);
  VLKCOMMON::ReenumeratePredicateWithCallback none(nullptr);
  for (Core::Device::ReenumeratePredicate* p :
       std::vector<Core::Device::ReenumeratePredicate*>{&topLevel, &full, &none}) {
    Called().clear();
    EXPECT_TRUE(p->ShouldDescend(device, false));
    EXPECT_TRUE(Called().empty());
    EXPECT_TRUE(p->ShouldDescend(device, true));
    EXPECT_TRUE(p->ShouldDeferWriteOperations());
    EXPECT_EQ(p == &none ? std::vector<std::string>() : std::vector<std::string>{"TN:p"}, Called());
  }
  EXPECT_TRUE(full.ShouldAssociate(device, "OPERATION_ASSOCIATION_TEST"));
  EXPECT_TRUE(full.ShouldDiscover(device, "OPERATION_DISCOVER_TEST"));
}

}  // namespace
