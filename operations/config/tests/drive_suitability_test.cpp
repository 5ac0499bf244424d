// Which drives may take a place in an existing array: the size test holds
// a drive's usable blocks (total less reserved) between what the array's
// logical drives need and its smallest spare, and a drive whose size is not
// known, or whose reserved blocks exceed it, is never suitable.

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

TEST(DriveSuitabilityTest, OnlyADriveOfKnownUsableSizeIsSuitable) {
  const Handle array(new Schema::Array(0, LogicalDriveMap(4), PhysicalDriveMap(16), PhysicalDriveMap(16),
                                       PhysicalDriveMap(16), PhysicalDriveMap(16), PhysicalDriveMap(16),
                                       Schema::Array::EntryList(), 0, 0));
  struct Case {
    const char* what;
    const char* total;
    const char* reserved;
    std::optional<std::uint64_t> usable;
  };
  const std::vector<Case> cases = {
      {"total less reserved", "1000", "32", 968},
      {"no reserved blocks", "1000", nullptr, 1000},
      {"reserved as large as the total", "32", "32", 0},
      {"reserved above the total", "32", "33", std::nullopt},
      {"reserved without a total", nullptr, "32", std::nullopt},
  };
  for (const Case& c : cases) {
    const Handle drive = Drive(c.total, c.reserved);
    EXPECT_EQ(c.usable, Operations::GetUsableDriveBlocks(*drive)) << c.what;
    // The array needs nothing and has no spare: only the size's being
    // known decides.
    EXPECT_EQ(c.usable.has_value(), Operations::IsDriveCapacitySuitable(drive, array)) << c.what;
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
