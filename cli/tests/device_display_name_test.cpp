/*
 * Checks the text that names a controller for the user, put together from its model name, slot,
 * blade bay, location path and mode. One test feeds attribute sets to a helper that builds a lone
 * controller and compares the whole name, so blanks and the order of the parts count too. The
 * other hangs drives and an adapter under a root and checks that a device below takes the name of
 * the controller or adapter above it, which needs the parent links to be in place before the
 * lookup.
 */
#include "cli/strings/device_display_name.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/tests/test_schema.h"

namespace {

typedef Common::shared_ptr<Core::Device> Handle;
typedef std::map<std::string, std::string> Attributes;

const char* const kController = "ATTR_VALUE_TYPE_ARRAY_CONTROLLER";

// The defaults go in first and the caller's attributes after them, so a case can replace the type
// or blank the marketing name. A case that gives no slot ends up without one, which is how the
// "Unknown Controller" row comes about.
Handle Controller(const Attributes& attributes) {
  Handle controller(new TestSchema::Controller("c"));
  controller->SetAttribute(Core::Attribute("ATTR_NAME_TYPE", kController));
  controller->SetAttribute(Core::Attribute("ATTR_NAME_CONTROLLER_NAME", "ATTR_VALUE_CONTROLLER_NAME_C400I"));
  controller->SetAttribute(Core::Attribute("ATTR_NAME_MARKETING_NAME", "ATTR_VALUE_CONTROLLER_NAME_C400I"));
  for (const auto& [name, value] : attributes) controller->SetAttribute(Core::Attribute(name, value));
  // A test controller carries its own slot attribute; drop it unless asked.
  if (!attributes.count("ATTR_NAME_SLOT")) controller->RemoveAttribute("ATTR_NAME_SLOT");
  return controller;
}

TEST(DeviceDisplayNameTest, ControllerPlaceLocationAndMode) {
  const Attributes kLocation = {{"ATTR_NAME_CABINET", "0"}, {"ATTR_NAME_CELL", "1"}, {"ATTR_NAME_IO_CABINET", "2"},
                                {"ATTR_NAME_IO_BAY", "3"},  {"ATTR_NAME_IO_CHASSIS", "4"}};
  const Attributes kDunmoor = {{"ATTR_NAME_HBA_MODE_SUPPORTED", "ATTR_VALUE_HBA_MODE_SUPPORTED_TRUE"},
                               {"ATTR_NAME_ADAPTER_TYPE", "ATTR_VALUE_ADAPTER_TYPE_DUNMOOR_HBA"}};
  // An insert into a std::map keeps a key that is already there, so on a clash the base wins over
  // the added set. The base comes by value and is handed back, which lets calls nest to add the
  // location and the adapter attributes to one row.
  auto with = [](Attributes base, const Attributes& more) {
    base.insert(more.begin(), more.end());
    return base;
  };
  struct Case {
    Attributes attributes;
    const char* name;
  };
  // A blade slot other than 0 adds the bay: slot 0 with blade slot 2 reads "Blade Bay 2 : Embedded
  // Slot", slot 1 reads "Blade Bay 2 : Slot 1". An unknown slot drops the bay. The location needs
  // its five parts, so the row without the chassis shows none, while a cabinet of 0 still counts
  // as present.
  const Case kCases[] = {
      {{{"ATTR_NAME_SLOT", "3"}}, "Corvex C400i in Slot 3"},
      {{{"ATTR_NAME_SLOT", "0"}, {"ATTR_NAME_BLADE_SLOT", "0"}}, "Corvex C400i in Slot 0 (Embedded)"},
      {{{"ATTR_NAME_SLOT", "0"}, {"ATTR_NAME_BLADE_SLOT", "2"}}, "Corvex C400i in Blade Bay 2 : Embedded Slot"},
      {{{"ATTR_NAME_SLOT", "1"}, {"ATTR_NAME_BLADE_SLOT", "2"}}, "Corvex C400i in Blade Bay 2 : Slot 1"},
      {{{"ATTR_NAME_SLOT", "ATTR_VALUE_SLOT_UNKNOWN"}, {"ATTR_NAME_BLADE_SLOT", "2"}},
       "Corvex C400i in Unknown Slot"},
      {with({{"ATTR_NAME_SLOT", "3"}}, kLocation), "Corvex C400i in Slot 3 (0,1,2,3,4)"},
      {with({{"ATTR_NAME_SLOT", "3"}, {"ATTR_NAME_CABINET", "0"}, {"ATTR_NAME_CELL", "1"},
             {"ATTR_NAME_IO_CABINET", "2"}, {"ATTR_NAME_IO_BAY", "3"}}, {}),
       "Corvex C400i in Slot 3"},
      {with(with({{"ATTR_NAME_SLOT", "3"}, {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_CORVEX"}},
                 kLocation), kDunmoor),
       "Corvex C400i in Slot 3 (0,1,2,3,4) (RAID Mode)"},
      // Only the CORVEX mode reads as RAID mode; any other text is unsupported.
      {with({{"ATTR_NAME_SLOT", "3"}, {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_RAID"}}, kDunmoor),
       "Corvex C400i in Slot 3 (Unsupported Mode)"},
      // HBA mode wins over everything else.
      {{{"ATTR_NAME_SLOT", "3"}, {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"}},
       "Corvex C400i in Slot 3 (HBA Mode)"},
      {with({{"ATTR_NAME_SLOT", "3"}}, kDunmoor), "Corvex C400i in Slot 3 (Unsupported Mode)"},
      {with({{"ATTR_NAME_SLOT", "3"}, {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_MIXED"}}, kDunmoor),
       "Corvex C400i in Slot 3"},
      // Without the support flag the mode is not shown.
      {{{"ATTR_NAME_SLOT", "3"}, {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_CORVEX"}},
       "Corvex C400i in Slot 3"},
      {{{"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"}}, "Unknown Controller (HBA Mode)"},
      {{{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER"}, {"ATTR_NAME_SLOT", "5"}},
       "Corvex C400i in Slot 5"},
      // A missing model name leaves the blank before "in".
      {{{"ATTR_NAME_SLOT", "3"}, {"ATTR_NAME_MARKETING_NAME", ""}}, " in Slot 3"},
  };
  for (const Case& c : kCases) {
    Handle controller = Controller(c.attributes);
    EXPECT_EQ(GetDeviceDisplayName(controller), c.name);
  }
}

TEST(DeviceDisplayNameTest, DevicesBelowAControllerAndAdapters) {
  Handle root(new TestSchema::Root());
  Handle controller =
      Controller({{"ATTR_NAME_SLOT", "3"}, {"ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA"}});
  Handle drive(new TestSchema::Drive("A"));
  ASSERT_TRUE(root->AddChild(controller));
  ASSERT_TRUE(controller->AddChild(drive));
  // The test gives the drive no naming attributes of its own, so the whole text, mode included,
  // comes from the controller found above it.
  EXPECT_EQ(GetDeviceDisplayName(drive), "Corvex C400i in Slot 3 (HBA Mode)");

  // A device with no controller above it is no controller itself.
  Handle orphan(new TestSchema::Drive("B"));
  ASSERT_TRUE(root->AddChild(orphan));
  EXPECT_EQ(GetDeviceDisplayName(orphan), "Unknown Controller");
  EXPECT_EQ(GetDeviceDisplayName(root), "Unknown Controller");

  Handle adapter(new TestSchema::Controller("h"));
  adapter->SetAttribute(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_HBA"));
  // An adapter without a marketing name, or with an empty one, has an empty name. A controller
  // differs: its slot is still shown after the blank model name.
  EXPECT_EQ(GetDeviceDisplayName(adapter), "");
  adapter->SetAttribute(Core::Attribute("ATTR_NAME_MARKETING_NAME", ""));
  EXPECT_EQ(GetDeviceDisplayName(adapter), "");
  adapter->SetAttribute(Core::Attribute("ATTR_NAME_MARKETING_NAME", "Fast SAS <0x>"));
  EXPECT_EQ(GetDeviceDisplayName(adapter), "Non Corvex Controller: Fast SAS <0x>");
  // The adapter was named above while it stood alone; it joins the tree now so that the walk up
  // from a drive behind it has a root to stop at.
  ASSERT_TRUE(root->AddChild(adapter));
  Handle behind(new TestSchema::Drive("C"));
  ASSERT_TRUE(adapter->AddChild(behind));
  // The walk up stops below the root, whose handle no parent holds: a
  // device behind an adapter is named by the adapter.
  EXPECT_EQ(GetDeviceDisplayName(behind), "Non Corvex Controller: Fast SAS <0x>");
}

}  // namespace
