// The developer tool's routing of a structure name: a storage enclosure's
// bus parameters are one record per cage, in the order of its cage list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/structure_senses.h"
#include "command/tests/sim_topology_fixture.h"
#include "core/mod_root.h"
#include "operations/diagnostic/diagnostic_records.h"
#include "operations/diagnostic/tests/scripted_controller.h"
#include "operations/discovery/discover_array_controller.h"
#include "schema/storage_enclosure.h"

namespace {

using Operations::FindChildByName;
using Operations::RecordMap;
using Operations::RecordNode;
using qmvlk_test::Children;
using qmvlk_test::RegisterLayouts;
using qmvlk_test::Text;

// Adds nothing to the shared simulator fixture and gives this test its own suite name. The test
// discovers a controller from a bundled topology, hangs a hand-built enclosure below it, and
// compares the records of a dump with the order in which the cages were added.
class EnclosureOfTwoCagesTest : public qmvlk_test::SimTopologyTest {};

// Discovery has to run before the enclosure is built, because the enclosure is attached to the
// first controller found below the root.
TEST_F(EnclosureOfTwoCagesTest, EachCageGivesItsRecordInListOrder) {
  RegisterLayouts();
  LoadFile(Bundled("enclosures.json"));
  Common::shared_ptr<Core::Device> root = (new Schema::ModRoot())->GetSelf();
  root->Perform(Common::shared_ptr<Core::DeviceOperation>(new Operations::DiscoverArrayController()));
  ASSERT_NE(root->ChildrenBegin(), root->ChildrenEnd());
  Common::shared_ptr<Core::Device> controller = *root->ChildrenBegin();
  // An enclosure whose boxes are the controller's second and first.
  auto* enclosure = new Schema::StorageEnclosure(1, "CVXEN0002", "two", 0);
  // The cages go in against their numeric order, so output sorted by cage id would give 1I before
  // 2E and fail the last check.
  enclosure->AddDriveCage(Schema::StorageEnclosure::DriveCageId(1, 0));
  enclosure->AddDriveCage(Schema::StorageEnclosure::DriveCageId(0, 0));
  // The shared pointer takes over the raw enclosure here, so it must not be deleted by hand.
  Common::shared_ptr<Core::Device> box(enclosure);
  controller->AddChild(box);

  RecordNode parent = Operations::NewRecordNode("ATTR_NAME_DIAGNOSTIC_DATA", RecordMap());
  ASSERT_TRUE(Operations::DumpSensedStructure(*box, "SENSE_BUS_PARAMETERS", parent));
  const std::vector<RecordNode> records = Children(parent);
  ASSERT_EQ(records.size(), 2u);
  std::vector<std::string> ports;
  for (const RecordNode& record : records) {
    EXPECT_EQ(Text(record, "ATTR_NAME_NAME"), "SENSE_BUS_PARAMETERS");
    ports.push_back(Text(FindChildByName(record, "sPhysicalPort"), "ATTR_NAME_VALUE"));
    EXPECT_EQ(Children(FindChildByName(record, "pbZonedInEnclosureBayMap")).size(), 128u);
  }
  // Cage (1, 0) was added first and reports port 2E; cage (0, 0) follows with 1I.
  EXPECT_EQ(ports, (std::vector<std::string>{"2E", "1I"}));
}

}  // namespace
