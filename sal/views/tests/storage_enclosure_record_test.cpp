// Storage enclosure pages: on enclosures.json as discovery leaves it, the
// application layer started as the tool starts it; the label, location and
// path rules on in-memory enclosures.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/compound_list.h"
#include "common/map.h"
#include "common/pair.h"
#include "core/device_finder.h"
#include "sal/tests/sal_test_tree.h"
#include "sal/views/storage_enclosure_record.h"
#include "sal/views/tests/views_topology_fixture.h"
#include "sim/counters.h"

namespace {

using views_test::PageText;
using VLKSAL::DevicePropertySections;
using VLKSAL_PRIVATE::GetStorageEnclosureDetails;
typedef std::vector<std::pair<std::string, std::string> > Attributes;

class EnclosurePageTest : public ViewsTopologyTest {
 protected:
  EnclosurePageTest() : ViewsTopologyTest("enclosures.json") {}
};

TEST_F(EnclosurePageTest, InternalAndExternalEnclosuresAtEachLevel) {
  // Read before SelectEveryController, so the comparison at the end covers the selection and the
  // search as well as the building of the pages.
  const std::string original = ReadFile(TopologyPath());
  SelectEveryController();
  Core::DeviceFinder finder(Manager().GetRootDevice());
  finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE"));
  Core::DeviceFinder::DeviceList found;
  finder.Find(found, Core::DeviceFinder::kDepthFirst);
  // Reset after the selection and the search, so the count checked at the end holds only what
  // registering the enclosures and building their pages sent.
  m_port->GetCounters().Reset();
  std::string all;
  Handle external;
  for (auto it = found.begin(); it != found.end(); ++it) {
    // The pages are built from the handle the manager gives back for the unique id, not from the
    // finder's own, so the device has to be registered before GetDevice can find it.
    Manager().AddDevice((*it)->GetUniqueId(), *it);
    const Handle enclosure = Manager().GetDevice((*it)->GetUniqueId());
    // The levels step up here: -1 gives no section, 0 and 2 give the same single identity section,
    // and 3 adds the details that go into the golden text.
    EXPECT_EQ(0u, GetStorageEnclosureDetails(enclosure, -1).size());
    const DevicePropertySections header = GetStorageEnclosureDetails(enclosure, 0);
    ASSERT_EQ(1u, header.size());
    EXPECT_EQ(PageText(header), PageText(GetStorageEnclosureDetails(enclosure, 2)));
    const DevicePropertySections page = GetStorageEnclosureDetails(enclosure, 3);
    all += "==== " + enclosure->GetValueFor("ATTR_NAME_PORT") + "\n" + PageText(page);
    // Stays null when no enclosure has port 2E; the ASSERT_TRUE after the loop then ends the test
    // before the handle is used.
    if (enclosure->HasAttributeAndIs("ATTR_NAME_PORT", "2E")) external = enclosure;
  }
  CheckGolden("storage_enclosure_pages.txt", all);
  ASSERT_TRUE(external);
  const std::string page = PageText(GetStorageEnclosureDetails(external, 3));
  // The heading of the details section depends on where the enclosure is: the one on port 2E gets
  // the general heading, an internal one gets its location value as the heading, which is looked
  // for in the text of all the pages.
  EXPECT_NE(std::string::npos, page.find("[STR_STORAGE_ENCLOSURE_DETAILS]\n")) << page;
  EXPECT_NE(std::string::npos, page.find("LOCATION = STR_STORAGE_ENCLOSURE_PORT_BOX|2E|1\n")) << page;
  EXPECT_NE(std::string::npos, all.find("[ATTR_VALUE_LOCATION_INTERNAL]\n")) << all;
  EXPECT_EQ(0u, m_port->GetCounters().TotalCommands());
  EXPECT_EQ(original, ReadFile(TopologyPath()));
}

// Builds a device in memory, with no topology file and no device manager behind it. Attributes are
// set in list order, and one that is left out of the list is absent from the device, which is a
// different case from one given as an empty string.
Common::shared_ptr<Core::Device> Make(const std::string& type, const std::string& key, const Attributes& attributes) {
  Common::shared_ptr<Core::Device> device(new SalTest::Node(type, key));
  for (const auto& a : attributes) device->SetAttribute(Core::Attribute(a.first, a.second));
  return device;
}

TEST(EnclosureRecord, LabelIconAndLocationRules) {
  struct Case {
    Attributes attributes;
    const char* label;
    const char* location;
    // Only the ending of the icon name; the expected text below puts ICON_STORAGE_ENCLOSURE_
    // before it.
    const char* icon;
  };
  // The marketing name "Storage Enclosure" says nothing particular, so the product id X replaces
  // it, and without a product id the device type does. An internal enclosure with an empty serial
  // number and no port is labelled as a drive cage with the backplane icon, while the one with
  // serial S1, port 1I and box 2 keeps "Corvex D3". A location needs a port: 3E alone gives the
  // port form, box 2 alone gives an empty location.
  const Case cases[] = {
      {{{"ATTR_NAME_MARKETING_NAME", "Storage Enclosure"}, {"ATTR_NAME_PRODUCT_ID", "X"}}, "X", "", "EXTERNAL"},
      {{{"ATTR_NAME_MARKETING_NAME", "Storage Enclosure"}}, "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", "", "EXTERNAL"},
      {{{"ATTR_NAME_MARKETING_NAME", "Corvex D3"}, {"ATTR_NAME_LOCATION", "ATTR_VALUE_LOCATION_INTERNAL"},
        {"ATTR_NAME_SERIAL_NUMBER", ""}},
       "STR_INTERNAL_DRIVE_CAGE", "", "BACKPLANE"},
      {{{"ATTR_NAME_MARKETING_NAME", "Corvex D3"}, {"ATTR_NAME_LOCATION", "ATTR_VALUE_LOCATION_INTERNAL"},
        {"ATTR_NAME_SERIAL_NUMBER", "S1"}, {"ATTR_NAME_PORT", "1I"}, {"ATTR_NAME_BOX", "2"}},
       "Corvex D3", "STR_STORAGE_ENCLOSURE_PORT_BOX|1I|2", "EXTERNAL"},
      {{{"ATTR_NAME_PORT", "3E"}}, "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", "STR_STORAGE_ENCLOSURE_PORT|3E", "EXTERNAL"},
      {{{"ATTR_NAME_BOX", "2"}}, "ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", "", "EXTERNAL"},
  };
  for (const Case& c : cases) {
    const DevicePropertySections page =
        GetStorageEnclosureDetails(Make("ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", "e", c.attributes), 0);
    // At level 0 the page is just the L0 section, so its whole text can be compared. That also
    // fixes the order of the rows and shows that the LOCATION row is there even when its value is
    // empty.
    EXPECT_EQ(std::string("[L0]\nLABEL = ") + c.label + "\nLOCATION = " + c.location +
                  "\nICON = ICON_STORAGE_ENCLOSURE_" + c.icon + "\nDEVICE_TYPE = TypeStorageEnclosure\n",
              PageText(page));
  }
}

// Makes one entry of the multi-domain path list: an attribute value that holds a map from field
// name to value. A field not given is missing from the map, which is how the test below makes
// paths without a port, box or bay.
Core::AttributeValue Path(const Attributes& fields) {
  Common::map<std::string, Core::AttributeValue> record;
  for (const auto& f : fields) record.insert(Common::pair<std::string, Core::AttributeValue>(f.first, Core::AttributeValue(f.second)));
  return Core::AttributeValue::Of(record);
}

TEST(EnclosureRecord, BaysProcessorAndCablingPaths) {
  const Common::shared_ptr<Core::Device> enclosure =
      Make("ATTR_VALUE_TYPE_STORAGE_ENCLOSURE", "e",
           {{"ATTR_NAME_LOCATION", "ATTR_VALUE_LOCATION_INTERNAL"}, {"ATTR_NAME_SERIAL_NUMBER", "S1"},
            {"ATTR_NAME_PRODUCT_ID", "P"}, {"ATTR_NAME_SCSI_BUS", "0"}, {"ATTR_NAME_SCSI_ID", "7"}});
  const Common::shared_ptr<Core::Device> cage = Make("ATTR_VALUE_TYPE_DRIVE_CAGE", "c1", {{"ATTR_NAME_DRIVE_BAYS", "4"}});
  enclosure->AddChild(cage);
  // This cage hangs below c1, not below the enclosure, so the sum has to go down through nested
  // cages. Its count has a leading blank and a plus sign and still reads as 8: 4 + 8 = 12 bays.
  cage->AddChild(Make("ATTR_VALUE_TYPE_DRIVE_CAGE", "c2", {{"ATTR_NAME_DRIVE_BAYS", " +8"}}));
  // A cage without a bay count adds nothing to the sum and does not spoil it.
  enclosure->AddChild(Make("ATTR_VALUE_TYPE_DRIVE_CAGE", "c3", {}));
  enclosure->AddChild(Make("ATTR_VALUE_TYPE_SEP", "s1", {{"ATTR_NAME_SEP_VERSION", "1.30"}, {"ATTR_NAME_BPM_VERSION", "0.42"}}));
  // A second SEP: the expected page has the versions of s1 only, so 9.99 must not turn up.
  enclosure->AddChild(Make("ATTR_VALUE_TYPE_SEP", "s2", {{"ATTR_NAME_SEP_VERSION", "9.99"}}));
  Common::list<Core::AttributeValue> paths;
  // Marked active and without a port or bay, so it becomes the active path in the box form with an
  // empty last field, STR_BOX_BAY|1|.
  paths.push_back(Path({{"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_IS_PATH_ACTIVE", "ATTR_VALUE_IS_PATH_ACTIVE_TRUE"}}));
  // Not marked active, so it is listed as redundant. It is the one path with a status, and its
  // status row follows directly after its own row.
  paths.push_back(Path({{"ATTR_NAME_PORT", "2E"}, {"ATTR_NAME_BOX", "1"}, {"ATTR_NAME_BAY", "3"},
                        {"ATTR_NAME_MULTI_DOMAIN_STATUS", "ATTR_VALUE_MULTI_DOMAIN_STATUS_OK"}}));
  // With a port but no bay the text takes the NOBAY form and ends after the box, 3E|2.
  paths.push_back(Path({{"ATTR_NAME_PORT", "3E"}, {"ATTR_NAME_BOX", "2"}}));
  paths.push_back(Path({{"ATTR_NAME_PORT", "4E"}}));  // no box: nothing
  // A plain string where a map is expected; it gives no row and does not stop the page.
  paths.push_back(Core::AttributeValue("junk"));
  enclosure->SetAttribute(Core::Attribute("ATTR_NAME_MULTI_DOMAIN_PATHS", Core::AttributeValue::Of(paths)));
  // The SCSI bus is shown one higher than it is stored, 0 as 1, while the SCSI id 7 is shown
  // unchanged. The path rows keep the order of the list. With serial number S1 the icon is the
  // external one, although the section heading says internal.
  EXPECT_EQ(
      "[L0]\nLABEL = P\nLOCATION = \nICON = ICON_STORAGE_ENCLOSURE_EXTERNAL\nDEVICE_TYPE = TypeStorageEnclosure\n"
      "[ATTR_VALUE_LOCATION_INTERNAL]\n"
      "ATTR_NAME_PRODUCT_ID = P\n"
      "ATTR_NAME_SERIAL_NUMBER = S1\n"
      "ATTR_NAME_DRIVE_BAYS = 12\n"
      "[STR_SUBCOMPONENT_FIRMWARE_REVISION_LEVELS]\n"
      "ATTR_NAME_SEP_VERSION = 1.30\n"
      "ATTR_NAME_BPM_VERSION = 0.42\n"
      "[ATTR_NAME_LOCATION]\n"
      "ATTR_NAME_SCSI_BUS = 1\n"
      "ATTR_NAME_SCSI_ID = 7\n"
      "GUI_NAME_ACTIVE_PATH = STR_BOX_BAY|1|\n"
      "GUI_NAME_REDUNDANT_PATH = STR_PORT_BOX_BAY|2E|1|3\n"
      "GUI_NAME_PATH_STATUS = ATTR_VALUE_MULTI_DOMAIN_STATUS_OK\n"
      "GUI_NAME_REDUNDANT_PATH = STR_PORT_BOX_NOBAY|3E|2\n",
      PageText(GetStorageEnclosureDetails(enclosure, 3)));
  // An enclosure that counts its own bays is not summed from its cages; an
  // empty serial number is not shown.
  enclosure->SetAttribute(Core::Attribute("ATTR_NAME_DRIVE_BAYS", "24"));
  // The attribute is still present, now with an empty value in place of S1, so this tests the
  // empty value and not a missing attribute.
  enclosure->SetAttribute(Core::Attribute("ATTR_NAME_SERIAL_NUMBER", ""));
  const std::string page = PageText(GetStorageEnclosureDetails(enclosure, 3));
  // The row is gone altogether: neither the cages' sum of 12 nor the enclosure's own 24 is shown.
  EXPECT_EQ(std::string::npos, page.find("ATTR_NAME_DRIVE_BAYS")) << page;
  EXPECT_EQ(std::string::npos, page.find("ATTR_NAME_SERIAL_NUMBER")) << page;
}

}  // namespace
