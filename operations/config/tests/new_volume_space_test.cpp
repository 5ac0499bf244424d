// The numbers and extents new logical drives take: the lowest free numbers
// whatever order the drives come in, and extents checked against what is
// already there and the end of the space, without wrapping.

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "core/attributes/storagemod_logical_drive.h"
#include "operations/config/new_volume_space.h"
#include "schema/logical_drive.h"

namespace {

using Operations::VolumeExtent;
using Handle = Common::shared_ptr<Core::Device>;

Operations::DeviceList Drives(const std::vector<int>& numbers) {
  Operations::DeviceList drives;
  for (int number : numbers) {
    Handle drive(new Schema::LogicalDrive(static_cast<unsigned short>(number < 0 ? 0 : number), "ld"));
    if (number < 0) drive->RemoveAttribute(Interface::StorageMod::LogicalDrive::ATTR_NAME_DRIVE_NUMBER);
    drives.push_back(drive);
  }
  return drives;
}

TEST(FindFreeDriveNumbersTest, TheLowestNumbersNotInUseWhateverTheOrder) {
  struct Case {
    std::vector<int> inUse;  // -1: a drive whose number is not known
    std::uint16_t wanted;
    std::uint32_t limit;
    std::vector<std::uint16_t> expected;
  } cases[] = {
      {{0, 2}, 3, 64, {1, 3, 4}},
      {{2, 0}, 3, 64, {1, 3, 4}},  // listed out of order
      {{2, -1}, 2, 64, {1, 3}},    // an unknown number takes the lowest open one
      {{0, 1, 3}, 2, 64, {2, 4}},
      {{0, 0, 2}, 2, 64, {1, 3}},  // a number listed twice hands out none in use
      {{}, 2, 64, {0, 1}},
      {{0, 1}, 3, 3, {2}},  // the numbers run out at the limit
  };
  for (const Case& c : cases) {
    std::vector<std::uint16_t> out;
    Operations::FindFreeDriveNumbers(Drives(c.inUse), out, c.wanted, c.limit);
    EXPECT_EQ(c.expected, out) << c.inUse.size() << " in use";
  }
}

TEST(FitsInFreeSpaceTest, AnExtentIsCheckedAgainstTheSensedExtentsAndTheEnd) {
  const std::vector<VolumeExtent> taken = {{0, 1000}, {5000, 1000}};
  struct Case {
    std::uint64_t start, perDrive;
    std::uint32_t alignment, blockBytes;
    std::uint64_t end;
    bool fits;
    std::uint64_t placed;
  } cases[] = {
      {1000, 4000, 512, 512, 10000, true, 1000},     // between the two
      {1000, 4001, 512, 512, 10000, false, 1000},    // into the second
      {6000, 4000, 512, 512, 10000, true, 6000},     // up to the end exactly
      {6000, 4001, 512, 512, 10000, false, 6000},    // past the end
      {500, 100, 512, 512, 10000, false, 500},       // a stale next offset inside the first
      {1001, 100, 4096, 512, 10000, true, 1008},     // raised to 4 KiB
      {1001, 100, 4096, 4096, 10000, true, 1001},    // 4K blocks: one block is the unit
      {1001, 100, 2048, 4096, 10000, true, 1001},    // below a block: no division by 0
      {6000, UINT64_MAX, 512, 512, UINT64_MAX, false, 6000},  // no wrap
      {UINT64_MAX - 2, 1, 4096, 512, UINT64_MAX, false, UINT64_MAX - 2},
  };
  for (const Case& c : cases) {
    std::uint64_t start = c.start;
    EXPECT_EQ(c.fits, Operations::FitsInFreeSpace(start, c.perDrive, c.alignment, c.blockBytes, taken, c.end))
        << c.start << "+" << c.perDrive;
    EXPECT_EQ(c.placed, start) << c.start << "+" << c.perDrive;
  }
}

}  // namespace
