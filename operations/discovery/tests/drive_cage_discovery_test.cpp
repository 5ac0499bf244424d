// Drive-cage discovery: each cage an enclosure lists is read from the
// controller and becomes a drive cage with its port, drive map and inquiry
// identity; a cage the controller does not answer for is passed over.

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "command/tests/sim_topology_fixture.h"
#include "core/attributes/storagemod_drive_cage.h"
#include "core/mod_root.h"
#include "operations/discovery/discover_array_controller.h"
#include "operations/discovery/discover_drive_cage.h"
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

}  // namespace
