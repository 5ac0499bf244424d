// Storage-enclosure discovery on the simulated controller: what a box's
// bus parameters say of its environment, paths and backplane becomes the
// enclosure's attributes; boxes are asked until the reported number is
// found; keys keep enclosures apart; an enclosure the controller no longer
// reports is taken off.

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
#include "core/attributes/storagemod_storage_enclosure.h"
#include "core/mod_root.h"
#include "operations/discovery/discover_array_controller.h"
#include "operations/discovery/discover_storage_enclosure.h"
#include "schema/storage_enclosure.h"

namespace {

namespace SE = Interface::StorageMod::StorageEnclosure;
using DevicePtr = Common::shared_ptr<Core::Device>;

class StorageEnclosureDiscoveryTest : public qmvlk_test::SimTopologyTest {
 protected:
  // The bundled single controller with the given enclosures.
  DevicePtr Controller(const nlohmann::json& enclosures, bool longNames = true) {
    nlohmann::json topology = nlohmann::json::parse(std::ifstream(Bundled("single-controller.json")));
    topology["controllers"][0]["enclosures"] = enclosures;
    LoadText(topology.dump());
    m_root = (new Schema::ModRoot())->GetSelf();
    m_root->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::DiscoverArrayController()));
    EXPECT_NE(m_root->ChildrenBegin(), m_root->ChildrenEnd());
    DevicePtr controller = *m_root->ChildrenBegin();
    controller->SetAttribute(Core::Attribute(Interface::StorageMod::ArrayController::ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED,
                                             longNames ? "ATTR_VALUE_LONG_CONNECTOR_NAMES_SUPPORTED_TRUE"
                                                       : "ATTR_VALUE_LONG_CONNECTOR_NAMES_SUPPORTED_FALSE"));
    return controller;
  }

  static bool Discover(const DevicePtr& controller) {
    return controller->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::DiscoverStorageEnclosure()))
        .IsSuccess();
  }

  static std::vector<Schema::StorageEnclosure*> Enclosures(const DevicePtr& controller) {
    std::vector<Schema::StorageEnclosure*> out;
    for (auto it = controller->ChildrenBegin(); it != controller->ChildrenEnd(); ++it) {
      if (auto* e = dynamic_cast<Schema::StorageEnclosure*>(it->get())) out.push_back(e);
    }
    return out;
  }

  DevicePtr m_root;
};

nlohmann::json Box(const std::string& serial, const nlohmann::json& environment = nlohmann::json::object()) {
  return {{"port", "1I"}, {"box", 1}, {"bays", 8}, {"vendor", "CORVEX"}, {"product", "CAGE-8SFF"},
          {"serialNumber", serial}, {"environment", environment}};
}

std::string Field(const Common::map<std::string, Core::AttributeValue>& record, const std::string& key) {
  auto it = record.find(key);
  return it == record.end() ? std::string("(none)") : it->second.GetText();
}

// name -> expected text; "-" for an attribute that must be absent.
typedef std::map<std::string, std::string> Expected;

TEST_F(StorageEnclosureDiscoveryTest, EnvironmentPathsAndBackplaneOfOneBox) {
  struct Case {
    const char* what;
    nlohmann::json environment;
    Expected expected;
  };
  const Case cases[] = {
      {"nothing valid", nlohmann::json::object(),
       {{SE::ATTR_NAME_FAN_STATUS, "-"}, {SE::ATTR_NAME_TEMPERATURE_STATUS, "-"},
        {SE::ATTR_NAME_POWER_SUPPLY_STATUS, SE::ATTR_VALUE_POWER_SUPPLY_STATUS_NOT_REDUNDANT},
        {SE::ATTR_NAME_STATUS, SE::ATTR_VALUE_STATUS_OK}, {SE::ATTR_NAME_MULTI_DOMAIN_STATUS, "-"},
        {SE::ATTR_NAME_BACKPLANE_PIC_PRESENT, SE::ATTR_VALUE_BACKPLANE_PIC_PRESENT_FALSE},
        {SE::ATTR_NAME_BACKPLANE_PIC_PRODUCT_NAME, "-"}, {SE::ATTR_NAME_LOCATION, SE::ATTR_VALUE_LOCATION_INTERNAL}}},
      {"fan degraded and failed reads degraded", {{"alarmStatus", 0x11}, {"validAlarmBits", 0x01}},
       {{SE::ATTR_NAME_FAN_STATUS, SE::ATTR_VALUE_FAN_STATUS_DEGRADED}, {SE::ATTR_NAME_TEMPERATURE_STATUS, "-"},
        {SE::ATTR_NAME_STATUS, SE::ATTR_VALUE_STATUS_DEGRADED}}},
      {"fan failure is critical", {{"alarmStatus", 0x01}, {"validAlarmBits", 0x0B}},
       {{SE::ATTR_NAME_FAN_STATUS, SE::ATTR_VALUE_FAN_STATUS_FAILURE},
        {SE::ATTR_NAME_TEMPERATURE_STATUS, SE::ATTR_VALUE_TEMPERATURE_STATUS_OK},
        {SE::ATTR_NAME_POWER_SUPPLY_STATUS, SE::ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT},
        {SE::ATTR_NAME_STATUS, SE::ATTR_VALUE_STATUS_CRITICAL}}},
      {"power redundancy lost", {{"alarmStatus", 0x08}, {"validAlarmBits", 0x08}},
       {{SE::ATTR_NAME_POWER_SUPPLY_STATUS, SE::ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT_DEGRADED},
        {SE::ATTR_NAME_STATUS, SE::ATTR_VALUE_STATUS_DEGRADED}}},
      {"temperature warning and critical reads warning", {{"temperatureStatus", 0x03}, {"validAlarmBits", 0x02}},
       {{SE::ATTR_NAME_TEMPERATURE_STATUS, SE::ATTR_VALUE_TEMPERATURE_STATUS_WARNING_CONDITION},
        {SE::ATTR_NAME_STATUS, SE::ATTR_VALUE_STATUS_DEGRADED}}},
      {"temperature critical", {{"temperatureStatus", 0x02}, {"validAlarmBits", 0x02}},
       {{SE::ATTR_NAME_TEMPERATURE_STATUS, SE::ATTR_VALUE_TEMPERATURE_STATUS_CRITICAL_CONDITION},
        {SE::ATTR_NAME_STATUS, SE::ATTR_VALUE_STATUS_CRITICAL}}},
      {"two paths, one failed",
       {{"pathsPresent", 0x03}, {"pathsFailed", 0x02}, {"activePath", 0}, {"pathPorts", {"1I", "2I"}},
        {"pathBoxes", {1, 2}}},
       {{SE::ATTR_NAME_MULTI_DOMAIN_STATUS, SE::ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE}}},
      {"one path: status but no path list", {{"pathsPresent", 0x01}},
       {{SE::ATTR_NAME_MULTI_DOMAIN_STATUS, SE::ATTR_VALUE_MULTI_DOMAIN_STATUS_OK},
        {SE::ATTR_NAME_MULTI_DOMAIN_PATHS, "-"}}},
      {"external box cabled against advice", {{"pathsPresent", 0x01}, {"connectionFlags", 0x2001}},
       {{SE::ATTR_NAME_MULTI_DOMAIN_STATUS, SE::ATTR_VALUE_MULTI_DOMAIN_STATUS_CABLING_NOT_RECOMMENDED},
        {SE::ATTR_NAME_LOCATION, SE::ATTR_VALUE_LOCATION_EXTERNAL}}},
      {"blank long connector name falls back to the port", {{"longConnectorName", "   "}},
       {{SE::ATTR_NAME_PORT, "1I"}}},
      {"long connector name trimmed, control characters replaced", {{"longConnectorName", " Port\x01" "A "}},
       {{SE::ATTR_NAME_PORT, "Port?A"}}},
      {"backplane processor",
       {{"backplane", {{"application", 7}, {"bootloader", 3}, {"inBootloader", 1}, {"product", "CVX BP-8  "}}}},
       {{SE::ATTR_NAME_BACKPLANE_PIC_PRESENT, SE::ATTR_VALUE_BACKPLANE_PIC_PRESENT_TRUE},
        {SE::ATTR_NAME_BACKPLANE_PIC_APPLICATION_FW_VERSION, "7"},
        {SE::ATTR_NAME_BACKPLANE_PIC_BOOTLOADER_FW_VERSION, "3"},
        {SE::ATTR_NAME_BACKPLANE_PIC_IN_BOOTLOADER, SE::ATTR_VALUE_BACKPLANE_PIC_IN_BOOTLOADER_TRUE},
        {SE::ATTR_NAME_BACKPLANE_PIC_PRODUCT_NAME, "CVX BP-8"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DevicePtr controller = Controller(nlohmann::json::array({Box("CVXCG0001", c.environment)}));
    ASSERT_TRUE(Discover(controller));
    std::vector<Schema::StorageEnclosure*> found = Enclosures(controller);
    ASSERT_EQ(1u, found.size());
    for (const auto& [name, value] : c.expected) {
      if (value == "-") {
        EXPECT_FALSE(found[0]->HasAttribute(name)) << name;
      } else {
        EXPECT_EQ(value, found[0]->GetValueFor(name)) << name;
      }
    }
  }
}

TEST_F(StorageEnclosureDiscoveryTest, IdentityKeyCagesAndPathRecords) {
  DevicePtr controller = Controller(nlohmann::json::array(
      {Box("CVX\x02" "CG1  ", {{"pathsPresent", 0x03}, {"pathsFailed", 0x02}, {"activePath", 0},
                              {"pathPorts", {"1I", "A"}}, {"pathBoxes", {1, 2}}, {"targetId", 3}})}));
  ASSERT_TRUE(Discover(controller));
  std::vector<Schema::StorageEnclosure*> found = Enclosures(controller);
  ASSERT_EQ(1u, found.size());
  Schema::StorageEnclosure& e = *found[0];
  EXPECT_EQ("CVX?CG1:0:0", e.GetAddress());
  EXPECT_EQ("CVX?CG1  ", e.GetValueFor(SE::ATTR_NAME_SERIAL_NUMBER));
  EXPECT_EQ(0x13, e.GetDiscoveryByte());
  EXPECT_EQ("0", e.GetValueFor(SE::ATTR_NAME_BOX_INDEX));
  EXPECT_EQ("1", e.GetValueFor(SE::ATTR_NAME_BOX));
  EXPECT_EQ("CAGE-8SFF       ", e.GetValueFor(SE::ATTR_NAME_PRODUCT_ID));
  EXPECT_EQ("CORVEX  ", e.GetValueFor(SE::ATTR_NAME_VENDOR_ID));
  EXPECT_EQ("Storage Enclosure", e.GetValueFor(SE::ATTR_NAME_MARKETING_NAME));
  ASSERT_EQ(1u, e.GetDriveCageList().size());
  EXPECT_EQ(Schema::StorageEnclosure::DriveCageId(0, 0), *e.GetDriveCageList().begin());

  const Core::AttributeValue paths = e.GetValue(SE::ATTR_NAME_MULTI_DOMAIN_PATHS);
  const auto* list = dynamic_cast<const Common::Any::Value<Common::list<Core::AttributeValue> >*>(paths.GetHolder());
  ASSERT_NE(nullptr, list);
  const char* const want[2][4] = {
      {"1I", "1", SE::ATTR_VALUE_MULTI_DOMAIN_STATUS_OK, SE::ATTR_VALUE_IS_PATH_ACTIVE_TRUE},
      // A one-character port ends at its NUL.
      {"A", "2", SE::ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE, SE::ATTR_VALUE_IS_PATH_ACTIVE_FALSE}};
  ASSERT_EQ(2u, list->value().size());
  std::size_t n = 0;
  for (const Core::AttributeValue& item : list->value()) {
    typedef Common::map<std::string, Core::AttributeValue> Record;
    const auto* record = dynamic_cast<const Common::Any::Value<Record>*>(item.GetHolder());
    ASSERT_NE(nullptr, record);
    const Record& r = record->value();
    EXPECT_EQ(want[n][0], Field(r, "ATTR_NAME_PORT"));
    EXPECT_EQ(want[n][1], Field(r, SE::ATTR_NAME_BOX));
    EXPECT_EQ(want[n][2], Field(r, SE::ATTR_NAME_MULTI_DOMAIN_STATUS));
    EXPECT_EQ(want[n][3], Field(r, SE::ATTR_NAME_IS_PATH_ACTIVE));
    ++n;
  }
}

// A box whose key an enclosure of the same visit holds already adds its
// cage to that enclosure: a fan or temperature value the enclosure holds
// stays, as does a power supply value other than not redundant, else the
// box's value is taken; the status tests the degraded causes first, then
// the critical ones, else it is the box's own.
TEST_F(StorageEnclosureDiscoveryTest, AFurtherBoxOfTheSameKeyJoinsItsEnclosure) {
  struct Case {
    const char* what;
    nlohmann::json first;
    nlohmann::json further;
    Expected expected;
  };
  const Case cases[] = {
      {"the fan value held stays; the box's status stands",
       {{"validAlarmBits", 0x01}}, {{"alarmStatus", 0x01}, {"validAlarmBits", 0x01}},
       {{SE::ATTR_NAME_FAN_STATUS, SE::ATTR_VALUE_FAN_STATUS_OK}, {SE::ATTR_NAME_TEMPERATURE_STATUS, "-"},
        {SE::ATTR_NAME_STATUS, SE::ATTR_VALUE_STATUS_CRITICAL}}},
      {"a fan value not held is the box's", nlohmann::json::object(), {{"alarmStatus", 0x10}, {"validAlarmBits", 0x01}},
       {{SE::ATTR_NAME_FAN_STATUS, SE::ATTR_VALUE_FAN_STATUS_DEGRADED}, {SE::ATTR_NAME_STATUS, SE::ATTR_VALUE_STATUS_DEGRADED}}},
      {"a redundant power supply stays", {{"validAlarmBits", 0x08}}, {{"alarmStatus", 0x08}, {"validAlarmBits", 0x08}},
       {{SE::ATTR_NAME_POWER_SUPPLY_STATUS, SE::ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT},
        {SE::ATTR_NAME_STATUS, SE::ATTR_VALUE_STATUS_DEGRADED}}},
      {"not redundant is replaced", nlohmann::json::object(), {{"alarmStatus", 0x08}, {"validAlarmBits", 0x08}},
       {{SE::ATTR_NAME_POWER_SUPPLY_STATUS, SE::ATTR_VALUE_POWER_SUPPLY_STATUS_REDUNDANT_DEGRADED},
        {SE::ATTR_NAME_STATUS, SE::ATTR_VALUE_STATUS_DEGRADED}}},
      {"degraded before critical", {{"temperatureStatus", 0x02}, {"validAlarmBits", 0x02}},
       {{"alarmStatus", 0x10}, {"validAlarmBits", 0x01}},
       {{SE::ATTR_NAME_TEMPERATURE_STATUS, SE::ATTR_VALUE_TEMPERATURE_STATUS_CRITICAL_CONDITION},
        {SE::ATTR_NAME_FAN_STATUS, SE::ATTR_VALUE_FAN_STATUS_DEGRADED}, {SE::ATTR_NAME_STATUS, SE::ATTR_VALUE_STATUS_DEGRADED}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DevicePtr controller = Controller(nlohmann::json::array({Box("CVXCG0001", c.first)}));
    auto& owner = dynamic_cast<Schema::ArrayController&>(*controller);
    const _IDENTIFY_CONTROLLER identify = {};
    Operations::DiscoverStorageEnclosure::KeyList keys;
    Operations::DiscoverStorageEnclosure::DeviceList stale;
    bool answered = false;
    ASSERT_TRUE(Operations::DiscoverStorageEnclosure::DiscoverBox(owner, 0, 0, keys, stale, identify, answered));
    nlohmann::json topology = nlohmann::json::parse(std::ifstream(Bundled("single-controller.json")));
    topology["controllers"][0]["enclosures"] = nlohmann::json::array({Box("CVXCG0001", c.further)});
    LoadText(topology.dump());
    ASSERT_TRUE(Operations::DiscoverStorageEnclosure::DiscoverBox(owner, 0, 0, keys, stale, identify, answered));
    std::vector<Schema::StorageEnclosure*> found = Enclosures(controller);
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(2u, found[0]->GetDriveCageList().size());
    for (const auto& [name, value] : c.expected) {
      if (value == "-") {
        EXPECT_FALSE(found[0]->HasAttribute(name)) << name;
      } else {
        EXPECT_EQ(value, found[0]->GetValueFor(name)) << name;
      }
    }
  }
}

TEST_F(StorageEnclosureDiscoveryTest, BoxesAreAskedUntilAllReportedAreFound) {
  // Two boxes of one chassis (told apart by their box index), an empty
  // slot (no inquiry data, no bays) that does not count, and a box without
  // a serial: the controller reports four, so every slot up to the last
  // is asked.
  nlohmann::json empty = {{"port", "3I"}, {"box", 3}, {"bays", 0}};
  DevicePtr controller = Controller(nlohmann::json::array({Box("CHASSIS1"), Box("CHASSIS1"), empty, Box("   ")}));
  ASSERT_TRUE(Discover(controller));
  std::vector<Schema::StorageEnclosure*> found = Enclosures(controller);
  ASSERT_EQ(3u, found.size());
  EXPECT_EQ("CHASSIS1:0:0", found[0]->GetAddress());
  EXPECT_EQ("CHASSIS1:1:0", found[1]->GetAddress());
  EXPECT_EQ(Schema::StorageEnclosure::DriveCageId(1, 0), *found[1]->GetDriveCageList().begin());
  // Without a serial the key is the controller's unique id; the serial
  // attribute keeps the blanks.
  EXPECT_EQ(controller->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID) + ":3:0", found[2]->GetAddress());
  EXPECT_EQ("   ", found[2]->GetValueFor(SE::ATTR_NAME_SERIAL_NUMBER));
  EXPECT_EQ(0x40, found[2]->GetDiscoveryByte());
}

TEST_F(StorageEnclosureDiscoveryTest, KeysNeverCollideAndVanishedBoxesAreTakenOff) {
  // "AB1" at box 12 and "AB11" at box 2 would both read "AB1120" without
  // separators.
  nlohmann::json boxes = nlohmann::json::array();
  for (int k = 0; k < 13; ++k) boxes.push_back(Box(k == 2 ? "AB11" : k == 12 ? "AB1" : std::string(1, 'S').append(std::to_string(k))));
  DevicePtr controller = Controller(boxes);
  ASSERT_TRUE(Discover(controller));
  std::vector<Schema::StorageEnclosure*> found = Enclosures(controller);
  ASSERT_EQ(13u, found.size());
  EXPECT_EQ("AB11:2:0", found[2]->GetAddress());
  EXPECT_EQ("AB1:12:0", found[12]->GetAddress());
  const std::string kept = found[0]->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID);

  // The same controller, now with its first box only: the others go, the
  // first keeps its node.
  Schema::StorageEnclosure* first = found[0];
  nlohmann::json topology = nlohmann::json::parse(std::ifstream(Bundled("single-controller.json")));
  topology["controllers"][0]["enclosures"] = nlohmann::json::array({boxes[0]});
  LoadText(topology.dump());
  ASSERT_TRUE(Discover(controller));
  found = Enclosures(controller);
  ASSERT_EQ(1u, found.size());
  EXPECT_EQ(first, found[0]);
  EXPECT_EQ(kept, found[0]->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID));
}

TEST_F(StorageEnclosureDiscoveryTest, MarketingNameByProductOrByItsFamily) {
  struct Case {
    const char* product;
    const char* name;
  };
  const Case cases[] = {
      {"CVX E1225 SAS", "Corvex E1225 25-Bay Storage Enclosure"},
      // A variant the table does not list goes by its family's name.
      {"MORRAST-Q7A12", "Corvex M9 Disk Enclosure"},
      {"FENNORY N SFF", "Corvex N-Series Storage Enclosure"},
      {"CVX Q9999", "Storage Enclosure"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.product);
    nlohmann::json box = Box("CVXCG0001");
    box["product"] = c.product;
    DevicePtr controller = Controller(nlohmann::json::array({box}));
    ASSERT_TRUE(Discover(controller));
    std::vector<Schema::StorageEnclosure*> found = Enclosures(controller);
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(c.name, found[0]->GetValueFor(SE::ATTR_NAME_MARKETING_NAME));
  }
}

}  // namespace
