// Device names and display keys of every kind of device on the demo
// topology, read as the tool reads it: a Corvex C400i in slot 2
// with two arrays sharing a spare, an internal cage, an external enclosure with
// its enclosure processor; a Corvex H240 host bus adapter with an
// expander, drives, a tape drive and an enclosure processor.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cli/dispatch/storage_cli.h"
#include "cli/facade/device_names.h"
#include "cli/words/cli_error.h"
#include "cli/targets/display_order.h"
#include "cli/targets/target.h"
#include "cli/tests/simulated_app_fixture.h"
#include "common/output_stream.h"
#include "core/device_finder.h"

namespace {

using Handle = Common::shared_ptr<Core::Device>;

class ShowcaseNamesTest : public SimulatedAppTest {
 protected:
  ShowcaseNamesTest() : SimulatedAppTest("showcase.json") {}
};

TEST_F(ShowcaseNamesTest, EveryKindOfDeviceIsNamedAndKeyed) {
  // The tree as "show" reads it: each controller and adapter that the
  // start-up found, read once.
  Common::OutputStreamToBuffer errors;
  CLIPrinter printer(&errors);
  for (auto it = GetTargetRoot()->ChildrenBegin(); it != GetTargetRoot()->ChildrenEnd(); ++it) {
    TargetEntry entry(*it, false);
    ReadSelectedDeviceOnce(entry, printer);
  }
  ASSERT_EQ(errors.getBuffer(), "");

  // The first device of each type, with its plain and padded names and
  // its logical-view and physical-view keys (each key from empty lists).
  struct Row {
    std::string name;
    std::string padded;
    std::string logicalKey;
    std::string physicalKey;
  };
  std::map<std::string, Row> first;
  Core::DeviceFinder finder(GetTargetRoot());
  Core::DeviceFinder::DeviceList all;
  finder.Find(all, Core::DeviceFinder::kDepthFirst);
  for (const Handle& device : all) {
    const std::string type = device->GetValueFor("ATTR_NAME_TYPE");
    if (first.count(type) != 0) continue;
    ClearSortKeyLists();
    const std::string logicalKey = MakeDeviceSortKey(device, false);
    first[type] = {GetDeviceTypeText(device, 0), GetDeviceTypeText(device, 6), logicalKey,
                   MakeDeviceSortKey(device, true)};
  }
  ClearSortKeyLists();
  const std::string c400 = "Corvex C400i in Slot 2 ";
  const std::string cage = "CAGE-8SFF        at Port 1I, Box 1";  // the product id as the enclosure reports it
  const std::string enclosureSep = "Enclosure SEP (Vendor ID CORVEX, Model CX-ENC-12) 15873";
  const std::map<std::string, Row> expected = {
      {"ATTR_VALUE_TYPE_ARRAY_CONTROLLER",
       {"Corvex C400i in Slot 2", "Corvex C400i in Slot 2", c400 + "CVX4I0SHOWCS", c400 + "CVX4I0SHOWCS"}},
      {"ATTR_VALUE_TYPE_ARRAY", {"array A", "array 0000A", c400 + "array 0000A array 0000A ", c400 + "array 0000A array 0000A "}},
      {"ATTR_VALUE_TYPE_LOGICAL_DRIVE",
       {"logicaldrive 1", "logicaldrive 00001",
        c400 + "array 0000A array 0000A " + std::string(31, '0') + "logicaldrive 00001 ",
        c400 + "logicaldrive 00001 array 0000A " + std::string(31, '0') + "logicaldrive 00001 "}},
      {"ATTR_VALUE_TYPE_PHYSICAL_DRIVE",
       {"physicaldrive 1I:1:1", "physicaldrive 0001I:00001:00001",
        c400 + "array 0000A physicaldrive 0001I:00001:00001 ",
        c400 + "AAA " + cage + " physicaldrive 0001I:00001:00001 "}},
      {"ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", {cage, cage, c400 + cage + " " + cage + " ", c400 + cage + " " + cage + " "}},
      {"ATTR_VALUE_TYPE_SEP", {enclosureSep, enclosureSep, "z" + enclosureSep + " ", "z" + enclosureSep + " "}},
      {"ATTR_VALUE_TYPE_PORT",
       {"AC:3939730415,Port:0", "AC:3939730415,Port:0", c400 + "AC:3939730415,Port:0 AC:3939730415,Port:0 ",
        c400 + "AC:3939730415,Port:0 AC:3939730415,Port:0 "}},
      {"ATTR_VALUE_TYPE_HBA",
       {"HBA:0_10_0_1", "HBA:0_10_0_1", "MR:0 HBA:0_10_0_1 HBA:0_10_0_1 ", "MR:0 HBA:0_10_0_1 HBA:0_10_0_1 "}},
  };
  for (const auto& [type, row] : expected) {
    SCOPED_TRACE(type);
    ASSERT_EQ(first.count(type), 1u);
    EXPECT_EQ(first[type].name, row.name);
    EXPECT_EQ(first[type].padded, row.padded);
    EXPECT_EQ(first[type].logicalKey, row.logicalKey);
    EXPECT_EQ(first[type].physicalKey, row.physicalKey);
  }

  // The whole C400i in display order, logical view: the controller, then
  // array A (its logical drive, data drives, the spare), array B, the
  // unassigned drives; the enclosure processor last.
  std::vector<Handle> picked;
  for (const Handle& device : all) {
    const std::string type = device->GetValueFor("ATTR_NAME_TYPE");
    if (GetControllerOfDevice(device)->GetValueFor("ATTR_NAME_TYPE") != "ATTR_VALUE_TYPE_ARRAY_CONTROLLER") continue;
    if (type == "ATTR_VALUE_TYPE_ARRAY_CONTROLLER" || type == "ATTR_VALUE_TYPE_ARRAY" ||
        type == "ATTR_VALUE_TYPE_LOGICAL_DRIVE" || type == "ATTR_VALUE_TYPE_PHYSICAL_DRIVE" ||
        type == "ATTR_VALUE_TYPE_SEP") {
      picked.push_back(device);
    }
  }
  // Reversed, so that the order is the sort's own.
  Common::list<Handle> devices;
  for (auto it = picked.rbegin(); it != picked.rend(); ++it) devices.push_back(*it);
  SortDevicesForDisplay(devices, false);
  std::vector<std::string> order;
  for (const Handle& device : devices) order.push_back(GetDeviceTypeText(device, 0));
  EXPECT_EQ(order, (std::vector<std::string>{
                       "Corvex C400i in Slot 2", "array A", "logicaldrive 1", "physicaldrive 1I:1:1",
                       "physicaldrive 1I:1:2", "physicaldrive 1I:1:7", "array B", "logicaldrive 2", "logicaldrive 3",
                       "physicaldrive 1I:1:3", "physicaldrive 1I:1:4", "physicaldrive 1I:1:5", "physicaldrive 1I:1:6",
                       "physicaldrive 2E:1:1", "physicaldrive 2E:1:2", enclosureSep}))
      << ::testing::PrintToString(order);
  ClearSortKeyLists();
}

}  // namespace
