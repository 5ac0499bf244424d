// The LED manager: which blink requests go to which device, with what
// seconds and concatenation, and which blinks it ends on a change of
// master device and at shutdown. Also the selection event log lines.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_maintenance.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "sal/event_log.h"
#include "sal/sal_globals.h"
#include "sal/tests/sal_log_capture.h"
#include "sal/tests/sal_test_tree.h"

namespace {

using VLKSAL_PRIVATE::_SALLEDManager;
using VLKSAL_PRIVATE::DevicePtr;
using VLKSAL_PRIVATE::SALGlobals;
namespace AC = Interface::StorageMod::ArrayController;

// Runs an LED manager against a small tree of recording nodes and compares the journal of blink
// operations with the expected text. The fixture puts controllers a and b under one root, drives
// a1 to a3 below a and b1 below b. A blink test sets a master device, asks for a blink or a stop,
// then reads the journal and the durations kept per device id. The event log test works on the
// manager in SALGlobals instead of the fixture's own. Journal, operation registries and root
// outlive a test, so the set-up empties them first.
const char* const kController = AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER;
const char* const kDrive = Interface::StorageMod::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE;

// Built on the first call and shared by all tests of the program, so children added by one test
// stay on it until the next set-up removes them.
DevicePtr TheRoot() {
  static DevicePtr root = (new Schema::ModRoot())->GetSelf();
  return root;
}

// Must match what RecordOp::Run writes, character by character: name, "@", unique id, then "
// name=value" for each argument, interval before concatenate. Blink("TN:a", 1, false) is the text
// the tests expect when the blink of a is ended.
std::string Blink(const std::string& id, int seconds, bool concatenate) {
  return std::string(AC::OPERATION_WRITE_DEVICE_BLINK) + "@" + id + " ATTR_NAME_BLINK_INTERVAL=" +
         std::to_string(seconds) + " ATTR_NAME_CONCATENATE=" +
         (concatenate ? AC::ATTR_VALUE_CONCATENATE_TRUE : AC::ATTR_VALUE_CONCATENATE_FALSE);
}

class LedManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SalTest::Journal().clear();
    // The registries are static: without this, the blink operation would be registered once more
    // with each test.
    DeviceOperationRegistry<SalTest::Node>::sm_operations.clear();
    DeviceOperationRegistry<Schema::ModRoot>::sm_operations.clear();
    SalTest::AddOperation(AC::OPERATION_WRITE_DEVICE_BLINK, Core::DeviceOperation::KIND_WRITE);
    root = TheRoot();
    root->RemoveChildren(root);
    root->Refresh();
    a = SalTest::Add(root, kController, "a");
    b = SalTest::Add(root, kController, "b");
    for (const char* key : {"a1", "a2", "a3"}) SalTest::Add(a, kDrive, key);
    other = SalTest::Add(b, kDrive, "b1");
    SALGlobals.m_deviceManager.m_rootDevice = root;
    SalTest::Journal().clear();
  }
  // A detached copy carrying the id, as a client's list hands devices in.
  static DevicePtr ById(const std::string& key) {
    DevicePtr copy(new SalTest::Node(kDrive, key));
    // The copy is never linked into the tree, so its id is set by hand, with the "TN:" prefix that
    // Node::MakeUniqueId gives: key "a1" becomes "TN:a1".
    copy->SetAttribute(Core::Attribute("ATTR_NAME_UNIQUE_ID", "TN:" + key));
    return copy;
  }
  static _SALLEDManager::DeviceList List(const std::vector<DevicePtr>& devices) {
    _SALLEDManager::DeviceList list;
    for (const DevicePtr& d : devices) list.push_back(d);
    return list;
  }

  // Gives -1 when nothing was recorded for the id. The key is the full unique id, such as "TN:a",
  // not the node's key.
  int Duration(const std::string& key) {
    auto it = leds.Durations().find(key);
    return it == leds.Durations().end() ? -1 : it->second;
  }

  _SALLEDManager leds;
  DevicePtr root, a, b, other;
};

TEST_F(LedManagerTest, BlinkRequestsByDuration) {
  struct Case {
    // An int, so that the table can also hold the bare 7, which is cast to the enum at the call
    // and is expected to blink for 86400 seconds like the default. The hour options count 3600
    // seconds each: TIME4 gives 4 * 3600 = 14400.
    int option;
    int seconds;
  } cases[] = {{_SALLEDManager::LED_DURATION_DEFAULT, 86400}, {_SALLEDManager::LED_DURATION_TERMINATE, 86400},
               {_SALLEDManager::LED_DURATION_TIME1, 3600},    {_SALLEDManager::LED_DURATION_TIME4, 14400},
               {_SALLEDManager::LED_DURATION_TIME24, 86400},  {7, 86400}};
  leds.SetMasterDevice(a);
  for (const Case& c : cases) {
    SalTest::Journal().clear();
    // The first device is not below the master: the next one replaces,
    // the one after joins.
    _SALLEDManager::DeviceList devices = List({other, ById("a1"), ById("a3")});
    leds.BlinkDevices(devices, static_cast<_SALLEDManager::LEDManagerDurationOption>(c.option));
    // A stop is the same operation with an interval of 1, so it would show up here as well: the
    // exact match also proves that a new blink is not preceded by a stop of the last one.
    EXPECT_EQ(Blink("TN:a1", c.seconds, false) + " | " + Blink("TN:a3", c.seconds, true),
              SalTest::Runs(AC::OPERATION_WRITE_DEVICE_BLINK));
    // The duration is kept under the master's id, not the drives', and as the option, not as
    // seconds.
    EXPECT_EQ(c.option, Duration("TN:a"));
    EXPECT_EQ(3u, devices.size());
  }
}

TEST_F(LedManagerTest, OffStopsTheMasterAndEmptiesTheList) {
  leds.SetMasterDevice(a);
  _SALLEDManager::DeviceList devices = List({ById("a1"), ById("a2"), ById("a3")});
  leds.BlinkDevices(devices, _SALLEDManager::LED_DURATION_OFF);
  EXPECT_TRUE(devices.empty());
  // One request to the master covers the three drives. The empty prefix matches every journal
  // entry, so nothing else ran.
  EXPECT_EQ(Blink("TN:a", 1, false), SalTest::Runs(""));
  EXPECT_EQ(_SALLEDManager::LED_DURATION_OFF, Duration("TN:a"));
}

TEST_F(LedManagerTest, NothingWithoutAMasterDevice) {
  _SALLEDManager::DeviceList devices = List({ById("a1")});
  leds.BlinkDevices(devices, _SALLEDManager::LED_DURATION_DEFAULT);
  EXPECT_EQ("", SalTest::Runs(""));
  EXPECT_TRUE(leds.Durations().empty());
}

TEST_F(LedManagerTest, DefaultBlinkEndsWithTheMasterDevice) {
  leds.SetMasterDevice(a);
  _SALLEDManager::DeviceList devices = List({ById("a2")});
  leds.BlinkDevices(devices, _SALLEDManager::LED_DURATION_DEFAULT);
  SalTest::Journal().clear();
  // Handing in the same master again ends its default blink too.
  leds.SetMasterDevice(a);
  EXPECT_EQ(Blink("TN:a", 1, false), SalTest::Runs(""));
  EXPECT_FALSE(leds.IsBlinkActive());
  // The stop above left no active blink, so a new one is needed for the change to b to end.
  leds.BlinkDevices(devices, _SALLEDManager::LED_DURATION_DEFAULT);
  SalTest::Journal().clear();
  leds.SetMasterDevice(b);
  // The stop goes to the outgoing master a; b receives nothing.
  EXPECT_EQ(Blink("TN:a", 1, false), SalTest::Runs(""));
  EXPECT_EQ(b.get(), leds.GetMasterDevice().get());
  EXPECT_EQ(_SALLEDManager::LED_DURATION_OFF, Duration("TN:a"));
}

TEST_F(LedManagerTest, TerminateAndDefaultBlinksEndAtShutdownTimedOnesRun) {
  leds.SetMasterDevice(a);
  _SALLEDManager::DeviceList devices = List({ById("a2")});
  leds.BlinkDevices(devices, _SALLEDManager::LED_DURATION_TERMINATE);
  leds.SetMasterDevice(b);
  _SALLEDManager::DeviceList others = List({ById("b1")});
  leds.BlinkDevices(others, _SALLEDManager::LED_DURATION_TIME1);
  SalTest::Journal().clear();
  leds.SetMasterDevice(a);  // a's terminate blink goes on
  // Also shows that b's timed blink is not ended when b stops being the master.
  EXPECT_EQ("", SalTest::Runs(""));
  EXPECT_TRUE(leds.IsBlinkActive());
  leds.StopBlinking(true);
  EXPECT_EQ(Blink("TN:a", 1, false), SalTest::Runs(""));
  EXPECT_EQ(_SALLEDManager::LED_DURATION_OFF, Duration("TN:a"));
  EXPECT_EQ(_SALLEDManager::LED_DURATION_TIME1, Duration("TN:b"));
  // False although b still has TIME1 recorded: a timed blink does not count as active.
  EXPECT_FALSE(leds.IsBlinkActive());
}

TEST_F(LedManagerTest, ADeviceWithoutTheBlinkIsSkippedAndNeverStopped) {
  // RefuseFilter looks for the operation's name in this attribute, which makes the blink
  // unavailable on a.
  a->SetAttribute(Core::Attribute(SalTest::ATTR_NAME_TEST_REFUSE, AC::OPERATION_WRITE_DEVICE_BLINK));
  a->Refresh();
  leds.SetMasterDevice(a);
  _SALLEDManager::DeviceList devices;
  leds.BlinkDevices(devices, _SALLEDManager::LED_DURATION_DEFAULT);
  EXPECT_FALSE(leds.IsBlinkActive());
  leds.StopBlinking(true);
  EXPECT_EQ("", SalTest::Runs(""));
  // The option is recorded even though no blink was sent, and with no stop sent it does not turn
  // to OFF.
  EXPECT_EQ(_SALLEDManager::LED_DURATION_DEFAULT, Duration("TN:a"));
}

TEST_F(LedManagerTest, EventLogLines) {
  SalTest::LogCapture log;
  DevicePtr anonymous(new SalTest::Node(kDrive, "x"));  // never linked: no id
  // The count in the selection line is the size of the list, while the ids leave out devices
  // without one: anonymous and b give "(2): TN:b".
  struct Case {
    uint32_t event;
    std::vector<DevicePtr> devices;
    std::vector<std::string> lines;
  } cases[] = {
      {0, {}, {"SAL: Device(s) Selected (0): "}},
      {0, {a, b}, {"SAL: Device(s) Selected (2): TN:a, TN:b"}},
      {0, {anonymous, b}, {"SAL: Device(s) Selected (2): TN:b"}},
      {1, {a}, {"SAL: Device ReSelected"}},
      {2, {}, {"SAL: Device Selection Cleared"}},
      {3, {b, a}, {"SAL: Master Device Changed"}},
      {4, {}, {"SAL: Details Requested"}},
      {5, {}, {"SAL: Devices Enumerated"}},
      {6, {}, {"SAL: Operations Enumerated"}},
      {7, {}, {"SAL: Filter Info Requested"}},
      {8, {a}, {}},
  };
  for (const Case& c : cases) {
    VLKSAL_PRIVATE::LogSALEvent(c.event, List(c.devices));
    // Take returns just the lines since the last call, so each case sees its own; event 8 writes
    // none.
    EXPECT_EQ(c.lines, log.Take()) << c.event;
  }
  // Event 3 came with {b, a} and made its first device the master; the later events, even 8 with
  // a, left it alone.
  EXPECT_EQ(b.get(), SALGlobals.m_ledManager.GetMasterDevice().get());
  VLKSAL_PRIVATE::LogSALEvent(3, List({}));
  EXPECT_FALSE(SALGlobals.m_ledManager.GetMasterDevice());
}

}  // namespace
