// Enclosure processor, expander and phy discovery on the simulated
// controller: each device goes where its box index says, its identify data
// becomes its attributes, the first identify that fails ends the walk, the
// filters keep the operations to the devices they serve, and the phys of a
// device follow its identify data's tables.

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "command/tests/sim_topology_fixture.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_expander.h"
#include "core/attributes/storagemod_phy.h"
#include "core/attributes/storagemod_sep.h"
#include "core/attributes/storagemod_storage_enclosure.h"
#include "core/mod_root.h"
#include "operations/discovery/discover_array_controller.h"
#include "operations/discovery/discover_expander.h"
#include "operations/discovery/discover_phy.h"
#include "operations/discovery/discover_sep.h"
#include "operations/discovery/discover_storage_enclosure.h"
#include "schema/expander.h"
#include "schema/phy.h"
#include "schema/sep.h"
#include "schema/storage_enclosure.h"

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace SE = Interface::StorageMod::StorageEnclosure;
namespace SepNames = Interface::StorageMod::SEP;
namespace ExpanderNames = Interface::StorageMod::Expander;
namespace PhyNames = Interface::StorageMod::Phy;
using DevicePtr = Common::shared_ptr<Core::Device>;
using OperationPtr = Common::shared_ptr<Core::DeviceOperation>;

// name -> expected text; "-" for an attribute that must be absent.
typedef std::map<std::string, std::string> Expected;

// Checks just the names listed, so other attributes on the device go unnoticed. The EXPECT macros
// do not return, so one call reports each mismatch in the table instead of stopping at the first.
// Since "-" is taken as the marker for absence, a real value of "-" cannot be expected through
// this helper.
void ExpectAttributes(Core::Device& device, const Expected& expected) {
  for (const auto& [name, value] : expected) {
    // Absence is asked through HasAttribute rather than by comparing texts, so an attribute that
    // exists with an unwanted value fails here and its value is printed.
    if (value == "-") {
      EXPECT_FALSE(device.HasAttribute(name)) << name << " = " << device.GetValueFor(name);
    } else {
      EXPECT_EQ(value, device.GetValueFor(name)) << name;
    }
  }
}

// Collects the direct children of one type, in child-list order; grandchildren are not searched,
// which lets a test tell a device on the controller from one inside an enclosure. The pointers are
// raw and own nothing: they hold only as long as the tree keeps those nodes. The vector is a
// snapshot, so call again after another discovery.
template <typename T>
std::vector<T*> ChildrenOf(const DevicePtr& parent) {
  std::vector<T*> out;
  for (auto it = parent->ChildrenBegin(); it != parent->ChildrenEnd(); ++it) {
    if (auto* child = dynamic_cast<T*>(it->get())) out.push_back(child);
  }
  return out;
}

// Unlike ChildrenOf, this hands back the shared handle itself, ready to pass to Run. With no child
// of the type it returns an empty handle, which is why callers assert on the result before using
// it.
template <typename T>
DevicePtr FirstChild(const DevicePtr& parent) {
  for (auto it = parent->ChildrenBegin(); it != parent->ChildrenEnd(); ++it) {
    if (dynamic_cast<T*>(it->get()) != nullptr) return *it;
  }
  return DevicePtr();
}

// Describes one enclosure for the topology JSON. The serial number is derived from the box number,
// so box 2 becomes "CHASSIS2" and enclosures with different boxes stay distinguishable. Tests that
// need another model overwrite "product" on the returned object.
nlohmann::json Box(const std::string& port, int box, const nlohmann::json& sep) {
  nlohmann::json enclosure = {{"port", port}, {"box", box}, {"bays", 8}, {"vendor", "CORVEX"},
                              {"product", "CVX E1200 SAS"}, {"serialNumber", "CHASSIS" + std::to_string(box)}};
  // A null sep leaves the key out, whereas an empty object still writes it. Tests that want a
  // processor with no special settings therefore pass json::object() and not null.
  if (!sep.is_null()) enclosure["sep"] = sep;
  return enclosure;
}

// Shared fixture: a test describes its hardware as JSON, Controller loads it and builds the device
// tree, and Run performs the discovery steps one at a time. Order matters, because a step attaches
// children to the node it runs on: enclosures must be discovered before anything can be run on
// them.
class AttachedDeviceDiscoveryTest : public qmvlk_test::SimTopologyTest {
 protected:
  // The bundled single controller with the given enclosures and expanders;
  // the controller reports long connector names and multiple paths.
  DevicePtr Controller(const nlohmann::json& enclosures, const nlohmann::json& expanders = nlohmann::json::array(),
                       bool longNames = true, bool multiPath = true) {
    // Starts from the bundled file and replaces just the two lists, so everything else about the
    // controller stays the same from case to case.
    nlohmann::json topology = nlohmann::json::parse(std::ifstream(Bundled("single-controller.json")));
    topology["controllers"][0]["enclosures"] = enclosures;
    topology["controllers"][0]["expanders"] = expanders;
    // The simulated topology has to be in place before the discovery below queries it.
    LoadText(topology.dump());
    // A new root for each call means nothing discovered for an earlier topology carries over, so
    // loops over cases can call Controller repeatedly.
    m_root = (new Schema::ModRoot())->GetSelf();
    m_root->Perform(OperationPtr(new Operations::DiscoverArrayController()));
    EXPECT_NE(m_root->ChildrenBegin(), m_root->ChildrenEnd());
    DevicePtr controller = *m_root->ChildrenBegin();
    // Both capabilities are set by hand after controller discovery, so the arguments decide them
    // and not the bundled file. They must be in place before the processor discovery, whose
    // connector name and active path depend on them.
    controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED,
                                             longNames ? "ATTR_VALUE_LONG_CONNECTOR_NAMES_SUPPORTED_TRUE"
                                                       : "ATTR_VALUE_LONG_CONNECTOR_NAMES_SUPPORTED_FALSE"));
    controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_MULTI_PATH_SUPPORTED,
                                             multiPath ? AC::ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE
                                                       : AC::ATTR_VALUE_MULTI_PATH_SUPPORTED_FALSE));
    return controller;
  }

  // Wraps the raw operation in a shared pointer, which takes ownership. Pass a freshly allocated
  // operation and do not use it afterwards; an operation on the stack must not come through here.
  static Core::OperationReturn Run(const DevicePtr& device, Core::DeviceOperation* operation) {
    return device->Perform(OperationPtr(operation));
  }

  // Keeps the root alive while a test works with the controller below it, and serves the filter
  // test as a device that is neither controller nor enclosure.
  DevicePtr m_root;
};

TEST_F(AttachedDeviceDiscoveryTest, DevicesGoWhereTheirBoxIndexSays) {
  // Enclosure processors of boxes 0 and 1; an expander inside box 1 and
  // one outside any enclosure.
  const nlohmann::json expanders = {
      {{"number", 15616}, {"port", "1I"}, {"box", 1}, {"enclosure", 1}, {"product", "CVX X6000 SASX"}},
      {{"number", 15617}, {"port", "2I"}, {"product", "CVX X6100 SASX"}}};
  // Expander 15616 says port "1I" and box 1, which match the first enclosure, but its "enclosure"
  // value is 1, the zero-based index of the second. It must end up in the second, which shows that
  // the index decides and not the connector or box number.
  DevicePtr controller =
      Controller(nlohmann::json::array({Box("1I", 1, nlohmann::json::object()), Box("2I", 2, nlohmann::json::object())}),
                 expanders);
  // The enclosure nodes come first; the loop below needs them to run the other two operations on.
  ASSERT_TRUE(Run(controller, new Operations::DiscoverStorageEnclosure()).IsSuccess());
  ASSERT_TRUE(Run(controller, new Operations::DiscoverSEP()).IsSuccess());
  ASSERT_TRUE(Run(controller, new Operations::DiscoverExpander()).IsSuccess());
  // Run on the controller, the processor discovery succeeds yet attaches nothing, because both
  // processors belong to enclosures. The expander without an enclosure is the one device that
  // stays here.
  EXPECT_TRUE(ChildrenOf<Schema::SEP>(controller).empty());
  std::vector<Schema::Expander*> onController = ChildrenOf<Schema::Expander>(controller);
  ASSERT_EQ(1u, onController.size());
  EXPECT_EQ("15617", onController[0]->GetValueFor(ExpanderNames::ATTR_NAME_DEVICE_NUMBER));

  std::vector<Schema::StorageEnclosure*> enclosures = ChildrenOf<Schema::StorageEnclosure>(controller);
  ASSERT_EQ(2u, enclosures.size());
  for (std::size_t k = 0; k < enclosures.size(); ++k) {
    SCOPED_TRACE(k);
    DevicePtr enclosure = enclosures[k]->GetSelf();
    ASSERT_TRUE(Run(enclosure, new Operations::DiscoverSEP()).IsSuccess());
    ASSERT_TRUE(Run(enclosure, new Operations::DiscoverExpander()).IsSuccess());
    std::vector<Schema::SEP*> seps = ChildrenOf<Schema::SEP>(enclosure);
    ASSERT_EQ(1u, seps.size());
    // Device numbers follow the enclosure order: 0x3E00 is 15872, so the processor of enclosure 0
    // is 15872 and that of enclosure 1 is 15873.
    EXPECT_EQ(std::to_string(0x3E00 + k), seps[0]->GetValueFor(SepNames::ATTR_NAME_DEVICE_NUMBER));
    // Expander 15616 belongs to index 1, so enclosure 0 must have none.
    EXPECT_EQ(k == 1 ? 1u : 0u, ChildrenOf<Schema::Expander>(enclosure).size());
  }
  // A second run merges into the same nodes.
  ASSERT_TRUE(Run(controller, new Operations::DiscoverExpander()).IsSuccess());
  EXPECT_EQ(1u, ChildrenOf<Schema::Expander>(controller).size());
}

TEST_F(AttachedDeviceDiscoveryTest, AProcessorOutsideEveryEnclosureStaysOnTheController) {
  // Box index 255 in the first processor's identify data stands for no enclosure, even though the
  // processor is described under box 1. The second keeps its default index and acts as the
  // control.
  DevicePtr controller = Controller(nlohmann::json::array(
      {Box("1I", 1, {{"identify", {{"boxIndex", 255}}}}), Box("2I", 2, nlohmann::json::object())}));
  ASSERT_TRUE(Run(controller, new Operations::DiscoverStorageEnclosure()).IsSuccess());
  ASSERT_TRUE(Run(controller, new Operations::DiscoverSEP()).IsSuccess());
  std::vector<Schema::SEP*> onController = ChildrenOf<Schema::SEP>(controller);
  ASSERT_EQ(1u, onController.size());
  // 15872 is 0x3E00, the first processor, so it is the overridden one that moved and not its
  // neighbour.
  EXPECT_EQ("15872", onController[0]->GetValueFor(SepNames::ATTR_NAME_DEVICE_NUMBER));
  std::vector<Schema::StorageEnclosure*> enclosures = ChildrenOf<Schema::StorageEnclosure>(controller);
  ASSERT_EQ(2u, enclosures.size());
  for (std::size_t k = 0; k < enclosures.size(); ++k) {
    DevicePtr enclosure = enclosures[k]->GetSelf();
    ASSERT_TRUE(Run(enclosure, new Operations::DiscoverSEP()).IsSuccess());
    // The first enclosure still exists but finds no processor of its own, and its discovery
    // succeeds all the same. The second finds exactly one.
    EXPECT_EQ(k == 0 ? 0u : 1u, ChildrenOf<Schema::SEP>(enclosure).size()) << k;
  }
}

TEST_F(AttachedDeviceDiscoveryTest, SepIdentityConnectorAndActivePath) {
  // Port and box come last and have defaults, so a row names them only when it tests them. Rows
  // are filled by position, so a new field placed in the middle would shift the values of the
  // existing rows.
  struct Case {
    const char* what;
    nlohmann::json identify;
    bool longNames;
    bool multiPath;
    Expected expected;
    const char* port = "1I";  // the enclosure's connector and box number
    int box = 1;
  };
  const Case cases[] = {
      {"unknown connector", nlohmann::json::object(), false, true,
       {{SepNames::ATTR_NAME_PORT, SepNames::ATTR_VALUE_PORT_UNKNOWN}}, "??"},
      {"no connector name at all", nlohmann::json::object(), true, true, {{SepNames::ATTR_NAME_PORT, "-"}}, ""},
      {"box 0 is no box", nlohmann::json::object(), true, true, {{SepNames::ATTR_NAME_BOX, "-"}}, "1I", 0},
      {"box 255 is no box", nlohmann::json::object(), true, true, {{SepNames::ATTR_NAME_BOX, "-"}}, "1I", 255},
      {"long name used, trimmed", {{"longConnectorName", "  Port 1 Left  "}}, true, true,
       {{SepNames::ATTR_NAME_PORT, "Port 1 Left"}, {SepNames::ATTR_NAME_BOX, "1"},
        {SepNames::ATTR_NAME_VENDOR_ID, "CORVEX  "}, {SepNames::ATTR_NAME_PRODUCT_ID, "CVX E1200 SAS   "},
        {SepNames::ATTR_NAME_MARKETING_NAME, "Corvex E1200 Enclosure Processor"},
        {SepNames::ATTR_NAME_ACTIVE_PATH_PORT, "-"}}},
      {"blank long name falls back to the short one", {{"longConnectorName", "    "}}, true, true,
       {{SepNames::ATTR_NAME_PORT, "1I"}}},
      {"long names not supported", {{"longConnectorName", "Port 1"}}, false, true,
       {{SepNames::ATTR_NAME_PORT, "1I"}}},
      {"64 characters", {{"longConnectorName", std::string(64, 'L')}}, true, true,
       {{SepNames::ATTR_NAME_PORT, std::string(64, 'L')}}},
      {"control characters replaced", {{"longConnectorName", "A\x1b[2JB"}}, true, true,
       {{SepNames::ATTR_NAME_PORT, "A?[2JB"}}},
      {"world-wide id", {{"wwid", "0123456789ABCDEF"}}, true, true,
       {{SepNames::ATTR_NAME_WWID, "0123456789ABCDEF"}}},
      {"active path 1 present", {{"pathsPresent", 0x03}, {"activePath", 1}, {"pathPorts", {"1I", "2I"}},
                                 {"pathBoxes", {1, 2}}}, true, true,
       {{SepNames::ATTR_NAME_ACTIVE_PATH_PORT, "2I"}, {SepNames::ATTR_NAME_ACTIVE_PATH_BOX, "2"}}},
      {"active path 1 absent", {{"pathsPresent", 0x01}, {"activePath", 1}, {"pathPorts", {"1I", "2I"}}}, true, true,
       {{SepNames::ATTR_NAME_ACTIVE_PATH_PORT, "-"}, {SepNames::ATTR_NAME_ACTIVE_PATH_BOX, "-"}}},
      {"active path beyond the eight", {{"pathsPresent", 0xFF}, {"activePath", 9}}, true, true,
       {{SepNames::ATTR_NAME_ACTIVE_PATH_PORT, "-"}}},
      {"multiple paths not supported", {{"pathsPresent", 0x03}, {"activePath", 1}, {"pathPorts", {"1I", "2I"}}},
       true, false, {{SepNames::ATTR_NAME_ACTIVE_PATH_PORT, "-"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new tree per row, so attributes from one row cannot satisfy the next. The array is spelled
    // out because a braced list around a single JSON value may be read as that value itself.
    DevicePtr controller = Controller(nlohmann::json::array({Box(c.port, c.box, {{"identify", c.identify}})}),
                                      nlohmann::json::array(), c.longNames, c.multiPath);
    ASSERT_TRUE(Run(controller, new Operations::DiscoverStorageEnclosure()).IsSuccess());
    DevicePtr enclosure = FirstChild<Schema::StorageEnclosure>(controller);
    // A fatal assert ends the whole test, not just this row, since the lines below dereference the
    // handle.
    ASSERT_TRUE(enclosure);
    ASSERT_TRUE(Run(enclosure, new Operations::DiscoverSEP()).IsSuccess());
    DevicePtr sep = FirstChild<Schema::SEP>(enclosure);
    ASSERT_TRUE(sep);
    ExpectAttributes(*sep, c.expected);
  }
}

TEST_F(AttachedDeviceDiscoveryTest, ExpanderIdentityComesFromItsOwnFields) {
  struct Case {
    const char* what;
    nlohmann::json expander;
    Expected expected;
  };
  // Product text keeps its padding to 16 characters: "CVX X6000 SASX" has 14, so two blanks
  // follow. In the active path row 0x04 sets bit 2, so path 2 is present and entry 2 of the lists
  // gives "3E" and box 7. The world-wide id is given in lower case and must come out in upper
  // case.
  const Case cases[] = {
      {"product from the serial-number field, untrimmed",
       {{"port", "1I"}, {"box", 3}, {"product", "CVX X6000 SASX"}, {"revision", "2.10"}, {"vendor", "CORVEX"}},
       {{ExpanderNames::ATTR_NAME_PORT, "1I"}, {"ATTR_NAME_BOX", "3"}, {"ATTR_NAME_VENDOR_ID", "CORVEX  "},
        {"ATTR_NAME_PRODUCT_ID", "CVX X6000 SASX  "}, {ExpanderNames::ATTR_NAME_FIRMWARE_REVISION, "2.10"}}},
      {"unknown port", {{"port", "??"}}, {{ExpanderNames::ATTR_NAME_PORT, ExpanderNames::ATTR_VALUE_PORT_UNKNOWN},
                                          {"ATTR_NAME_BOX", "-"}}},
      {"box 0 is no box", {{"port", "1I"}, {"box", 0}}, {{"ATTR_NAME_BOX", "-"}}},
      {"active path 2", {{"identify", {{"pathsPresent", 0x04}, {"activePath", 2},
                                       {"pathPorts", {"1I", "2I", "3E"}}, {"pathBoxes", {1, 2, 7}}}}},
       {{ExpanderNames::ATTR_NAME_ACTIVE_PATH_PORT, "3E"}, {ExpanderNames::ATTR_NAME_ACTIVE_PATH_BOX, "7"}}},
      {"world-wide id", {{"identify", {{"wwid", "0123456789abcdef"}}}},
       {{ExpanderNames::ATTR_NAME_WWID, "0123456789ABCDEF"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The table is const, so the row is copied before the device number common to all rows is
    // added.
    nlohmann::json expander = c.expander;
    expander["number"] = 15616;
    // With no enclosures in the topology, the expander is looked for directly under the
    // controller.
    DevicePtr controller = Controller(nlohmann::json::array(), nlohmann::json::array({expander}));
    ASSERT_TRUE(Run(controller, new Operations::DiscoverExpander()).IsSuccess());
    DevicePtr found = FirstChild<Schema::Expander>(controller);
    ASSERT_TRUE(found);
    ExpectAttributes(*found, c.expected);
  }
}

TEST_F(AttachedDeviceDiscoveryTest, FirstFailedIdentifyEndsTheWalk) {
  const nlohmann::json expanders = {{{"number", 15616}, {"port", "1I"}},
                                    {{"number", 15617}, {"port", "2I"}, {"dead", true}},
                                    {{"number", 15618}, {"port", "3I"}}};
  DevicePtr controller = Controller(nlohmann::json::array(), expanders);
  // Expander 15617 does not answer, so the operation as a whole reports failure.
  EXPECT_FALSE(Run(controller, new Operations::DiscoverExpander()).IsSuccess());
  std::vector<Schema::Expander*> found = ChildrenOf<Schema::Expander>(controller);
  // What was found before the failure stays attached: 15616 is there, while 15618 is missing
  // although it would have answered, because the walk never got to it.
  ASSERT_EQ(1u, found.size());
  EXPECT_EQ("1I", found[0]->GetValueFor(ExpanderNames::ATTR_NAME_PORT));

  // A processor that does not answer fails the enclosure's discovery.
  controller = Controller(nlohmann::json::array({Box("1I", 1, {{"dead", true}})}));
  // Enclosure discovery succeeds even with a dead processor; the failure shows up only when the
  // processor itself is identified. From here on the pointers in found refer to the earlier tree
  // and must not be used.
  ASSERT_TRUE(Run(controller, new Operations::DiscoverStorageEnclosure()).IsSuccess());
  DevicePtr enclosure = FirstChild<Schema::StorageEnclosure>(controller);
  ASSERT_TRUE(enclosure);
  EXPECT_FALSE(Run(enclosure, new Operations::DiscoverSEP()).IsSuccess());
  EXPECT_TRUE(ChildrenOf<Schema::SEP>(enclosure).empty());
}

TEST_F(AttachedDeviceDiscoveryTest, FiltersKeepToControllersAndIndexedEnclosures) {
  DevicePtr controller = Controller(nlohmann::json::array({Box("1I", 1, nlohmann::json::object())}));
  ASSERT_TRUE(Run(controller, new Operations::DiscoverStorageEnclosure()).IsSuccess());
  DevicePtr enclosure = FirstChild<Schema::StorageEnclosure>(controller);
  ASSERT_TRUE(enclosure);
  // These two are never performed, only asked for their filters, so they can live on the stack
  // instead of going through Run.
  Operations::DiscoverSEP sep;
  Operations::DiscoverExpander expander;
  EXPECT_TRUE(sep.pFilter()->Apply(controller).IsAvailable());
  EXPECT_TRUE(expander.pFilter()->Apply(controller).IsAvailable());
  EXPECT_TRUE(sep.pFilter()->Apply(enclosure).IsAvailable());
  EXPECT_TRUE(expander.pFilter()->Apply(enclosure).IsAvailable());
  EXPECT_FALSE(sep.pFilter()->Apply(m_root).IsAvailable());
  // The box index is what ties devices to an enclosure, so without it neither operation may be
  // offered there. The same enclosure was accepted just above, so the missing attribute alone
  // makes the difference.
  enclosure->RemoveAttribute(SE::ATTR_NAME_BOX_INDEX);
  EXPECT_FALSE(sep.pFilter()->Apply(enclosure).IsAvailable());
  EXPECT_FALSE(expander.pFilter()->Apply(enclosure).IsAvailable());
}

TEST_F(AttachedDeviceDiscoveryTest, SepVersionsAndMarketingNames) {
  // The older model lists its versions in the vendor buffer; a product id
  // the tables do not know reads no versions and is called "SEP".
  nlohmann::json older = Box("1I", 1, {{"versions", {{{"type", 0}, {"version", "1.20"}}, {{"type", 6}, {"version", "0.99"}}}}});
  // Carries the same type 0 version as the older model, so its missing version can only be due to
  // the unknown product id and not to a lack of data.
  nlohmann::json unknown = Box("2I", 2, {{"versions", {{{"type", 0}, {"version", "1.20"}}}}});
  unknown["product"] = "CVX Q9999 SAS";
  // The newer model reads its own version from the configuration page; a
  // refused configuration page leaves every version out.
  nlohmann::json newer = Box("3I", 3, {{"revision", "0204"}});
  newer["product"] = "CVX E3300 12G";
  // Shares the product of the newer model. The marketing name must therefore still be found, which
  // shows that it depends on the product id and not on the configuration page.
  nlohmann::json refused = Box("4I", 4, {{"refused", {1}}});
  refused["product"] = "CVX E3300 12G";
  DevicePtr controller = Controller(nlohmann::json::array({older, unknown, newer, refused}));
  ASSERT_TRUE(Run(controller, new Operations::DiscoverStorageEnclosure()).IsSuccess());
  std::vector<Schema::StorageEnclosure*> enclosures = ChildrenOf<Schema::StorageEnclosure>(controller);
  ASSERT_EQ(4u, enclosures.size());
  // Entry k belongs to enclosure k, so this order must match the array given to Controller. For
  // the older model the type 0 entry appears as the processor's version and the type 6 entry as
  // the power supply's; the BPM version, for which nothing was listed, stays absent.
  const Expected expected[] = {
      {{SepNames::ATTR_NAME_SEP_VERSION, "(1) 1.20"}, {SepNames::ATTR_NAME_POWER_SUPPLY_VERSION, "(1) 0.99"},
       {SepNames::ATTR_NAME_BPM_VERSION, "-"}, {SepNames::ATTR_NAME_MARKETING_NAME, "Corvex E1200 Enclosure Processor"}},
      {{SepNames::ATTR_NAME_SEP_VERSION, "-"}, {SepNames::ATTR_NAME_MARKETING_NAME, "SEP"}},
      {{SepNames::ATTR_NAME_SEP_VERSION, "(1) 0204"},
       {SepNames::ATTR_NAME_MARKETING_NAME, "Corvex E3300 Enclosure Processor"}},
      {{SepNames::ATTR_NAME_SEP_VERSION, "-"}, {SepNames::ATTR_NAME_DRIVE_BAY_VERSION, "-"},
       {SepNames::ATTR_NAME_MARKETING_NAME, "Corvex E3300 Enclosure Processor"}},
  };
  for (std::size_t k = 0; k < enclosures.size(); ++k) {
    SCOPED_TRACE(k);
    DevicePtr enclosure = enclosures[k]->GetSelf();
    ASSERT_TRUE(Run(enclosure, new Operations::DiscoverSEP()).IsSuccess());
    DevicePtr sep = FirstChild<Schema::SEP>(enclosure);
    ASSERT_TRUE(sep);
    ExpectAttributes(*sep, expected[k]);
  }
}

TEST_F(AttachedDeviceDiscoveryTest, PhysFollowTheIdentifyTables) {
  // The null in the middle holds a place: it makes phy 1 one with nothing attached and keeps the
  // last entry at position 2.
  const nlohmann::json phys = {{{"type", 2}, {"index", 5}, {"rate", 11}, {"maxRate", 11}},
                               nullptr,
                               {{"type", 0}, {"index", 0}, {"rate", 12}, {"maxRate", 0}}};
  // The second expander gives a bare count of 300, larger than the identify tables, to test the
  // upper limit.
  const nlohmann::json expanders = {{{"number", 15616}, {"port", "1I"}, {"identify", {{"phys", phys}}}},
                                    {{"number", 15617}, {"port", "2I"}, {"identify", {{"phyCount", 300}}}}};
  DevicePtr controller = Controller(nlohmann::json::array(), expanders);
  ASSERT_TRUE(Run(controller, new Operations::DiscoverExpander()).IsSuccess());
  std::vector<Schema::Expander*> found = ChildrenOf<Schema::Expander>(controller);
  ASSERT_EQ(2u, found.size());

  DevicePtr first = found[0]->GetSelf();
  ASSERT_TRUE(Run(first, new Operations::DiscoverPhy()).IsSuccess());
  std::vector<Schema::Phy*> list = ChildrenOf<Schema::Phy>(first);
  // The empty entry gets a node too, so three entries give three phys.
  ASSERT_EQ(3u, list.size());
  // Type 2 and index 5 are passed through as numbers, while rate code 11 is translated to 12.0
  // Gbps for both the negotiated and the maximum rate.
  ExpectAttributes(*list[0], {{PhyNames::ATTR_NAME_PHY_NUMBER, "0"},
                              {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_OK"},
                              {PhyNames::ATTR_NAME_NEGOTIATED_LINK_RATE, PhyNames::ATTR_VALUE_NEGOTIATED_LINK_RATE_12_0_GBPS},
                              {PhyNames::ATTR_NAME_MAXIMUM_LINK_RATE, PhyNames::ATTR_VALUE_MAXIMUM_LINK_RATE_12_0_GBPS},
                              {PhyNames::ATTR_NAME_ATTACHED_DEVICE_TYPE, "2"},
                              {PhyNames::ATTR_NAME_ATTACHED_BMIC_INDEX, "5"}});
  // With no device attached, link rate, type and index are left out altogether instead of being
  // reported as zero or unknown.
  ExpectAttributes(*list[1], {{PhyNames::ATTR_NAME_PHY_NUMBER, "1"},
                              {"ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_DEVICE_NOT_ATTACHED"},
                              {PhyNames::ATTR_NAME_NEGOTIATED_LINK_RATE, "-"},
                              {PhyNames::ATTR_NAME_ATTACHED_DEVICE_TYPE, "-"},
                              {PhyNames::ATTR_NAME_ATTACHED_BMIC_INDEX, "-"}});
  // Rate codes 12 and 0 have no translation here, so the attributes are present with the unknown
  // value, unlike phy 1 where the rate is absent. Type 0 is still reported, so a zero type does
  // not mean that nothing is attached.
  ExpectAttributes(*list[2], {{PhyNames::ATTR_NAME_NEGOTIATED_LINK_RATE, PhyNames::ATTR_VALUE_NEGOTIATED_LINK_RATE_UNKNOWN},
                              {PhyNames::ATTR_NAME_MAXIMUM_LINK_RATE, PhyNames::ATTR_VALUE_MAXIMUM_LINK_RATE_UNKNOWN},
                              {PhyNames::ATTR_NAME_ATTACHED_DEVICE_TYPE, "0"}});
  // Found again, the phys keep their nodes.
  Schema::Phy* kept = list[0];
  ASSERT_TRUE(Run(first, new Operations::DiscoverPhy()).IsSuccess());
  // The list has to be fetched again, since the old vector would show the same pointers whatever
  // the second run did.
  list = ChildrenOf<Schema::Phy>(first);
  ASSERT_EQ(3u, list.size());
  // Comparing addresses is stricter than comparing the count: a run that replaced the nodes with
  // equal ones would still leave three.
  EXPECT_EQ(kept, list[0]);

  // More phys than the tables hold: one per table entry.
  DevicePtr second = found[1]->GetSelf();
  ASSERT_TRUE(Run(second, new Operations::DiscoverPhy()).IsSuccess());
  // 300 is cut to 256 and the operation still succeeds.
  EXPECT_EQ(256u, ChildrenOf<Schema::Phy>(second).size());
}

TEST_F(AttachedDeviceDiscoveryTest, PhysOfAnEnclosureProcessor) {
  // One phy in the processor's own identify data, with different codes for the two rates so that
  // the negotiated one cannot be mistaken for the maximum.
  const nlohmann::json sep = {{"identify", {{"phys", {{{"type", 2}, {"index", 7}, {"rate", 10}, {"maxRate", 11}}}}}}};
  DevicePtr controller = Controller(nlohmann::json::array({Box("1I", 1, sep)}));
  // Each step needs the node made by the one before: controller, then enclosure, then processor,
  // then its phys.
  ASSERT_TRUE(Run(controller, new Operations::DiscoverStorageEnclosure()).IsSuccess());
  DevicePtr enclosure = FirstChild<Schema::StorageEnclosure>(controller);
  ASSERT_TRUE(enclosure);
  ASSERT_TRUE(Run(enclosure, new Operations::DiscoverSEP()).IsSuccess());
  DevicePtr processor = FirstChild<Schema::SEP>(enclosure);
  ASSERT_TRUE(processor);
  ASSERT_TRUE(Run(processor, new Operations::DiscoverPhy()).IsSuccess());
  std::vector<Schema::Phy*> list = ChildrenOf<Schema::Phy>(processor);
  ASSERT_EQ(1u, list.size());
  // Code 10 reads as 6.0 Gbps. Had the maximum rate code 11 been used by mistake, this would show
  // 12.0 Gbps, as in the expander test.
  ExpectAttributes(*list[0], {{PhyNames::ATTR_NAME_NEGOTIATED_LINK_RATE, PhyNames::ATTR_VALUE_NEGOTIATED_LINK_RATE_6_0_GBPS},
                              {PhyNames::ATTR_NAME_ATTACHED_BMIC_INDEX, "7"}});
}

}  // namespace
