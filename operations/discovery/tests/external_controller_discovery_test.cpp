// External array controller discovery on the simulated controller: the
// identify data and the external controller's own device identification
// page become its attributes; the first identify that fails ends the walk.

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "command/tests/sim_topology_fixture.h"
#include "core/attributes/storagemod_external_array_controller.h"
#include "core/mod_root.h"
#include "operations/discovery/discover_array_controller.h"
#include "operations/discovery/discover_external_controller.h"
#include "schema/external_array_controller.h"

namespace {

namespace EAC = Interface::StorageMod::ExternalArrayController;
using DevicePtr = Common::shared_ptr<Core::Device>;
using OperationPtr = Common::shared_ptr<Core::DeviceOperation>;

// Attribute name to the value it must have; the text "-" is a marker meaning the attribute must
// not exist at all.
typedef std::map<std::string, std::string> Expected;

class ExternalControllerDiscoveryTest : public qmvlk_test::SimTopologyTest {
 protected:
  // Each call loads a new topology and builds a new root, so no attribute or child of one case
  // reaches the next. The list given replaces controller 0's external controllers; an empty array
  // means it has none.
  DevicePtr Controller(const nlohmann::json& externals) {
    nlohmann::json topology = nlohmann::json::parse(std::ifstream(Bundled("single-controller.json")));
    topology["controllers"][0]["externalControllers"] = externals;
    LoadText(topology.dump());
    m_root = (new Schema::ModRoot())->GetSelf();
    m_root->Perform(OperationPtr(new Operations::DiscoverArrayController()));
    EXPECT_NE(m_root->ChildrenBegin(), m_root->ChildrenEnd());
    return *m_root->ChildrenBegin();
  }

  // The pointers are borrowed from the controller's children, in child order, and hold only while
  // those children live. The cast leaves out children of other kinds.
  static std::vector<Schema::ExternalArrayController*> Found(const DevicePtr& controller) {
    std::vector<Schema::ExternalArrayController*> out;
    for (auto it = controller->ChildrenBegin(); it != controller->ChildrenEnd(); ++it) {
      if (auto* e = dynamic_cast<Schema::ExternalArrayController*>(it->get())) out.push_back(e);
    }
    return out;
  }

  // Holds the root past the return of Controller(), so the controller handed out stays in a live
  // tree until the next call replaces it.
  DevicePtr m_root;
};

TEST_F(ExternalControllerDiscoveryTest, IdentityPathsAndAddresses) {
  // The device is given without its number, which the loop adds. Attributes not named in the
  // expected map go unchecked.
  struct Case {
    const char* what;
    nlohmann::json device;
    Expected expected;
  };
  // Vendor and product keep their blanks up to 8 and 16 characters. The paths are a bit mask: 0x04
  // has bit 2 set, so active path 2 gives pathPorts[2], "4E"; 0x03 has only bits 0 and 1, so path
  // 2 gives nothing; 9 lies outside the mask's eight bits even with 0xFF.
  const Case cases[] = {
      {"identity, addresses and box index",
       {{"unit", 2}, {"port", "3E"}, {"vendor", "CORVEX"}, {"product", "CVX R2000"}, {"revision", "1.50"},
        {"tbmAddress", {192, 168, 0, 10}}, {"enclosureAddress", "50014380AABBCCDD"},
        {"identify", {{"wwid", "0123456789ABCDEF"}}}},
       {{EAC::ATTR_NAME_VENDOR_ID, "CORVEX  "}, {EAC::ATTR_NAME_PRODUCT_ID, "CVX R2000       "},
        {EAC::ATTR_NAME_FIRMWARE_REVISION, "1.50"}, {EAC::ATTR_NAME_CONTROLLER_PORT, "3E"},
        {EAC::ATTR_NAME_WWID, "0123456789ABCDEF"}, {EAC::ATTR_NAME_TBM_ADDRESS, "192.168.0.10"},
        {EAC::ATTR_NAME_ENCLOSURE_ADDRESS, "50014380AABBCCDD"}, {EAC::ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX, "2"},
        {EAC::ATTR_NAME_ACTIVE_PORT, "-"}}},
      {"one NAA designator and no TBM address", {{"port", "??"}},
       {{EAC::ATTR_NAME_CONTROLLER_PORT, EAC::ATTR_VALUE_CONTROLLER_PORT_UNKNOWN},
        {EAC::ATTR_NAME_ENCLOSURE_ADDRESS, "-"}, {EAC::ATTR_NAME_TBM_ADDRESS, "-"},
        {EAC::ATTR_NAME_REMOTE_ENCLOSURE_BOX_INDEX, "0"}}},
      {"blank port", {{"port", "  "}}, {{EAC::ATTR_NAME_CONTROLLER_PORT, "-"}}},
      {"no port", nlohmann::json::object(), {{EAC::ATTR_NAME_CONTROLLER_PORT, "-"}}},
      {"active path present", {{"identify", {{"pathsPresent", 0x04}, {"activePath", 2}, {"pathPorts", {"1E", "2E", "4E"}}}}},
       {{EAC::ATTR_NAME_ACTIVE_PORT, "4E"}}},
      {"active path absent", {{"identify", {{"pathsPresent", 0x03}, {"activePath", 2}, {"pathPorts", {"1E", "2E", "4E"}}}}},
       {{EAC::ATTR_NAME_ACTIVE_PORT, "-"}}},
      {"active path beyond the eight", {{"identify", {{"pathsPresent", 0xFF}, {"activePath", 9}}}},
       {{EAC::ATTR_NAME_ACTIVE_PORT, "-"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    nlohmann::json device = c.device;
    device["number"] = 9;
    DevicePtr controller = Controller(nlohmann::json::array({device}));
    EXPECT_TRUE(controller->Perform(OperationPtr(new Operations::DiscoverExternalArrayController())).IsSuccess());
    std::vector<Schema::ExternalArrayController*> found = Found(controller);
    // Must stop the test here, since found[0] is read next; a failure also skips the remaining
    // cases.
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ("9", found[0]->GetValueFor(EAC::ATTR_NAME_DEVICE_NUMBER));
    for (const auto& [name, value] : c.expected) {
      // Asks for presence instead of comparing text, so an attribute published with an empty value
      // fails too.
      if (value == "-") {
        EXPECT_FALSE(found[0]->HasAttribute(name)) << name << " = " << found[0]->GetValueFor(name);
      } else {
        EXPECT_EQ(value, found[0]->GetValueFor(name)) << name;
      }
    }
  }
}

TEST_F(ExternalControllerDiscoveryTest, FirstFailedIdentifyEndsTheWalk) {
  // The dead controller sits between two that answer: number 11 would be found if the walk skipped
  // a failure instead of ending at it.
  DevicePtr controller = Controller(nlohmann::json::array(
      {{{"number", 9}, {"port", "1E"}}, {{"number", 10}, {"dead", true}}, {{"number", 11}, {"port", "3E"}}}));
  // The operation reports the failure, yet number 9, identified before it, stays below the
  // controller.
  EXPECT_FALSE(controller->Perform(OperationPtr(new Operations::DiscoverExternalArrayController())).IsSuccess());
  std::vector<Schema::ExternalArrayController*> found = Found(controller);
  ASSERT_EQ(1u, found.size());
  EXPECT_EQ("1E", found[0]->GetValueFor(EAC::ATTR_NAME_CONTROLLER_PORT));

  // None listed: success, nothing added.
  controller = Controller(nlohmann::json::array());
  EXPECT_TRUE(controller->Perform(OperationPtr(new Operations::DiscoverExternalArrayController())).IsSuccess());
  EXPECT_TRUE(Found(controller).empty());
}

}  // namespace
