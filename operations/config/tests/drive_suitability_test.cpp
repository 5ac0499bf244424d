// Which drives may take a place in an existing array: the size test holds
// a drive's usable blocks (total less reserved, a missing count read as 0)
// between what the array's logical drives need and its smallest spare, and
// a drive whose reserved blocks exceed its total is never suitable.

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_erase.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_physical_drive_status.h"
#include "core/device_association.h"
#include "operations/config/drive_suitability.h"
#include "schema/array.h"
#include "schema/logical_drive.h"
#include "schema/physical_drive.h"

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;
using Handle = Common::shared_ptr<Core::Device>;

Handle Drive(const char* total, const char* reserved) {
  Handle drive(new Schema::PhysicalDrive("drive", 0, -1));
  if (total != nullptr) drive->SetAttribute(Core::Attribute(PD::ATTR_NAME_TOTAL_BLOCKS, total));
  if (reserved != nullptr) drive->SetAttribute(Core::Attribute(PD::ATTR_NAME_RIS_BLOCKS, reserved));
  return drive;
}

// The array's spare drives.
void Associate(const Handle& array, const std::vector<Handle>& spares) {
  Common::shared_ptr<Core::DeviceAssociation> association(new Core::DeviceAssociation("ASSOCIATION_SPARE_DRIVE"));
  for (const Handle& spare : spares) association->AddDevice(spare);
  array->AddAssociation(association);
}

TEST(DriveSuitabilityTest, ADriveIsSuitableUnlessItsReservedBlocksExceedItsTotal) {
  const Handle array(new Schema::Array(0, LogicalDriveMap(4), PhysicalDriveMap(16), PhysicalDriveMap(16),
                                       PhysicalDriveMap(16), PhysicalDriveMap(16), PhysicalDriveMap(16),
                                       Schema::Array::EntryList(), 0, 0));
  struct Case {
    const char* what;
    const char* total;
    const char* reserved;
    std::optional<std::uint64_t> usable;
    bool suitable;  // for an array that needs nothing and has no spare
  };
  const std::vector<Case> cases = {
      {"total less reserved", "1000", "32", 968, true},
      {"no reserved blocks", "1000", nullptr, 1000, true},
      {"reserved as large as the total", "32", "32", 0, true},
      {"reserved above the total", "32", "33", std::nullopt, false},
      {"reserved without a total", nullptr, "32", std::nullopt, false},
      // Both counts read as 0: no blocks, and the array needs none.
      {"neither a total nor reserved blocks", nullptr, nullptr, std::nullopt, true},
  };
  for (const Case& c : cases) {
    const Handle drive = Drive(c.total, c.reserved);
    EXPECT_EQ(c.usable, Operations::GetUsableDriveBlocks(*drive)) << c.what;
    EXPECT_EQ(c.suitable, Operations::IsDriveCapacitySuitable(drive, array)) << c.what;
  }
}

// The usable blocks must hold what the last logical drive ends at and must
// not exceed the smallest spare's whole total; spares of no known size set
// no bound.
TEST(DriveSuitabilityTest, ADriveFitsBetweenTheNeededBlocksAndTheSmallestSpare) {
  struct Case {
    const char* what;
    std::vector<const char*> spares;  // each spare's total; nullptr: none given
    const char* total;                // the drive's, 32 of them reserved
    bool suitable;
  };
  // The logical drives end at block 2148.
  const std::vector<Case> cases = {
      {"usable blocks equal to the needed ones", {}, "2180", true},
      {"one block fewer than needed", {}, "2179", false},
      {"usable blocks equal to the smallest spare", {"5000", "4000"}, "4032", true},
      {"one block more than the smallest spare", {"5000", "4000"}, "4033", false},
      {"no spare: no upper bound", {}, "18446744073709551615", true},
      {"spares without a size or of 0 blocks: no upper bound", {nullptr, "0"}, "18446744073709551615", true},
      {"a spare of 0 blocks is passed over", {"0", "3000"}, "3033", false},
  };
  for (const Case& c : cases) {
    const Handle array(new Schema::Array(0, LogicalDriveMap(4), PhysicalDriveMap(16), PhysicalDriveMap(16),
                                         PhysicalDriveMap(16), PhysicalDriveMap(16), PhysicalDriveMap(16),
                                         Schema::Array::EntryList(), 0, 0));
    for (const auto& [number, offset, blocks] : {std::tuple{0, "2048", "100"}, std::tuple{1, "0", "2048"}}) {
      Handle drive(new Schema::LogicalDrive(static_cast<unsigned short>(number), "ld"));
      drive->SetAttribute(Core::Attribute("ATTR_NAME_DATA_OFFSET", offset));
      drive->SetAttribute(Core::Attribute("ATTR_NAME_BLOCKS_PER_DRIVE", blocks));
      array->AddChild(drive);
    }
    std::vector<Handle> spares;
    for (const char* total : c.spares) spares.push_back(Drive(total, nullptr));
    if (!c.spares.empty()) Associate(array, spares);
    EXPECT_EQ(2148u, Operations::GetRequiredBlocksPerDrive(array)) << c.what;
    EXPECT_EQ(c.suitable, Operations::IsDriveCapacitySuitable(Drive(c.total, "32"), array)) << c.what;
  }
}

// The needed blocks are those of the logical drive at the largest data
// offset; of two at the same offset the one found last decides, and an
// array without logical drives needs none.
TEST(DriveSuitabilityTest, TheLogicalDriveFoundLastAtTheLargestOffsetDecidesTheNeededBlocks) {
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> drives;  // offset and blocks per drive, in the order found
    std::uint64_t needed;
  };
  const std::vector<Case> cases = {
      {"no logical drive", {}, 0},
      {"the larger offset first", {{"2048", "100"}, {"0", "2048"}}, 2148},
      {"two at the largest offset: the second", {{"0", "2048"}, {"2048", "100"}, {"2048", "50"}}, 2098},
      {"two at the largest offset, the other way round", {{"2048", "50"}, {"2048", "100"}, {"0", "2048"}}, 2148},
  };
  for (const Case& c : cases) {
    const Handle array(new Schema::Array(0, LogicalDriveMap(4), PhysicalDriveMap(16), PhysicalDriveMap(16),
                                         PhysicalDriveMap(16), PhysicalDriveMap(16), PhysicalDriveMap(16),
                                         Schema::Array::EntryList(), 0, 0));
    unsigned short number = 0;
    for (const auto& [offset, blocks] : c.drives) {
      Handle drive(new Schema::LogicalDrive(number++, "ld"));
      drive->SetAttribute(Core::Attribute("ATTR_NAME_DATA_OFFSET", offset));
      drive->SetAttribute(Core::Attribute("ATTR_NAME_BLOCKS_PER_DRIVE", blocks));
      array->AddChild(drive);
    }
    EXPECT_EQ(c.needed, Operations::GetRequiredBlocksPerDrive(array)) << c.what;
  }
}

TEST(DriveSuitabilityTest, FailedAndErasedDrivesAreNotUsablePredictiveFailureIs) {
  const std::vector<std::pair<const char*, bool>> cases = {
      {"", true},
      {PD::ATTR_VALUE_STATUS_OK, true},
      {PD::ATTR_VALUE_STATUS_PREDICTIVE_FAILURE, true},
      {PD::ATTR_VALUE_STATUS_FAILED, false},
      {PD::ATTR_VALUE_STATUS_FAILED_DUE_TO_PSA, false},
      {PD::ATTR_VALUE_STATUS_QUEUED_FOR_ERASE, false},
      {PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS, false},
      {PD::ATTR_VALUE_STATUS_ERASE_COMPLETED, false},
      {PD::ATTR_VALUE_STATUS_ERASE_FAILED, false},
      {PD::ATTR_VALUE_STATUS_ERASE_ABORTED, false},
      {PD::ATTR_VALUE_STATUS_NOT_SUPPORTED, false},
  };
  for (const auto& [status, usable] : cases) EXPECT_EQ(usable, Operations::IsPhysicalDriveStatusUsable(status)) << status;
}

TEST(DriveSuitabilityTest, ATransformationAsksForTheUsedOrTheWholeSizePerDrive) {
  struct Case {
    const char* what;
    const char* total;     // the array's blocks per drive
    const char* reserved;  // its reserved blocks per drive
    std::uint64_t whole;
  };
  const std::vector<Case> cases = {
      {"blocks per drive less reserved", "5000000000", "32768", 4999967232ull},
      {"no reserved blocks", "1000", nullptr, 1000},
      {"reserved above the blocks per drive", "32", "33", 0},
  };
  for (const Case& c : cases) {
    const Handle array(new Schema::Array(0, LogicalDriveMap(4), PhysicalDriveMap(16), PhysicalDriveMap(16),
                                         PhysicalDriveMap(16), PhysicalDriveMap(16), PhysicalDriveMap(16),
                                         Schema::Array::EntryList(), 0, 0));
    array->SetAttribute(Core::Attribute("ATTR_NAME_TOTAL_BLOCKS_PER_PHYSICAL_DRIVE", c.total));
    if (c.reserved != nullptr) array->SetAttribute(Core::Attribute("ATTR_NAME_RIS_BLOCKS_PER_PHYSICAL_DRIVE", c.reserved));
    // Two logical drives at offsets 0 and 2048: the later one ends the used space.
    for (const auto& [number, offset, blocks] : {std::tuple{0, "0", "2048"}, std::tuple{1, "2048", "100"}}) {
      Handle drive(new Schema::LogicalDrive(static_cast<unsigned short>(number), "ld"));
      drive->SetAttribute(Core::Attribute("ATTR_NAME_DATA_OFFSET", offset));
      drive->SetAttribute(Core::Attribute("ATTR_NAME_BLOCKS_PER_DRIVE", blocks));
      array->AddChild(drive);
    }
    EXPECT_EQ(2148u, Operations::GetTargetBlocksPerDrive(array, true)) << c.what;
    EXPECT_EQ(c.whole, Operations::GetTargetBlocksPerDrive(array, false)) << c.what;
  }
}

}  // namespace
