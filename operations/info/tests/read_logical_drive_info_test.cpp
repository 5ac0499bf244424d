// The logical-drive reads over a re-enumeration of logical-drive-states
// (discovery and the controller, array, physical-drive and logical-drive
// information reads registered as the storage set registers them): each
// logical drive carries its layout, progress, caching, surface and type
// attributes; failed senses record the failure and leave no progress of an
// earlier run; the on-demand expand/rebuild and identify-LED reads.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "command/tests/sim_topology_fixture.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_mod_root.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_features.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_array_controller_volumes.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_drive_cage.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "core/attributes/storagemod_logical_drive_values.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_rebuild.h"
#include "core/attributes/storagemod_physical_drive_status.h"
#include "core/attributes/storagemod_storage_enclosure.h"
#include "core/operation_context.h"
#include "core/read_failures.h"
#include "operations/discovery/discover_array.h"
#include "operations/discovery/discover_array_controller.h"
#include "operations/discovery/discover_drive_cage.h"
#include "operations/discovery/discover_logical_drive.h"
#include "operations/discovery/discover_physical_drive.h"
#include "operations/discovery/discover_storage_enclosure.h"
#include "operations/framework/creator_unit.h"
#include "operations/framework/device_lookup.h"
#include "operations/info/read_array_controller_info.h"
#include "operations/info/read_array_info.h"
#include "operations/info/read_device_led_info.h"
#include "operations/info/read_expand_rebuild_info.h"
#include "operations/info/read_logical_drive_info.h"
#include "operations/info/read_physical_drive_info.h"
#include "schema/array.h"
#include "schema/array_controller.h"
#include "schema/drive_cage.h"
#include "schema/logical_drive.h"
#include "core/mod_root.h"
#include "schema/physical_drive.h"
#include "schema/storage_enclosure.h"

namespace {

namespace A = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
using Interface::NIMBMod::Device::ATTR_NAME_TYPE;
// Shared ownership of a device; assigning an empty Handle lets go of it.
typedef Common::shared_ptr<Core::Device> Handle;

// Ties device types to the operations that run on them during a re-enumeration. Discoveries add
// children and the rows for the children's types then apply to those, which is how one call on the
// root fills the whole tree. A missing row would leave the attributes or children of its operation
// out.
void RegisterOperations() {
  using namespace Operations;
  RegisterCreatorRow<Schema::ModRoot, DiscoverArrayController>(Interface::NIMBMod::ModRoot::ATTR_VALUE_TYPE_MOD_ROOT,
                                                               true);
  RegisterCreatorRow<Schema::ArrayController, ReadArrayControllerInfo>(AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, true);
  RegisterCreatorRow<Schema::ArrayController, DiscoverArray>(AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, true);
  RegisterCreatorRow<Schema::ArrayController, DiscoverPhysicalDrive>(AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, true);
  RegisterCreatorRow<Schema::ArrayController, DiscoverStorageEnclosure>(AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, true);
  RegisterCreatorRow<Schema::StorageEnclosure, DiscoverDriveCage>(
      Interface::StorageMod::StorageEnclosure::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE, true);
  // Physical drives are discovered under drive cages as well as directly under the controller, so
  // the operation has a row for each parent type.
  RegisterCreatorRow<Schema::DriveCage, DiscoverPhysicalDrive>(Interface::StorageMod::DriveCage::ATTR_VALUE_TYPE_DRIVE_CAGE,
                                                               true);
  RegisterCreatorRow<Schema::Array, ReadArrayInfo>(A::ATTR_VALUE_TYPE_ARRAY, true);
  RegisterCreatorRow<Schema::Array, DiscoverLogicalDrive>(A::ATTR_VALUE_TYPE_ARRAY, true);
  RegisterCreatorRow<Schema::LogicalDrive, ReadLogicalDriveInfo>(LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE, true);
  RegisterCreatorRow<Schema::PhysicalDrive, ReadPhysicalDriveInfo>(PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, true);
}

// Takes ownership of the operation, so callers pass a fresh "new" and never reuse it. The pass
// matters: the logical drive read does different work top-down and bottom-up, and some tests below
// ask for the bottom-up part alone.
Core::OperationReturn Perform(const Handle& device, Core::DeviceOperation* operation,
                              std::uint32_t pass = Core::OperationContext::kTopDownPass) {
  Common::shared_ptr<Core::DeviceOperation> op(operation);
  op->SetContext(Common::shared_ptr<Core::OperationContext>(new Core::OperationContext(pass)));
  return device->Perform(op);
}

// Reenumerate builds a device tree from a topology and Collect indexes its logical drives by
// number. LoadText on its own swaps the simulated hardware but keeps the tree, which is how the
// tests read changed or failing hardware over attributes of an earlier run. The handles must be
// dropped before the base fixture is torn down.
class ReadLogicalDriveInfoTest : public qmvlk_test::SimTopologyTest {
 protected:
  // Once for the suite and not for each test, so that the rows are not registered again.
  static void SetUpTestSuite() { RegisterOperations(); }

  // Some tests also call this at the end of a loop iteration, to drop one tree before the next
  // topology is loaded. It therefore runs once more after the test body and has to cope with
  // handles that are already empty.
  void TearDown() override {
    m_drives.clear();
    m_controller = Handle();
    m_root = Handle();
    qmvlk_test::SimTopologyTest::TearDown();
  }

  // Each call parses the file again, so edits made by one case do not reach the next.
  static nlohmann::json States() {
    std::ifstream in(Bundled("logical-drive-states.json"));
    return nlohmann::json::parse(in);
  }

  // Replaces the root and everything collected from the earlier tree. Attributes planted on a
  // controller or drive before this call are gone after it, so tests plant theirs afterwards.
  void Reenumerate(const nlohmann::json& topology) {
    LoadText(topology.dump());
    // GetSelf turns the new object into an owning handle, which m_root then keeps.
    m_root = (new Schema::ModRoot())->GetSelf();
    Core::Device::ReenumeratePredicate all;
    m_root->Reenumerate(all);
    Collect();
  }

  // Clears the old handles first, so that a failed collection cannot leave drives of the previous
  // tree behind. If the root has several controllers, the last one is kept.
  void Collect() {
    m_drives.clear();
    m_controller = Handle();
    for (auto it = m_root->ChildrenBegin(); it != m_root->ChildrenEnd(); ++it)
      if ((*it)->HasAttributeAndIs(ATTR_NAME_TYPE, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) m_controller = *it;
    // Fails with a message here, before the lookup below would be run on an empty handle. A fatal
    // failure leaves just this function, not the calling test.
    ASSERT_TRUE(m_controller);
    for (const Handle& drive : Operations::FindLogicalDrives(m_controller))
      m_drives[Schema::LogicalDrive::GetDriveNumber(*drive)] = drive;
  }

  // Returns "-" for an attribute that is not there, so that absence can be compared like a value
  // and is told from an attribute with empty text. An unknown drive number throws from the map's
  // at().
  std::string Of(std::uint16_t number, const char* name) {
    const Handle& drive = m_drives.at(number);
    return drive->HasAttribute(name) ? drive->GetValueFor(name) : std::string("-");
  }

  // Searches under m_controller, so Collect must have run.
  Handle PhysicalDrive(std::uint32_t number) { return Operations::FindPhysicalDriveByNumber(m_controller, number); }

  Handle m_root;
  Handle m_controller;
  // Logical drives by drive number, as of the last Collect.
  std::map<std::uint16_t, Handle> m_drives;
};

// Checks the attributes that follow from configuration alone. The progress, caching and type
// attributes have tests of their own below.
TEST_F(ReadLogicalDriveInfoTest, EveryDriveCarriesItsLayout) {
  Reenumerate(States());
  // A fatal check, because each lookup by number below relies on all nine drives being present.
  ASSERT_EQ(m_drives.size(), 9u);
  // One row for each logical drive. The "-" in the groups column means that no parity group count
  // may be published: just RAID 50 and RAID 60 have one.
  const struct {
    std::uint16_t number;
    const char* raid;
    const char* groups;
    const char* name;
    const char* useable;
  } cases[] = {
      {0, LD::ATTR_VALUE_RAID_5, "-", "rebuilding", "400000000"},
      {1, LD::ATTR_VALUE_RAID_6, "-", "expanding", "800000000"},
      {2, LD::ATTR_VALUE_RAID_5, "-", "initializing", "600000000"},
      {3, LD::ATTR_VALUE_RAID_1, "-", "cached data", "500000000"},
      {4, LD::ATTR_VALUE_RAID_0, "-", "ssd cache", "200000000"},
      {5, LD::ATTR_VALUE_RAID_0, "-", "mirror primary", "300000000"},
      {6, LD::ATTR_VALUE_RAID_0, "-", "mirror backup", "300000000"},
      {7, LD::ATTR_VALUE_RAID_50, "2", "raid fifty", "1000000000"},
      {8, LD::ATTR_VALUE_RAID_60, "2", "raid sixty", "1000000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(Of(c.number, LD::ATTR_NAME_RAID), c.raid);
    EXPECT_EQ(Of(c.number, LD::ATTR_NAME_PARITY_GROUP_COUNT), c.groups);
    EXPECT_EQ(Of(c.number, LD::ATTR_NAME_LOGICAL_DRIVE_NAME), c.name);
    EXPECT_EQ(Of(c.number, LD::ATTR_NAME_USEABLE_BLOCKS), c.useable);
    EXPECT_EQ(Of(c.number, LD::ATTR_NAME_STRIPE_SIZE), "128");
    EXPECT_EQ(Of(c.number, LD::ATTR_NAME_BLOCK_SIZE), "512");
    EXPECT_EQ(Of(c.number, LD::ATTR_NAME_BOOT_SUPPORT), LD::ATTR_VALUE_BOOT_SUPPORT_ENABLED);
    // The exact identifier is not fixed here, just its length of 32 characters, as many as 16
    // bytes take in hex.
    EXPECT_EQ(Of(c.number, LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER).size(), 32u);
    EXPECT_NE(Of(c.number, LD::ATTR_NAME_SIGNATURE), "-");
    // No boot volume is matched by these drives, so the attribute must be missing and not present
    // with a false value.
    EXPECT_EQ(Of(c.number, LD::ATTR_NAME_BOOT_TARGET), "-");
  }
  // Parity layout only where there is parity; full stripes by level.
  EXPECT_EQ(Of(0, LD::ATTR_NAME_PARITY_DISTRIBUTION), LD::ATTR_VALUE_PARITY_DISTRIBUTION_LEFT_ASYMMETRIC);
  // Drive 3 is a mirror and has no parity to distribute.
  EXPECT_EQ(Of(3, LD::ATTR_NAME_PARITY_DISTRIBUTION), "-");
  // The full stripe counts data drives only, and for the nested levels those of one parity group.
  // All four layouts come to two data drives of 128 each, hence the same 256 from 3, 4, 6 and 8
  // drives.
  EXPECT_EQ(Of(0, AC::ATTR_NAME_STRIPE_SIZE_FULL_VOLUME), "256");   // 128 x (3 - 1)
  EXPECT_EQ(Of(1, AC::ATTR_NAME_STRIPE_SIZE_FULL_VOLUME), "256");   // 128 x (4 - 2)
  EXPECT_EQ(Of(7, AC::ATTR_NAME_STRIPE_SIZE_FULL_VOLUME), "256");   // 128 x (6 - 2) / 2
  EXPECT_EQ(Of(8, AC::ATTR_NAME_STRIPE_SIZE_FULL_VOLUME), "256");   // 128 x (8 - 4) / 2
  EXPECT_EQ(Of(4, AC::ATTR_NAME_STRIPE_SIZE_FULL_VOLUME), "-");     // the caching volume
  // The identifier the identify data gives is the one INQUIRY reports.
  EXPECT_NE(Of(0, LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER), Of(1, LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER));
}

// Every bundled topology: each logical drive read succeeds and carries its
// level, status, caching association and type, each array its type.
TEST_F(ReadLogicalDriveInfoTest, EveryBundledTopology) {
  // The list mixes topologies with and without logical drives, and one with two controllers.
  // Collect is not used here, because it insists on a controller and keeps just one.
  for (const char* name : {"single-controller.json", "two-arrays.json", "two-controllers.json", "encryption.json",
                           "empty-controller.json", "hba-and-aacraid.json", "hba-mode.json",
                           "logical-drive-states.json"}) {
    SCOPED_TRACE(name);
    std::ifstream in(Bundled(name));
    LoadText(nlohmann::json::parse(in).dump());
    m_root = (new Schema::ModRoot())->GetSelf();
    Core::Device::ReenumeratePredicate all;
    m_root->Reenumerate(all);
    std::size_t count = 0;
    // Searching from the root covers the drives of all controllers at once.
    for (const Handle& drive : Operations::FindLogicalDrives(m_root)) {
      ++count;
      SCOPED_TRACE(drive->GetValueFor(LD::ATTR_NAME_DRIVE_NUMBER));
      // The enumeration has already read each drive once, so this checks that reading again over
      // existing attributes also succeeds.
      EXPECT_TRUE(Perform(drive, new Operations::ReadLogicalDriveInfo()).IsSuccess());
      for (const char* attribute : {LD::ATTR_NAME_RAID, LD::ATTR_NAME_STATUS, LD::ATTR_NAME_CACHING_ASSOCIATION,
                                    LD::ATTR_NAME_LOGICAL_DRIVE_TYPE, LD::ATTR_NAME_USEABLE_BLOCKS,
                                    LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, LD::ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR})
        EXPECT_TRUE(drive->HasAttribute(attribute)) << attribute;
      // The type of an array is published on the parent, not on the logical drive that was read.
      EXPECT_TRUE(drive->GetParent()->HasAttribute(A::ATTR_NAME_ARRAY_TYPE));
    }
    // Copied into a std::string so that the comparisons below are by content and not between
    // pointers.
    const std::string file = name;
    // These three must contain logical drives; without the check the loop above could pass by
    // finding none. For the other topologies a count of 0 is accepted.
    if (file == "single-controller.json" || file == "two-arrays.json" || file == "logical-drive-states.json") {
      EXPECT_GT(count, 0u);
    }
    // Drops the tree and its handles before the next topology is loaded.
    TearDown();
  }
}

// Each kind of background work publishes its own attributes. Besides the values, the test checks
// that a drive does not carry progress of work it is not doing.
TEST_F(ReadLogicalDriveInfoTest, ProgressOfBackgroundWork) {
  Reenumerate(States());
  // Rebuild: 50,000,000 of 200,000,000 blocks per drive left; one
  // fault-tolerance drive, one replacement.
  EXPECT_EQ(Of(0, LD::ATTR_NAME_STATUS), LD::ATTR_VALUE_STATUS_RECOVERING);
  EXPECT_EQ(Of(0, LD::ATTR_NAME_BLOCKS_LEFT_TO_REBUILD), "50000000");
  // With 50 of 200 million blocks left, 150 of 200 are done, which is 75 percent. The
  // fault-tolerance figure is the same here, with just one drive to restore.
  EXPECT_EQ(Of(0, LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE), "75.000000");
  EXPECT_EQ(Of(0, LD::ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE), "75.000000");
  EXPECT_EQ(Of(0, LD::ATTR_NAME_EXPAND_PERCENT_COMPLETE), "-");
  // Expansion: 200,000,000 of 800,000,000 usable blocks left.
  EXPECT_EQ(Of(1, LD::ATTR_NAME_STATUS), LD::ATTR_VALUE_STATUS_EXPANDING);
  EXPECT_EQ(Of(1, LD::ATTR_NAME_BLOCKS_LEFT_TO_EXPAND), "200000000");
  // 600 of 800 million blocks are done, again 75 percent. The base is the usable size of the
  // volume, while the rebuild above counts blocks per drive.
  EXPECT_EQ(Of(1, LD::ATTR_NAME_EXPAND_PERCENT_COMPLETE), "75.000000");
  EXPECT_EQ(Of(1, LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE), "-");
  // Parity initialization under way at 40 percent, with its surface
  // counts; the others are initialized; mirrors have no such state.
  EXPECT_EQ(Of(2, LD::ATTR_NAME_PARITY_INITIALIZATION_STATUS), LD::ATTR_VALUE_PARITY_INITIALIZATION_STATUS_IN_PROGRESS);
  // The status attribute of drive 2 stays OK during the initialization, as the loop at the end
  // shows; just this separate attribute reports the work.
  EXPECT_EQ(Of(2, LD::ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE), "40");
  EXPECT_EQ(Of(2, LD::ATTR_NAME_SURFACE_ANALYSIS_PASS_TIME), "12");
  EXPECT_EQ(Of(2, LD::ATTR_NAME_SURFACE_ANALYSIS_PASS_COUNT), "3");
  EXPECT_EQ(Of(2, LD::ATTR_NAME_SURFACE_ANALYSIS_BLOCKS_REASSIGNED), "1");
  EXPECT_EQ(Of(7, LD::ATTR_NAME_PARITY_INITIALIZATION_STATUS), LD::ATTR_VALUE_PARITY_INITIALIZATION_STATUS_COMPLETED);
  // A completed initialization publishes no percentage, so readers must look at the status first
  // and not expect 100.
  EXPECT_EQ(Of(7, LD::ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE), "-");
  EXPECT_EQ(Of(3, LD::ATTR_NAME_PARITY_INITIALIZATION_STATUS), "-");
  // Drives 0 and 1 are left out, being the two with a rebuild and an expansion.
  for (std::uint16_t n : {2, 3, 4, 5, 6, 7, 8}) {
    EXPECT_EQ(Of(n, LD::ATTR_NAME_STATUS), LD::ATTR_VALUE_STATUS_OK) << n;
    EXPECT_EQ(Of(n, LD::ATTR_NAME_BLOCKS_LEFT_TO_REBUILD), "-") << n;
    EXPECT_EQ(Of(n, LD::ATTR_NAME_BLOCKS_LEFT_TO_EXPAND), "-") << n;
  }
}

// Logical drives of no blocks: each progress percentage is published as
// "nan", which is no valid percentage, beside its blocks left.
TEST_F(ReadLogicalDriveInfoTest, ProgressOverNoBlocksIsNan) {
  // A private copy whose first three arrays are edited: the rebuilding, the expanding and the
  // initializing drive, one for each kind of percentage.
  nlohmann::json empty = States();
  nlohmann::json& arrays = empty["controllers"][0]["arrays"];
  for (int array : {0, 1, 2}) arrays[array]["logicalDrives"][0]["sizeBlocks"] = 0;
  arrays[2]["logicalDrives"][0]["status"] = 18;  // parity initialization under way
  Reenumerate(empty);
  // For each kind of progress the rows pair the percentage with its size or blocks left. The count
  // of blocks left comes through unchanged even though the size it relates to is 0.
  const struct {
    std::uint16_t drive;
    const char* name;
    const char* value;
  } cases[] = {
      {0, LD::ATTR_NAME_BLOCKS_PER_DRIVE, "0"},
      {0, LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE, "nan"},
      {0, LD::ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE, "nan"},
      {0, LD::ATTR_NAME_BLOCKS_LEFT_TO_REBUILD, "50000000"},
      {1, LD::ATTR_NAME_USEABLE_BLOCKS, "0"},
      {1, LD::ATTR_NAME_EXPAND_PERCENT_COMPLETE, "nan"},
      {1, LD::ATTR_NAME_BLOCKS_LEFT_TO_EXPAND, "200000000"},
      {2, LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_RPI_IN_PROGRESS},
      {2, LD::ATTR_NAME_PARITY_INITIALIZATION_PERCENTAGE_EXTENDED, "nan"},
  };
  // The percentages are compared as text, since a floating-point nan equals nothing, not even
  // itself.
  for (const auto& c : cases) EXPECT_EQ(Of(c.drive, c.name), c.value) << c.drive << " " << c.name;
}

// A read of a logical drive also writes to other devices: it sets the status of the physical drive
// that is being rebuilt. The physical drive's own read publishes a status too, so the one that
// runs last wins.
TEST_F(ReadLogicalDriveInfoTest, RebuildMarksTheDriveBeingRebuilt) {
  Reenumerate(States());
  // Read the rebuilding drive again once every physical drive carries the
  // status of its own read.
  ASSERT_TRUE(Perform(m_drives.at(0), new Operations::ReadLogicalDriveInfo()).IsSuccess());
  // Drive 2 is the one being rebuilt and must carry the mark; drive 1 checks that it is not put on
  // other drives as well.
  EXPECT_EQ(PhysicalDrive(2)->GetValueFor(PD::ATTR_NAME_STATUS), PD::ATTR_VALUE_STATUS_REBUILDING);
  EXPECT_EQ(PhysicalDrive(1)->GetValueFor(PD::ATTR_NAME_STATUS), PD::ATTR_VALUE_STATUS_OK);
}

// Drive 3 holds the data and drive 4 is its SSD cache. Both sides publish the numbers of both
// drives, so either can be found from the other.
TEST_F(ReadLogicalDriveInfoTest, SsdCachingPair) {
  Reenumerate(States());
  // The caching details depend on this controller attribute, as the next test shows by changing
  // it, so a wrong value stops the test here.
  ASSERT_EQ(m_controller->GetValueFor(AC::ATTR_NAME_SSD_CACHING_SUPPORTED), AC::ATTR_VALUE_SSD_CACHING_SUPPORTED_TRUE);
  EXPECT_EQ(Of(3, LD::ATTR_NAME_CACHING_ASSOCIATION), LD::ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN);
  EXPECT_EQ(Of(3, LD::ATTR_NAME_PRIMARY_LUN), "3");
  EXPECT_EQ(Of(3, LD::ATTR_NAME_CACHE_LUN), "4");
  // The data drive is accelerated by the SSD cache, while the cache volume itself uses the
  // controller's cache.
  EXPECT_EQ(Of(3, LD::ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR), LD::ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_SSD_CACHE);
  EXPECT_EQ(Of(4, LD::ATTR_NAME_CACHING_ASSOCIATION), LD::ATTR_VALUE_CACHING_ASSOCIATION_CACHE_LUN);
  EXPECT_EQ(Of(4, LD::ATTR_NAME_PRIMARY_LUN), "3");
  EXPECT_EQ(Of(4, LD::ATTR_NAME_CACHE_LUN), "4");
  EXPECT_EQ(Of(4, LD::ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR), LD::ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE);
  // The state of the pair is published alike on both sides.
  for (std::uint16_t n : {3, 4}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(Of(n, LD::ATTR_NAME_LU_CACHE_STATE), LD::ATTR_VALUE_LU_CACHE_STATE_GOOD);
    EXPECT_EQ(Of(n, LD::ATTR_NAME_CACHE_WRITE_POLICY), LD::ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK);
    EXPECT_EQ(Of(n, LD::ATTR_NAME_CACHE_ALGORITHM), LD::ATTR_VALUE_CACHE_ALGORITHM_HASHING);
    EXPECT_EQ(Of(n, LD::ATTR_NAME_CACHE_LINE_SIZE), "64");
    EXPECT_EQ(Of(n, LD::ATTR_NAME_DIRTY_CACHE_LINES), "250");
    EXPECT_EQ(Of(n, LD::ATTR_NAME_CACHE_FLUSH_PROGRESS_PERCENT), "0.750000");
    EXPECT_EQ(Of(n, LD::ATTR_NAME_CACHE_WRITE_POLICY_REQUESTED), LD::ATTR_VALUE_CACHE_WRITE_POLICY_REQUESTED_WRITEBACK);
    EXPECT_EQ(Of(n, LD::ATTR_NAME_STATUS), LD::ATTR_VALUE_STATUS_OK);
  }
  // Drives in no pair: no association, the controller's cache.
  EXPECT_EQ(Of(0, LD::ATTR_NAME_CACHING_ASSOCIATION), LD::ATTR_VALUE_CACHING_ASSOCIATION_NONE);
  EXPECT_EQ(Of(0, LD::ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR), LD::ATTR_VALUE_LOGICAL_DRIVE_ACCELERATOR_CONTROLLER_CACHE);
  // A drive in no pair still gets an association, the value NONE, but no cache state at all.
  EXPECT_EQ(Of(0, LD::ATTR_NAME_LU_CACHE_STATE), "-");
}

// Four variations on the caching pair: destroyed, an older caching version, a controller without
// the support, and caching bits that name no side. The middle two work on the tree of the first,
// so its changes still apply to them.
TEST_F(ReadLogicalDriveInfoTest, SsdCachingVariants) {
  // A destroyed pair: the cache LUN (bit 0 only) is in no pair any more;
  // the primary (bit 1) keeps its association.
  nlohmann::json topology = States();
  // Both records of the pair are changed, the data drive's here and the cache's on the next line,
  // so that the two sides agree on the state.
  topology["controllers"][0]["arrays"][3]["logicalDrives"][0]["details"]["ssdCaching"]["state"] = 0x10;
  topology["controllers"][0]["arrays"][4]["logicalDrives"][0]["details"]["ssdCaching"]["state"] = 0x10;
  Reenumerate(topology);
  EXPECT_EQ(Of(4, LD::ATTR_NAME_LU_CACHE_STATE), LD::ATTR_VALUE_LU_CACHE_STATE_DESTROYED);
  EXPECT_EQ(Of(4, LD::ATTR_NAME_CACHING_ASSOCIATION), "-");
  // With the association gone the details of the pair go as well; just the state remains to tell
  // what happened.
  EXPECT_EQ(Of(4, LD::ATTR_NAME_CACHE_ALGORITHM), "-");
  EXPECT_EQ(Of(3, LD::ATTR_NAME_CACHING_ASSOCIATION), LD::ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN);

  // Caching version 1 reports no write-policy status; an older one stays.
  m_controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_SSD_CACHING_VERSION, "1"));
  // Removed first, because the read leaves an existing value alone in this version. If the
  // attribute came back, the read would have published it.
  m_drives.at(3)->RemoveAttribute(LD::ATTR_NAME_CACHE_WRITE_POLICY_REQUESTED);
  ASSERT_TRUE(Perform(m_drives.at(3), new Operations::ReadLogicalDriveInfo()).IsSuccess());
  EXPECT_EQ(Of(3, LD::ATTR_NAME_CACHE_WRITE_POLICY_REQUESTED), "-");
  // The version limits just the requested write policy; the rest of the caching record is still
  // published.
  EXPECT_EQ(Of(3, LD::ATTR_NAME_CACHE_LINE_SIZE), "64");

  // Without SSD caching support the record alone tells: a drive of a pair
  // cannot be served here, a drive in none is unaffected.
  m_controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_SSD_CACHING_SUPPORTED, "ATTR_VALUE_SSD_CACHING_SUPPORTED_FALSE"));
  // The drive is read again over the attributes of the supported run, so the cache state checked
  // below must be actively removed.
  ASSERT_TRUE(Perform(m_drives.at(3), new Operations::ReadLogicalDriveInfo()).IsSuccess());
  EXPECT_EQ(Of(3, LD::ATTR_NAME_CACHING_ASSOCIATION), LD::ATTR_VALUE_CACHING_ASSOCIATION_PRIMARY_LUN);
  EXPECT_EQ(Of(3, LD::ATTR_NAME_LU_CACHE_STATE), "-");
  // The missing support overrides the drive's own status. Drive 7 below goes through the same read
  // and stays OK, because its record names no pair.
  EXPECT_EQ(Of(3, LD::ATTR_NAME_STATUS), LD::ATTR_VALUE_STATUS_UNSUPPORTED_ON_THIS_CONTROLLER);
  ASSERT_TRUE(Perform(m_drives.at(7), new Operations::ReadLogicalDriveInfo()).IsSuccess());
  EXPECT_EQ(Of(7, LD::ATTR_NAME_CACHING_ASSOCIATION), LD::ATTR_VALUE_CACHING_ASSOCIATION_NONE);
  EXPECT_EQ(Of(7, LD::ATTR_NAME_STATUS), LD::ATTR_VALUE_STATUS_OK);

  // Caching bits that name neither side of a pair give no association at
  // all; on a controller without SSD caching that drive is not served.
  topology = States();
  // 0x04 sets neither bit 0, the cache side, nor bit 1, the primary side. This differs from having
  // no bits at all, which gives the association NONE.
  topology["controllers"][0]["arrays"][7]["logicalDrives"][0]["details"]["ssdCaching"] = {{"bits", 0x04}};
  Reenumerate(topology);
  // Set after Reenumerate, which has created a new controller; the change made further up went
  // with the old tree.
  m_controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_SSD_CACHING_SUPPORTED, "ATTR_VALUE_SSD_CACHING_SUPPORTED_FALSE"));
  ASSERT_TRUE(Perform(m_drives.at(7), new Operations::ReadLogicalDriveInfo()).IsSuccess());
  EXPECT_EQ(Of(7, LD::ATTR_NAME_CACHING_ASSOCIATION), "-");
  EXPECT_EQ(Of(7, LD::ATTR_NAME_STATUS), LD::ATTR_VALUE_STATUS_UNSUPPORTED_ON_THIS_CONTROLLER);
}

// The type of a drive may depend on another drive, such as the partner of a split mirror, so it is
// settled on the bottom-up pass. The first half checks the result of a full enumeration, the
// second half edits attributes by hand and runs just that pass again.
TEST_F(ReadLogicalDriveInfoTest, BottomUpTypes) {
  Reenumerate(States());
  // Drive 3 is the data side of a caching pair and still counts as plain data; just the cache side
  // gets a type of its own.
  const struct {
    std::uint16_t number;
    const char* type;
  } cases[] = {
      {0, LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA},
      {3, LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA},
      {4, LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE},
      {5, LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_PRIMARY},
      {6, LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP},
      {8, LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA},
  };
  for (const auto& c : cases) EXPECT_EQ(Of(c.number, LD::ATTR_NAME_LOGICAL_DRIVE_TYPE), c.type) << c.number;
  EXPECT_EQ(Of(6, LD::ATTR_NAME_IS_VOLUME_HIDDEN), LD::ATTR_VALUE_IS_VOLUME_HIDDEN_TRUE);
  EXPECT_EQ(Of(6, LD::ATTR_NAME_BACKUP_TIMESTAMP), "2013-03-07 01:03");
  // The arrays follow their drives.
  EXPECT_EQ(m_drives.at(4)->GetParent()->GetValueFor(A::ATTR_NAME_ARRAY_TYPE), A::ATTR_VALUE_ARRAY_TYPE_CACHE);
  EXPECT_EQ(m_drives.at(5)->GetParent()->GetValueFor(A::ATTR_NAME_ARRAY_TYPE),
            A::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY);
  EXPECT_EQ(m_drives.at(6)->GetParent()->GetValueFor(A::ATTR_NAME_ARRAY_TYPE),
            A::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP);

  // A backup whose primary failed, or is gone, is an orphan; a primary
  // whose backup is not hidden is a plain data volume.
  auto retype = [this](std::uint16_t n) {
    // The bottom-up pass judges by the attributes already on the devices, so the values edited by
    // hand below take effect.
    Perform(m_drives.at(n), new Operations::ReadLogicalDriveInfo(), Core::OperationContext::kBottomUpPass);
    return Of(n, LD::ATTR_NAME_LOGICAL_DRIVE_TYPE);
  };
  // The edits from here on add up: each step starts from the state that the one before it left.
  m_drives.at(5)->SetAttribute(Core::Attribute(LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_FAILED));
  EXPECT_EQ(retype(6), LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN);
  // The backup finds its primary by signature, so removing the signature makes the primary as good
  // as gone for drive 6, although the device is still in the tree.
  m_drives.at(5)->RemoveAttribute(LD::ATTR_NAME_SIGNATURE);
  EXPECT_EQ(retype(6), LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN);
  // The edit is on drive 6 but the type asked for next is that of drive 5: a primary is judged by
  // the state of its backup.
  m_drives.at(6)->SetAttribute(Core::Attribute(LD::ATTR_NAME_IS_VOLUME_HIDDEN, LD::ATTR_VALUE_IS_VOLUME_HIDDEN_FALSE));
  EXPECT_EQ(retype(5), LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA);
  // This attribute is the backup's link to its partner. Without the link, and no longer hidden
  // since the step above, drive 6 is neither backup nor orphan but plain data.
  m_drives.at(6)->RemoveAttribute(LD::ATTR_NAME_SIGNATURE_OTHER);
  EXPECT_EQ(retype(6), LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA);
}

// A drive is a boot target when its identifier matches a boot volume of the controller. The
// controller attributes are planted by hand after the enumeration, and the drives are read again
// to pick them up.
TEST_F(ReadLogicalDriveInfoTest, BootTargetNeedsAnIdentifier) {
  Reenumerate(States());
  const std::string id = Of(1, LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER);
  m_controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_BOOT_VOLUME_PRIMARY, ""));
  // The identifier of drive 1 is entered as the secondary volume, so the match below shows that
  // the secondary counts as well as the primary.
  m_controller->SetAttribute(Core::Attribute(AC::ATTR_NAME_BOOT_VOLUME_SECONDARY, id));
  ASSERT_TRUE(Perform(m_drives.at(1), new Operations::ReadLogicalDriveInfo()).IsSuccess());
  EXPECT_EQ(Of(1, LD::ATTR_NAME_BOOT_TARGET), LD::ATTR_VALUE_BOOT_TARGET_TRUE);
  // A drive without an identifier is never taken for the empty primary.
  m_drives.at(2)->RemoveAttribute(LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER);
  // Just the bottom-up pass is run, because a top-down read would fetch the identifier again and
  // undo the removal above.
  Perform(m_drives.at(2), new Operations::ReadLogicalDriveInfo(), Core::OperationContext::kBottomUpPass);
  EXPECT_EQ(Of(2, LD::ATTR_NAME_BOOT_TARGET), "-");
  // Without a primary boot volume no drive is a boot target.
  m_controller->RemoveAttribute(AC::ATTR_NAME_BOOT_VOLUME_PRIMARY);
  // Drive 1 carried the attribute after the read above, so this also shows that a read takes it
  // back when the conditions no longer hold.
  ASSERT_TRUE(Perform(m_drives.at(1), new Operations::ReadLogicalDriveInfo()).IsSuccess());
  EXPECT_EQ(Of(1, LD::ATTR_NAME_BOOT_TARGET), "-");
}

// On a controller of 32 logical drives the word is the one the record's
// header places.
TEST_F(ReadLogicalDriveInfoTest, EraseInProgress) {
  // The same word is read through both record layouts, and the published result must not differ
  // between them.
  for (const bool small : {false, true}) {
    SCOPED_TRACE(small);
    nlohmann::json topology = States();
    // The limit is changed before the enumeration, since the controller's size has to be known
    // when its drives are read.
    if (small) topology["controllers"][0]["limits"]["maxLogicalDrives"] = 32;
    // The high byte 0x32 is 50 in decimal, which is the percentage expected below.
    topology["controllers"][0]["arrays"][7]["logicalDrives"][0]["details"]["eraseWord"] = "0x3282";
    Reenumerate(topology);
    // Here the erase shows in the drive's main status too, unlike a parity initialization, which
    // leaves it OK.
    EXPECT_EQ(Of(7, LD::ATTR_NAME_STATUS), LD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS);
    EXPECT_EQ(Of(7, LD::ATTR_NAME_ERASE_STATUS), LD::ATTR_VALUE_ERASE_STATUS_ERASING);
    EXPECT_EQ(Of(7, LD::ATTR_NAME_ERASE_PATTERN), LD::ATTR_VALUE_ERASE_RESTRICTED_SANITIZE);
    EXPECT_EQ(Of(7, LD::ATTR_NAME_ERASE_PERCENT_COMPLETE), "50");
    // A neighbour without an erase word must not pick up any erase attribute.
    EXPECT_EQ(Of(8, LD::ATTR_NAME_ERASE_STATUS), "-");
  }
}

// Each failed sense is recorded in the result and leaves no progress of
// the earlier run; what the failed sense would have refreshed otherwise
// stays as it was.
TEST_F(ReadLogicalDriveInfoTest, FailedSensesPublishNothingStale) {
  // Each row fails one command. The first two are needed for the result and make the read fail;
  // the third has a substitute, so the read still succeeds. In all three the status keeps its
  // earlier value.
  const struct {
    const char* opcode;
    bool fails;
    const char* status;  // the status afterwards
  } cases[] = {
      {"0x50", true, LD::ATTR_VALUE_STATUS_RECOVERING},
      {"0x12", true, LD::ATTR_VALUE_STATUS_RECOVERING},
      {"0x10", false, LD::ATTR_VALUE_STATUS_RECOVERING},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opcode);
    // A good run comes first in each case, so there is earlier progress that a failing read could
    // wrongly leave behind.
    Reenumerate(States());
    const std::string id = Of(0, LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER);
    ASSERT_EQ(Of(0, LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE), "75.000000");
    nlohmann::json faulted = States();
    faulted["controllers"][0]["faults"] = nlohmann::json::array({{{"opcode", c.opcode}, {"commandStatus", 4}}});
    // Just the simulated hardware is swapped. The drives in m_drives keep the attributes of the
    // good run.
    LoadText(faulted.dump());
    const Core::OperationReturn result = Perform(m_drives.at(0), new Operations::ReadLogicalDriveInfo());
    EXPECT_EQ(result.IsSuccess(), !c.fails);
    EXPECT_EQ(Of(0, LD::ATTR_NAME_STATUS), c.status);
    if (c.fails) {
      // Values that describe a moment, such as progress and blocks left, must go when they cannot
      // be confirmed. Configuration such as the RAID level is kept, as the check after the loop
      // shows.
      for (const char* name : {LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE, LD::ATTR_NAME_BLOCKS_LEFT_TO_REBUILD,
                               LD::ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE, LD::ATTR_NAME_STATE,
                               LD::ATTR_NAME_BOOT_TARGET, LD::ATTR_NAME_BACKUP_TIMESTAMP})
        EXPECT_EQ(Of(0, name), "-") << name;
      EXPECT_EQ(Of(0, LD::ATTR_NAME_RAID), LD::ATTR_VALUE_RAID_5);  // kept
    } else {
      // Without identify data the name stays and INQUIRY gives the same
      // identifier.
      EXPECT_EQ(Of(0, LD::ATTR_NAME_LOGICAL_DRIVE_NAME), "rebuilding");
      EXPECT_EQ(Of(0, LD::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER), id);
      // The progress does not come from the command that failed here, so it is there after this
      // read.
      EXPECT_EQ(Of(0, LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE), "75.000000");
    }
    // The next case builds its own tree, so this one is released first.
    TearDown();
  }
}

// The array accelerator's read failing is told as a failed read of that
// drive, never shown as a disabled accelerator; the next good read shows
// the state again and drops the mark.
TEST_F(ReadLogicalDriveInfoTest, FailedAcceleratorReadIsAFailureNotAState) {
  Reenumerate(States());
  // Makes sure that the accelerator is known to be enabled, so that its absence later is the
  // effect of the failed read.
  ASSERT_EQ(Of(0, LD::ATTR_NAME_ARRAY_ACCELERATOR), LD::ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED);
  nlohmann::json faulted = States();
  // Just the command behind the accelerator status fails. The other commands work, which is why
  // the read as a whole is still a success and the failure has to be looked up on the drive.
  faulted["controllers"][0]["faults"] = nlohmann::json::array({{{"opcode", "0xC1"}, {"commandStatus", 4}}});
  LoadText(faulted.dump());
  const Core::OperationReturn result = Perform(m_drives.at(0), new Operations::ReadLogicalDriveInfo());
  EXPECT_TRUE(result.IsSuccess());
  EXPECT_EQ(Of(0, LD::ATTR_NAME_ARRAY_ACCELERATOR), "-");
  // The logical drive accelerator goes too, since it cannot be told without the status that
  // failed.
  EXPECT_EQ(Of(0, LD::ATTR_NAME_LOGICAL_DRIVE_ACCELERATOR), "-");
  // The whole list is compared, so the failure must be recorded exactly once and with nothing
  // beside it.
  EXPECT_EQ(Core::GetReadFailures(*m_drives.at(0)),
            std::vector<std::string>{"The array accelerator status (SENSE CACHE CONFIGURATION STATUS)"});

  // The good topology is loaded without a new enumeration, so recovery is tested on the same drive
  // that carries the mark.
  LoadText(States().dump());
  EXPECT_TRUE(Perform(m_drives.at(0), new Operations::ReadLogicalDriveInfo()).IsSuccess());
  EXPECT_EQ(Of(0, LD::ATTR_NAME_ARRAY_ACCELERATOR), LD::ATTR_VALUE_ARRAY_ACCELERATOR_ENABLED);
  EXPECT_TRUE(Core::GetReadFailures(*m_drives.at(0)).empty());
}

// The mixing warning is decided by the configuration step, before the
// status step reads the encryption: from the state an earlier run
// published. The run whose status reads encryption off still warns; the
// next one no longer does.
TEST_F(ReadLogicalDriveInfoTest, MixingWarningFollowsTheEncryptionOfTheEarlierRun) {
  // Encryption is on in all three rows. The first has both remaining conditions for the warning,
  // accelerated I/O path and no support for mixing; each of the others takes one of them away.
  const struct {
    const char* mode;
    const char* mixingSupported;
    bool warns;
  } cases[] = {
      {A::ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH, AC::ATTR_VALUE_ENCRYPTION_GRAVLO_MIXING_SUPPORTED_FALSE, true},
      {A::ATTR_VALUE_ACCELERATION_MODE_INDEPENDENT, AC::ATTR_VALUE_ENCRYPTION_GRAVLO_MIXING_SUPPORTED_FALSE, false},
      {A::ATTR_VALUE_ACCELERATION_MODE_ACCELERATED_IO_PATH, "ATTR_VALUE_ENCRYPTION_GRAVLO_MIXING_SUPPORTED_TRUE", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " " + c.mixingSupported);
    Reenumerate(States());
    const Handle drive = m_drives.at(0);
    // The acceleration mode belongs to the array, the encryption support to the controller and the
    // encryption state to the drive, so the conditions are planted on three devices.
    drive->GetParent()->SetAttribute(Core::Attribute(A::ATTR_NAME_ACCELERATION_MODE, Core::AttributeValue(c.mode)));
    m_controller->SetAttribute(
        Core::Attribute(AC::ATTR_NAME_ENCRYPTION_GRAVLO_MIXING_SUPPORTED, Core::AttributeValue(c.mixingSupported)));
    m_controller->SetAttribute(
        Core::Attribute(AC::ATTR_NAME_ENCRYPTION_ENABLED, Core::AttributeValue(AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE)));
    // Stands in for the state of an earlier run. The simulated drive is not encrypted, so the read
    // itself replaces this value.
    drive->SetAttribute(Core::Attribute(LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION,
                                        Core::AttributeValue(LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_ON)));
    ASSERT_TRUE(Perform(drive, new Operations::ReadLogicalDriveInfo()).IsSuccess());
    // The warning is set on the logical drive, although its attribute name comes from the
    // controller's set.
    EXPECT_EQ(Of(0, AC::ATTR_NAME_ENCRYPTION_GRAVLO_MIXING_WARNING),
              c.warns ? AC::ATTR_VALUE_ENCRYPTION_GRAVLO_MIXING_WARNING_TRUE : "-");
    // By the end of the same read the encryption is already off, beside a warning that was decided
    // before. A change in the order of the two steps would show in the pair of checks here.
    ASSERT_EQ(Of(0, LD::ATTR_NAME_LOGICAL_DRIVE_ENCRYPTION), LD::ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_OFF);
    ASSERT_TRUE(Perform(drive, new Operations::ReadLogicalDriveInfo()).IsSuccess());
    // The second read starts from encryption off, so the warning must be removed and not merely
    // left unset.
    EXPECT_EQ(Of(0, AC::ATTR_NAME_ENCRYPTION_GRAVLO_MIXING_WARNING), "-");
    TearDown();
  }
}

// This read refreshes just the progress, without a new enumeration. It hands its values back in
// the result and also updates the drive, so both places are checked.
TEST_F(ReadLogicalDriveInfoTest, ExpandRebuildProgressOnDemand) {
  Reenumerate(States());
  Operations::ReadExpandRebuildInfo read;
  // The filter is kept and asked again further down; it judges the drive's state at the time of
  // each call.
  const Common::shared_ptr<Core::Filter> filter = read.pFilterImpl();
  EXPECT_TRUE(filter->Apply(m_drives.at(0)).IsAvailable());
  EXPECT_TRUE(filter->Apply(m_drives.at(1)).IsAvailable());
  // Drive 2 is initializing parity, which is not the kind of work this read reports, so it is not
  // offered there.
  EXPECT_FALSE(filter->Apply(m_drives.at(2)).IsAvailable());

  Core::OperationReturn rebuild = Perform(m_drives.at(0), new Operations::ReadExpandRebuildInfo());
  ASSERT_TRUE(rebuild.IsSuccess());
  // The same figures as from the full read: 50 of 200 million blocks left is 75 percent done.
  EXPECT_EQ(rebuild.GetValueFor(LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE), "75.000000");
  EXPECT_EQ(rebuild.GetValueFor(LD::ATTR_NAME_REBUILD_FAULT_TOLERANCE_PERCENT_COMPLETE), "75.000000");
  EXPECT_EQ(rebuild.GetValueFor(LD::ATTR_NAME_BLOCKS_LEFT_TO_REBUILD), "50000000");
  EXPECT_EQ(Of(0, LD::ATTR_NAME_BLOCKS_LEFT_TO_REBUILD), "50000000");
  Core::OperationReturn expand = Perform(m_drives.at(1), new Operations::ReadExpandRebuildInfo());
  EXPECT_EQ(expand.GetValueFor(LD::ATTR_NAME_EXPAND_PERCENT_COMPLETE), "75.000000");
  EXPECT_EQ(expand.GetValueFor(LD::ATTR_NAME_BLOCKS_LEFT_TO_EXPAND), "200000000");

  // The controller now reports the expansion done: the drive loses its
  // progress and the read is no longer offered.
  nlohmann::json done = States();
  done["controllers"][0]["arrays"][1]["logicalDrives"][0]["status"] = 0;
  LoadText(done.dump());
  // The read still succeeds when the work has ended in the meantime. It brings the status up to
  // date and removes the progress, which in turn makes the filter refuse the drive.
  ASSERT_TRUE(Perform(m_drives.at(1), new Operations::ReadExpandRebuildInfo()).IsSuccess());
  EXPECT_EQ(Of(1, LD::ATTR_NAME_STATUS), LD::ATTR_VALUE_STATUS_OK);
  EXPECT_EQ(Of(1, LD::ATTR_NAME_BLOCKS_LEFT_TO_EXPAND), "-");
  EXPECT_FALSE(filter->Apply(m_drives.at(1)).IsAvailable());

  // A failed sense: failure recorded, progress gone, status kept.
  done["controllers"][0]["faults"] = nlohmann::json::array({{{"opcode", "0x12"}, {"commandStatus", 4}}});
  LoadText(done.dump());
  // Drive 0 is used because it still carries progress from the read above; that of drive 1 is
  // already gone.
  EXPECT_FALSE(Perform(m_drives.at(0), new Operations::ReadExpandRebuildInfo()).IsSuccess());
  EXPECT_EQ(Of(0, LD::ATTR_NAME_BLOCKS_LEFT_TO_REBUILD), "-");
  EXPECT_EQ(Of(0, LD::ATTR_NAME_STATUS), LD::ATTR_VALUE_STATUS_RECOVERING);
}

// A denominator of 0 still publishes a percentage, "nan", which is no
// valid percentage, and the read succeeds with the blocks left.
TEST_F(ReadLogicalDriveInfoTest, ExpandRebuildProgressOverAZeroDenominator) {
  const struct {
    // A row names the drive, the attribute that serves as denominator for its kind of work, and
    // the two results to look at: blocks per drive for a rebuild, usable blocks for an expansion.
    std::size_t drive;
    const char* denominator;
    const char* percent;
    const char* left;
  } cases[] = {
      {0, LD::ATTR_NAME_BLOCKS_PER_DRIVE, LD::ATTR_NAME_REBUILD_PERCENT_COMPLETE, LD::ATTR_NAME_BLOCKS_LEFT_TO_REBUILD},
      {1, LD::ATTR_NAME_USEABLE_BLOCKS, LD::ATTR_NAME_EXPAND_PERCENT_COMPLETE, LD::ATTR_NAME_BLOCKS_LEFT_TO_EXPAND},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.denominator);
    Reenumerate(States());
    // The denominator is changed on the drive and not in the topology. This works because the
    // on-demand read takes it from the drive's attributes and fetches just the progress.
    m_drives.at(c.drive)->SetAttribute(Core::Attribute(c.denominator, Core::AttributeValue("0")));
    const Core::OperationReturn result = Perform(m_drives.at(c.drive), new Operations::ReadExpandRebuildInfo());
    ASSERT_TRUE(result.IsSuccess());
    EXPECT_EQ(result.GetValueFor(c.percent), "nan");
    // The value reaches both the result and the drive, so users of either must be ready for text
    // that is no percentage.
    EXPECT_EQ(Of(c.drive, c.percent), "nan");
    EXPECT_NE(result.GetValueFor(c.left), "");
    TearDown();
  }
}

// Three states of the controller's identify function: running, idle, and not readable. The values
// come back in the result of the operation, and the same controller handle serves for all three.
TEST_F(ReadLogicalDriveInfoTest, IdentifyLedState) {
  nlohmann::json topology = States();
  Reenumerate(topology);
  Core::OperationReturn blinking = Perform(m_controller, new Operations::ReadDeviceLEDInfo());
  ASSERT_TRUE(blinking.IsSuccess());
  // The bundled topology describes an identify run in progress, so the original duration, the
  // elapsed time and the number of devices are all reported.
  EXPECT_EQ(blinking.GetValueFor(Operations::ReadDeviceLEDInfo::kOriginalDuration), "601");
  EXPECT_EQ(blinking.GetValueFor(Operations::ReadDeviceLEDInfo::kElapsedDuration), "20");
  EXPECT_EQ(blinking.GetValueFor(Operations::ReadDeviceLEDInfo::kDevicesIdentifying), "2");

  topology["controllers"][0].erase("maintenance");
  // Just the simulated hardware changes. The operation asks the controller anew, so no enumeration
  // is needed to see the idle state.
  LoadText(topology.dump());
  Core::OperationReturn idle = Perform(m_controller, new Operations::ReadDeviceLEDInfo());
  EXPECT_EQ(idle.GetValueFor(Operations::ReadDeviceLEDInfo::kOriginalDuration), "0");
  // When nothing is identifying, the duration and the device count are 0 but the elapsed time is
  // left out altogether.
  EXPECT_FALSE(idle.HasAttribute(Operations::ReadDeviceLEDInfo::kElapsedDuration));
  EXPECT_EQ(idle.GetValueFor(Operations::ReadDeviceLEDInfo::kDevicesIdentifying), "0");

  topology["controllers"][0]["faults"] = nlohmann::json::array({{{"opcode", "0x17"}, {"commandStatus", 4}}});
  LoadText(topology.dump());
  Core::OperationReturn failed = Perform(m_controller, new Operations::ReadDeviceLEDInfo());
  EXPECT_FALSE(failed.IsSuccess());
  // This sets a failed read apart from the idle state: idle gives a duration of 0, a failure gives
  // no duration.
  EXPECT_FALSE(failed.HasAttribute(Operations::ReadDeviceLEDInfo::kOriginalDuration));
}

}  // namespace
