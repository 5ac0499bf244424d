// Drive-cage discovery: each cage an enclosure lists is read from the
// controller and becomes a drive cage with its port, drive map and inquiry
// identity; a cage the controller does not answer for is passed over.

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "command/tests/sim_topology_fixture.h"
#include "core/attributes/storagemod_drive_cage.h"
#include "core/mod_root.h"
#include "operations/discovery/discover_array_controller.h"
#include "operations/discovery/discover_drive_cage.h"
#include "operations/framework/tests/framework_test_tree.h"
#include "schema/drive_cage.h"
#include "schema/storage_enclosure.h"

namespace {

namespace DC = Interface::StorageMod::DriveCage;
using DevicePtr = Common::shared_ptr<Core::Device>;

class DriveCageDiscoveryTest : public qmvlk_test::SimTopologyTest {};

TEST_F(DriveCageDiscoveryTest, ListedCagesThatAnswerBecomeCages) {
  nlohmann::json topology = nlohmann::json::parse(std::ifstream(Bundled("two-arrays.json")));
  // A second box whose inquiry texts are empty and whose port is one
  // character long.
  topology["controllers"][0]["enclosures"].push_back({{"port", "2"}, {"box", 2}, {"bays", 0}});
  // A third whose inquiry texts carry an escape and a C1 control sequence
  // introducer (U+009B, C2 9B in UTF-8).
  topology["controllers"][0]["enclosures"].push_back(
      {{"port", "3"}, {"box", 3}, {"bays", 2}, {"vendor", "CVX\x1b"}, {"product", "CAGE\xC2\x9B" "1m"}});
  LoadText(topology.dump());
  DevicePtr root = (new Schema::ModRoot())->GetSelf();
  root->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::DiscoverArrayController()));
  ASSERT_NE(root->ChildrenBegin(), root->ChildrenEnd());
  DevicePtr controller = *root->ChildrenBegin();

  auto* enclosure = new Schema::StorageEnclosure(1, "CVXCG0002", "1", 0);
  enclosure->AddDriveCage(Schema::StorageEnclosure::DriveCageId(0, 0));
  enclosure->AddDriveCage(Schema::StorageEnclosure::DriveCageId(7, 0));  // no such box
  enclosure->AddDriveCage(Schema::StorageEnclosure::DriveCageId(1, 0));
  enclosure->AddDriveCage(Schema::StorageEnclosure::DriveCageId(2, 0));
  DevicePtr box(enclosure);
  controller->AddChild(box);
  EXPECT_TRUE(box->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::DiscoverDriveCage())).IsSuccess());

  std::vector<DevicePtr> cages;
  for (auto it = box->ChildrenBegin(); it != box->ChildrenEnd(); ++it) cages.push_back(*it);
  ASSERT_EQ(3u, cages.size());
  auto* first = dynamic_cast<Schema::DriveCage*>(cages[0].get());
  ASSERT_NE(nullptr, first);
  EXPECT_EQ("1I", first->GetValueFor(DC::ATTR_NAME_PORT));
  EXPECT_EQ("CORVEX  ", first->GetValueFor(DC::ATTR_NAME_VENDOR_ID));
  EXPECT_EQ("CAGE-8SFF       ", first->GetValueFor(DC::ATTR_NAME_PRODUCT_ID));
  EXPECT_EQ("8", first->GetValueFor(DC::ATTR_NAME_DRIVE_BAYS));
  EXPECT_EQ(DC::ATTR_VALUE_STATUS_OK, first->GetValueFor(DC::ATTR_NAME_STATUS));
  EXPECT_EQ(7u, first->GetPhysicalDriveMap().CountDrives());

  auto* second = dynamic_cast<Schema::DriveCage*>(cages[1].get());
  ASSERT_NE(nullptr, second);
  EXPECT_EQ("2", second->GetValueFor(DC::ATTR_NAME_PORT));
  EXPECT_FALSE(second->HasAttribute(DC::ATTR_NAME_VENDOR_ID));
  EXPECT_FALSE(second->HasAttribute(DC::ATTR_NAME_PRODUCT_ID));
  EXPECT_EQ("0", second->GetValueFor(DC::ATTR_NAME_DRIVE_BAYS));
  EXPECT_TRUE(second->GetPhysicalDriveMap().IsEmpty());

  // Device texts reach the cage printable: every byte outside printable
  // ASCII becomes '?'.
  EXPECT_EQ("CVX?    ", cages[2]->GetValueFor(DC::ATTR_NAME_VENDOR_ID));
  EXPECT_EQ("CAGE??1m        ", cages[2]->GetValueFor(DC::ATTR_NAME_PRODUCT_ID));
}

// A controller of 256 drives that answers SENSE BUS PARAMETERS for block b
// with the record records[b], and fails a block it has none for.
class BusController : public FrameworkTest::TestNode, public qmvlk_test::FakeBmicDevice {
 public:
  BusController() : TestNode("ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "c"), FakeBmicDevice(64, 256) {
    answer = [this](qmvlk_test::BmicRequest& request) {
      auto found = records.find(request.commandValue);
      if (request.opcode != 0x65 || found == records.end()) {
        request.commandStatus = 4;
        return true;
      }
      std::memcpy(request.buffer, found->second.data(), std::min<std::size_t>(request.length, found->second.size()));
      return true;
    };
  }
  std::map<std::uint32_t, std::vector<std::uint8_t>> records;
};

// Each cage is read at block second x 256 + first; beyond 128 drives its
// map is read at the offset the record holds; a cage whose offset puts the
// map past the record is still a cage, with an empty map.
TEST(DriveCageLayoutTest, CagesAreReadAtTheirBlockAndTheirExtendedMapAtItsOffset) {
  auto record = [](std::uint16_t mapOffset, std::uint8_t mapByte, const char* port) {
    std::vector<std::uint8_t> b(1536, 0);
    b[407] = static_cast<std::uint8_t>(mapOffset);
    b[408] = static_cast<std::uint8_t>(mapOffset >> 8);
    if (mapOffset + 32u <= b.size()) b[mapOffset + 20] = mapByte;  // drives 160-167
    std::memcpy(&b[214], port, std::strlen(port));
    return b;
  };
  DevicePtr root = (new Schema::ModRoot())->GetSelf();
  auto* controller = new BusController();
  controller->records[259] = record(1000, 0x21, "2E");  // first 3, second 1: drives 160 and 165
  controller->records[4] = record(1530, 0xFF, "3E");    // the map would end at byte 1562
  DevicePtr owner(controller);
  root->AddChild(owner);
  auto* enclosure = new Schema::StorageEnclosure(1, "CVXCG0002", "1", 0);
  enclosure->AddDriveCage(Schema::StorageEnclosure::DriveCageId(3, 1));
  enclosure->AddDriveCage(Schema::StorageEnclosure::DriveCageId(4, 0));
  enclosure->AddDriveCage(Schema::StorageEnclosure::DriveCageId(5, 0));  // not answered
  DevicePtr box(enclosure);
  owner->AddChild(box);
  EXPECT_TRUE(box->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::DiscoverDriveCage())).IsSuccess());

  std::vector<std::uint32_t> blocks;
  for (const auto& request : controller->requests) blocks.push_back(request.commandValue);
  ASSERT_GE(blocks.size(), 3u);
  EXPECT_EQ(259u, blocks[0]);
  EXPECT_EQ(4u, blocks[1]);
  std::vector<DevicePtr> cages;
  for (auto it = box->ChildrenBegin(); it != box->ChildrenEnd(); ++it) cages.push_back(*it);
  ASSERT_EQ(2u, cages.size());
  auto* cage = dynamic_cast<Schema::DriveCage*>(cages[0].get());
  ASSERT_NE(nullptr, cage);
  EXPECT_EQ("2E", cage->GetValueFor(DC::ATTR_NAME_PORT));
  EXPECT_EQ(2u, cage->GetPhysicalDriveMap().CountDrives());
  EXPECT_TRUE(cage->GetPhysicalDriveMap().IsSet(160));
  EXPECT_TRUE(cage->GetPhysicalDriveMap().IsSet(165));
  auto* beyond = dynamic_cast<Schema::DriveCage*>(cages[1].get());
  ASSERT_NE(nullptr, beyond);
  EXPECT_EQ("3E", beyond->GetValueFor(DC::ATTR_NAME_PORT));
  EXPECT_TRUE(beyond->GetPhysicalDriveMap().IsEmpty());
}

}  // namespace
