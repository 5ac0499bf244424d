// The numbers and places new logical drives take: the lowest free numbers
// whatever order the drives come in, and a volume checked against the
// array's free space behind its next data offset, without wrapping.

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "core/attributes/storagemod_logical_drive.h"
#include "operations/config/new_volume_space.h"
#include "schema/logical_drive.h"

namespace {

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

TEST(FitsInFreeSpaceTest, AVolumeFitsWhenWhatItTakesFromTheNextDataOffsetIsFree) {
  // Two data drives; the array's next data offset 1000 and 8000 blocks
  // free behind it: 4000 on each drive.
  struct Case {
    std::uint64_t start, perDrive;
    std::uint32_t alignment;
    bool fits;
    std::uint64_t placed;
  } cases[] = {
      {1000, 4000, 512, true, 1000},   // the whole free space
      {1000, 4001, 512, false, 1000},  // one block too many
      {3000, 2000, 512, true, 3000},   // behind a volume of 2000
      {3000, 2001, 512, false, 3000},
      {1001, 100, 4096, true, 1008},   // raised to 4 KiB before the check
      {3000, 1000, 1048576, false, 4096},  // raised to 1 MiB, written back though it does not fit
      {1001, 100, 0, true, 1001},      // no alignment: no division by 0
      {999, 100, 512, false, 999},     // before the next data offset
      {1000, UINT64_MAX, 512, false, 1000},              // no wrap of the sum
      {1000, UINT64_MAX / 2 + 1, 512, false, 1000},      // nor of the product
      {UINT64_MAX - 2, 1, 4096, false, UINT64_MAX - 2},  // nor of the rounding
  };
  for (const Case& c : cases) {
    std::uint64_t start = c.start;
    EXPECT_EQ(c.fits, Operations::FitsInFreeSpace(start, c.perDrive, c.alignment, 2, 1000, 8000))
        << c.start << "+" << c.perDrive;
    EXPECT_EQ(c.placed, start) << c.start << "+" << c.perDrive;
  }
}

}  // namespace
