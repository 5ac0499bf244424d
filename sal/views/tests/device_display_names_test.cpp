// Controller names and locations and array names: on the views-lab
// controllers as discovery leaves them, and on in-memory controllers for
// the slot forms no bundled controller has.

#include <gtest/gtest.h>

#include <string>

#include "core/device_association.h"
#include "sal/tests/sal_test_tree.h"
#include "sal/views/device_display_names.h"
#include "sal/views/tests/views_topology_fixture.h"

namespace {

using VLKSAL_PRIVATE::GetArrayDisplayName;
using VLKSAL_PRIVATE::GetControllerNameAndLocation;

// The four results of one call. embedded starts true and marketing starts with a marker text, so a
// test can tell a field the call wrote from one it left alone: a controller without a slot must
// come back with embedded false and marketing still "as passed".
struct Names {
  bool embedded = true;
  std::string location, name, marketing = "as passed";
};

// Passes the fields of a fresh Names as the call's output arguments, so no result carries text
// over from the controller asked before it.
Names NamesOf(const Common::shared_ptr<Core::Device>& controller) {
  Names out;
  GetControllerNameAndLocation(controller, out.embedded, out.location, out.name, out.marketing);
  return out;
}

class DeviceNamesLabTest : public ViewsTopologyTest {
 protected:
  DeviceNamesLabTest() : ViewsTopologyTest("views-lab.json") {}
};

TEST_F(DeviceNamesLabTest, SlottedAndEmbeddedControllers) {
  const Handle slot2 = Controller("2");
  const Handle slot0 = Controller("0");
  ASSERT_TRUE(slot2 && slot0);
  const std::string name2 = slot2->GetValueFor("ATTR_NAME_CONTROLLER_NAME");
  // A controller without a name attribute gets an empty display name instead of one built from its
  // slot, so the texts expected below hold only for a non-empty name.
  ASSERT_FALSE(name2.empty());
  Names n = NamesOf(slot2);
  EXPECT_EQ("STR_CONTROLLER_NAME_SLOT|" + name2 + "|2", n.name);
  EXPECT_EQ("STR_CONTROLLER_LOCATION_SLOT|2", n.location);
  EXPECT_EQ("STR_CONTROLLER_NAME_SLOT|" + slot2->GetValueFor("ATTR_NAME_MARKETING_NAME") + "|2", n.marketing);
  EXPECT_FALSE(n.embedded);

  n = NamesOf(slot0);
  EXPECT_EQ("STR_CONTROLLER_NAME_EMBEDDED_SLOT|" + slot0->GetValueFor("ATTR_NAME_CONTROLLER_NAME"), n.name);
  // Slot "0" is the embedded form: neither its name nor its location carries a slot number.
  EXPECT_EQ("STR_CONTROLLER_LOCATION_EMBEDDED", n.location);
  EXPECT_TRUE(n.embedded);
}

TEST_F(DeviceNamesLabTest, ArrayWithSpareAndPlainArray) {
  // A controller is read when it is selected, so the selection has to come before the search for
  // its arrays.
  SelectEveryController();
  const Handle slot2 = Controller("2");
  ASSERT_TRUE(slot2);
  const Handle arrayB = Find({{"ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_ARRAY"}, {"ATTR_NAME_ARRAY_LABEL", "B"}}, slot2);
  ASSERT_TRUE(arrayB);
  // The association is what chooses the form with a spare; a plain array B would give
  // STR_ARRAY_NAME|B|1. The trailing 1 counts logical drives, not spares.
  ASSERT_TRUE(arrayB->HasAssociation("ASSOCIATION_SPARE_DRIVE"));
  EXPECT_EQ("STR_ARRAY_NAME_WITH_SPARE|B|1", GetArrayDisplayName(arrayB));
}

// In-memory controllers: slot attributes of every form.
TEST(DeviceNames, SlotFormsOfInMemoryControllers) {
  struct Case {
    const char* slot;         // nullptr: no slot attribute
    const char* blade;        // nullptr: no blade slot attribute
    const char* name;         // nullptr: no controller name
    const char* marketing;    // nullptr: no marketing name
    const char* expectName;
    const char* expectMarketing;
    const char* expectLocation;
    bool embedded;
  };
  // Slots are told apart as text: "0" is embedded, "00" is an ordinary slot. Blade "0" counts as
  // no blade, a real blade number comes before the slot (blade 2, slot 4 gives |2|4), and an
  // unknown slot wins over blade "2". A missing marketing name leaves an empty argument, as in
  // "||3", while a missing slot or controller name stops the naming: the name is empty, the
  // marketing text untouched and the location unknown.
  const Case cases[] = {
      {"3", nullptr, "CX", nullptr, "STR_CONTROLLER_NAME_SLOT|CX|3", "STR_CONTROLLER_NAME_SLOT||3",
       "STR_CONTROLLER_LOCATION_SLOT|3", false},
      {"00", nullptr, "CX", "Corvex C9", "STR_CONTROLLER_NAME_SLOT|CX|00", "STR_CONTROLLER_NAME_SLOT|Corvex C9|00",
       "STR_CONTROLLER_LOCATION_SLOT|00", false},
      {"0", "0", "CX", "M", "STR_CONTROLLER_NAME_EMBEDDED_SLOT|CX", "STR_CONTROLLER_NAME_EMBEDDED_SLOT|M",
       "STR_CONTROLLER_LOCATION_EMBEDDED", true},
      {"0", "2", "CX", "M", "STR_CONTROLLER_NAME_BLADE_EMBEDDED_SLOT|CX|2", "STR_CONTROLLER_NAME_BLADE_EMBEDDED_SLOT|M|2",
       "STR_CONTROLLER_LOCATION_BLADE_EMBEDDED|2", true},
      {"4", "2", "CX", "M", "STR_CONTROLLER_NAME_BLADE_SLOT|CX|2|4", "STR_CONTROLLER_NAME_BLADE_SLOT|M|2|4",
       "STR_CONTROLLER_LOCATION_BLADE_SLOT|2|4", false},
      {"ATTR_VALUE_SLOT_UNKNOWN", "2", "CX", "M", "STR_CONTROLLER_NAME_UNKNOWN_SLOT|CX",
       "STR_CONTROLLER_NAME_UNKNOWN_SLOT|M", "STR_CONTROLLER_LOCATION_UNKNOWN", false},
      {"3", nullptr, nullptr, "M", "", "as passed", "STR_CONTROLLER_LOCATION_UNKNOWN", false},
      {nullptr, nullptr, "CX", "M", "", "as passed", "STR_CONTROLLER_LOCATION_UNKNOWN", false},
  };
  for (const Case& c : cases) {
    Common::shared_ptr<Core::Device> controller(new SalTest::Node("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "c"));
    // A null entry leaves the attribute off the controller altogether, which is a different form
    // from an attribute with an empty value.
    if (c.slot) controller->SetAttribute(Core::Attribute("ATTR_NAME_SLOT", c.slot));
    if (c.blade) controller->SetAttribute(Core::Attribute("ATTR_NAME_BLADE_SLOT", c.blade));
    if (c.name) controller->SetAttribute(Core::Attribute("ATTR_NAME_CONTROLLER_NAME", c.name));
    if (c.marketing) controller->SetAttribute(Core::Attribute("ATTR_NAME_MARKETING_NAME", c.marketing));
    const Names n = NamesOf(controller);
    // Labels a failure by slot and blade, such as "4/2". Two rows share "3/-"; the expected texts
    // tell them apart.
    const std::string which = std::string(c.slot ? c.slot : "-") + "/" + (c.blade ? c.blade : "-");
    EXPECT_EQ(c.expectName, n.name) << which;
    EXPECT_EQ(c.expectMarketing, n.marketing) << which;
    EXPECT_EQ(c.expectLocation, n.location) << which;
    EXPECT_EQ(c.embedded, n.embedded) << which;
  }
}

TEST(DeviceNames, ArrayNameByTypeSpareLabelAndDriveCount) {
  struct Case {
    const char* type;  // nullptr: no array type
    int spares;        // -1: no spare association, else the drives it holds
    const char* label;  // nullptr: no label
    int drives;
    const char* expected;
  };
  // The array type is looked at before the spare: the orphaned backup and the cache array each
  // hold a spare and still get the name of their type. A missing label gives an empty argument,
  // "||0", and the last number is the count of logical drives.
  const Case cases[] = {
      {"ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN", 1, "C", 1, "STR_SPLIT_MIRROR_SET_BACKUP_ARRAY_NAME|C|1"},
      {"ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP", -1, "D", 0, "STR_SPLIT_MIRROR_SET_BACKUP_ARRAY_NAME|D|0"},
      {"ATTR_VALUE_ARRAY_TYPE_CACHE", 1, "E", 1, "STR_CACHE_ARRAY_NAME|E|1"},
      {"ATTR_VALUE_ARRAY_TYPE_DATA", 1, "F", 0, "STR_ARRAY_NAME_WITH_SPARE|F|0"},
      // The association only has to exist.
      {"ATTR_VALUE_ARRAY_TYPE_DATA", 0, "G", 1, "STR_ARRAY_NAME_WITH_SPARE|G|1"},
      {nullptr, -1, "A", 2, "STR_ARRAY_NAME|A|2"},
      {nullptr, -1, nullptr, 0, "STR_ARRAY_NAME||0"},
  };
  // Numbers the rows so that keys differ between arrays: the sixth row makes array "a5" with
  // drives "l50" and "l51".
  int key = 0;
  for (const Case& c : cases) {
    Common::shared_ptr<Core::Device> array(new SalTest::Node("ATTR_VALUE_TYPE_ARRAY", "a" + std::to_string(key)));
    if (c.type) array->SetAttribute(Core::Attribute("ATTR_NAME_ARRAY_TYPE", c.type));
    if (c.label) array->SetAttribute(Core::Attribute("ATTR_NAME_ARRAY_LABEL", c.label));
    if (c.spares >= 0) {
      // An association is given to a device holding a drive; an empty one
      // is what remains when its last drive leaves it.
      Common::shared_ptr<Core::DeviceAssociation> spares(new Core::DeviceAssociation("ASSOCIATION_SPARE_DRIVE"));
      const Common::shared_ptr<Core::Device> spare(new SalTest::Node("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "s"));
      spares->AddDevice(spare);
      array->AddAssociation(spares);
      if (c.spares == 0) spares->RemoveDevice(spare);
      // Checks the setup through the array itself: for a row with 0 spares the association must
      // still be found there after its drive was removed, or the row would test an array without
      // one.
      ASSERT_EQ(static_cast<std::size_t>(c.spares), array->GetAssociation("ASSOCIATION_SPARE_DRIVE")->Size());
    }
    for (int i = 0; i < c.drives; ++i) {
      array->AddChild(Common::shared_ptr<Core::Device>(
          new SalTest::Node("ATTR_VALUE_TYPE_LOGICAL_DRIVE", "l" + std::to_string(key) + std::to_string(i))));
    }
    // A device of another type below the array is not counted.
    array->AddChild(Common::shared_ptr<Core::Device>(new SalTest::Node("ATTR_VALUE_TYPE_PARITY_GROUP", "g")));
    EXPECT_EQ(c.expected, GetArrayDisplayName(array)) << c.expected;
    ++key;
  }
}

}  // namespace
