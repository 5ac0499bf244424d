// Device references seen from the controllers of two-controllers.json:
// found below their own controller only, an empty one naming the
// controller itself.
#include <algorithm>
#include <vector>

#include "report/presenter/device_references.h"
#include "report/presenter/tests/topology_names_fixture.h"

namespace {

using topology_names::Handle;
using topology_names::TopologyReportNamesTest;

TEST_F(TopologyReportNamesTest, ReferencesResolveBelowTheirOwnController) {
  const Handle root = Load("two-controllers.json");
  Core::DeviceFinder::DeviceList controllers;
  Core::DeviceFinder finder(root);
  finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY_CONTROLLER"));
  finder.Find(controllers, Core::DeviceFinder::kDepthFirst);
  ASSERT_EQ(2u, controllers.size());
  const Handle first = *controllers.begin();
  const Handle second = *++controllers.begin();

  // A drive of the first controller, by its unique id.
  Core::DeviceFinder drives(first);
  drives.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_PHYSICAL_DRIVE"));
  const Handle drive = drives.FindFirst(Core::DeviceFinder::kDepthFirst);
  ASSERT_TRUE(drive);
  VLKSDL_PRIVATE::DeviceReference reference;
  reference["ATTR_NAME_UNIQUE_ID"] = Core::AttributeValue(drive->GetValueFor("ATTR_NAME_UNIQUE_ID"));
  ASSERT_NE("", reference["ATTR_NAME_UNIQUE_ID"].GetText());

  EXPECT_EQ(VLKSDL_PRIVATE::GetReportDeviceName(drive), VLKSDL_PRIVATE::GetReportDeviceNameById(reference, first));
  EXPECT_EQ(VLKSDL_PRIVATE::GetReportDeviceName(drive), VLKSDL_PRIVATE::GetReportDeviceNameById(reference, drive));
  EXPECT_NE("", VLKSDL_PRIVATE::GetReportDeviceName(drive));
  EXPECT_EQ("", VLKSDL_PRIVATE::GetReportDeviceNameById(reference, second));
  // An empty reference names the controller it is seen from.
  const VLKSDL_PRIVATE::DeviceReference none;
  EXPECT_EQ(VLKSDL_PRIVATE::GetReportDeviceName(first), VLKSDL_PRIVATE::GetReportDeviceNameById(none, drive));
  EXPECT_EQ(VLKSDL_PRIVATE::GetReportDeviceName(second), VLKSDL_PRIVATE::GetReportDeviceNameById(none, second));
  // Seen from the module root, matching the root itself gives nothing.
  EXPECT_EQ("", VLKSDL_PRIVATE::GetReportDeviceNameById(none, root));
  EXPECT_EQ("", VLKSDL_PRIVATE::GetReportDeviceNameById(reference, Handle()));

  // The controllers' entries in the report's list of controllers: the
  // C800e in slot 1, the C400i embedded.
  struct Entry {
    std::string name, text, key;
    bool embedded;
  };
  std::vector<std::string> entries;
  for (const Handle& controller : controllers) {
    Entry entry{"x", "x", "x", false};
    VLKSDL_PRIVATE::GetControllerReportName(controller, entry.embedded, entry.key, entry.text, entry.name);
    entries.push_back(entry.name + " | " + entry.text + " | " + entry.key + (entry.embedded ? " | embedded" : ""));
  }
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ((std::vector<std::string>{"Corvex C800e in Slot 1 | Slot 1 | 1",
                                      "Embedded Corvex C400i (Slot 0) | Embedded | 0 | embedded"}),
            entries);
  ExpectNothingSent();
}

}  // namespace
