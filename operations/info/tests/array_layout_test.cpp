// What an array offers per drive (from the identify data of its data
// drives) and how its logical drives lie on them, on data written by hand.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_logical_drive_values.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "operations/info/array_geometry.h"
#include "operations/info/array_layout.h"

namespace {

namespace A = Interface::StorageMod::Array;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
using namespace Operations;

// The largest 64-bit value. It stands for two things below: the start value of the search for the
// smallest drive, still there when the map is empty, and a factor so large that a common multiple
// with its neighbour cannot fit in 64 bits.
constexpr std::uint64_t kAllOnes = ~std::uint64_t{0};

// One data drive's identify answer.
struct Drive {
  // The rows below fill this struct by position, so the order of the fields is part of every row:
  // a field added or moved in the middle shifts the values after it. Fields left out take the
  // defaults, so {1000, 10} is a SAS drive with 512-byte blocks that is present, answers and is
  // not erasing.
  std::uint32_t totalBlocks;
  std::uint32_t reservedBlocks = 32;
  std::uint16_t blockSize = 512;
  // Power of two between logical and physical block size: 512-byte blocks with exponent 3 give 512
  // * 2^3 = 4096-byte physical blocks, which is what the expected alignment is built from.
  std::uint8_t exponent = 0;
  // What the identify callback returns. The answer's bytes are filled in either way, so a row can
  // pair a failed command with an answer that still says present.
  bool answers = true;
  bool present = true;
  bool erasing = false;
  std::uint8_t deviceType = 2;  // SAS
  // 64-bit block count, expected to count only when totalBlocks is all ones and the row has
  // big-drive support; without that support the 5000 of one row is ignored.
  std::uint64_t bigTotalBlocks = 0;
};

// Stores the value little-endian, lowest byte first: 4096 in width 2 becomes 0x00, 0x10. The width
// may be at most 8, since a larger one would shift a 64-bit value by 64 or more, and the caller
// keeps at + width inside the structure.
void Put(Common::copy_ptr<PHYSICAL_DRIVE_STATUS>& buffer, std::size_t at, std::uint64_t value, int width) {
  for (int i = 0; i < width; ++i) buffer.bytes()[at + i] = static_cast<unsigned char>(value >> (8 * i));
}

struct GeometryCase {
  const char* name;
  std::vector<Drive> drives;
  bool bigDrives;
  ArrayGeometry expected;
};

// The interface defaults to SAS because a Drive does. The two flags for unread data are not set
// here; rows that expect them wrap the result in Unread.
ArrayGeometry Expect(std::uint64_t smallest, std::uint32_t reserved, std::uint64_t blockSize, std::uint64_t alignment,
                     bool good, bool erasing, const char* interface = PD::ATTR_VALUE_INTERFACE_SAS) {
  ArrayGeometry g;
  g.smallestBlocks = smallest;
  g.reservedBlocks = reserved;
  g.blockSize = blockSize;
  g.alignment = alignment;
  g.allDrivesGood = good;
  g.erasing = erasing;
  g.interfaceText = interface;
  return g;
}

// What an identify that never came leaves unread: the sizes, and the
// texts while no drive's answer says present.
ArrayGeometry Unread(ArrayGeometry g, bool sizes, bool texts) {
  g.identifyRefused = sizes;
  g.textsUnread = texts;
  return g;
}

// Each row runs ComputeArrayGeometry against a callback that plays the controller, building every
// identify answer from the row's drives, and then compares the whole result field by field.
TEST(ArrayGeometryTest, SmallestDriveBlockSizeAlignmentAndFailures) {
  // The alignment is the least common multiple of the logical and physical block sizes. For {800,
  // 10, 4096} and {900, 20, 512, 3} that is 4096 against 512 and 512 * 2^3 = 4096, so 4096. With
  // exponent 63, 512 * 2^63 = 2^72 leaves 0 in 64 bits, counts as 1, and the logical 512 remains.
  const GeometryCase cases[] = {
      {"smallest of three gives reserved and block size",
       {{1000, 10}, {800, 20, 4096}, {900, 30, 512}}, false, Expect(800, 20, 4096, 4096, true, false)},
      {"equal sizes: the first in index order", {{800, 10, 512}, {800, 20, 4096}}, false,
       Expect(800, 10, 512, 4096, true, false)},
      {"last drive with 4096-byte physical blocks", {{800, 10, 512}, {900, 20, 512, 3}}, false,
       Expect(800, 10, 512, 4096, true, false)},
      {"4096 physical against 4096 logical", {{800, 10, 4096}, {900, 20, 512, 3}}, false,
       Expect(800, 10, 4096, 4096, true, false)},
      {"a zero block size counts as 1", {{800, 10, 0}}, false, Expect(800, 10, 0, 1, true, false)},
      {"coprime sizes end at once", {{800, 10, 65534}, {900, 20, 65535}}, false,
       Expect(800, 10, 65534, 65534ull * 65535ull, true, false)},
      {"a product past 64 bits wraps to 0, counted as 1", {{800, 10, 512, 63}}, false,
       Expect(800, 10, 512, 512, true, false)},
      {"the exponent is taken modulo 64", {{800, 10, 512, 67}}, false, Expect(800, 10, 512, 4096, true, false)},
      // 2^63 against 520-byte blocks: stepping would take some 10^16 steps.
      {"a multiple past 64 bits is the larger, not stepped", {{800, 10, 520}, {900, 20, 512, 54}}, false,
       Expect(800, 10, 520, 1ull << 63, true, false)},
      {"all ones without big-drive support", {{0xFFFFFFFFu, 1, 512, 0, true, true, false, 2, 5000}}, false,
       Expect(0xFFFFFFFFull, 1, 512, 512, true, false)},
      {"all ones with big-drive support", {{0xFFFFFFFFu, 1, 512, 0, true, true, false, 2, 1ull << 40}}, true,
       Expect(1ull << 40, 1, 512, 512, true, false)},
      {"second drive fails: numbers reset, erasing kept",
       {{800, 10, 512, 0, true, true, true}, {700, 20, 512, 0, false}, {600, 30, 512, 0, true, true, true}}, false,
       Unread(Expect(0, 0, 0, 512, false, true, PD::ATTR_VALUE_INTERFACE_SAS), true, false)},
      {"a drive not present fails; interface from the first present drive",
       {{800, 10, 512, 0, true, false, false, 1}, {900, 20, 512, 0, true, true, false, 2}}, false,
       Expect(0, 0, 0, 512, false, false, PD::ATTR_VALUE_INTERFACE_SAS)},
      {"no drive present: interface of the failing drive",
       {{800, 10, 512, 0, true, false, false, 1}}, false,
       Expect(0, 0, 0, 512, false, false, PD::ATTR_VALUE_INTERFACE_SATA)},
      {"second walk: a failed command whose answer says present gives the interface",
       {{800, 10, 512, 0, true, false, false, 1}, {900, 20, 512, 0, false, true, false, 2}}, false,
       Expect(0, 0, 0, 512, false, false, PD::ATTR_VALUE_INTERFACE_SAS)},
      // Its answer zero filled: device type 0.
      {"an unanswered drive, none present: the texts of the failing drive",
       {{800, 10, 512, 0, false, false, false, 0}}, false,
       Unread(Expect(0, 0, 0, 512, false, false, PD::ATTR_VALUE_INTERFACE_PARALLEL), true, true)},
      {"an unanswered drive, a later one present: the texts of the present drive",
       {{800, 10, 512, 0, false, false, false, 0}, {900, 20, 512, 0, true, true, false, 1}}, false,
       Unread(Expect(0, 0, 0, 512, false, false, PD::ATTR_VALUE_INTERFACE_SATA), true, false)},
  };
  for (const GeometryCase& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicalDriveMap map(16);
    for (std::size_t i = 0; i < c.drives.size(); ++i) {
      // Three drives sit at 1, 4 and 7. The gaps show that the walk follows the map's set entries
      // rather than counting from 0 to the number of drives.
      map.Set(static_cast<std::uint32_t>(3 * i + 1));  // drives spread over the map
    }
    // Only a lower bound is checked at the end, because a drive may be identified again when the
    // texts are looked for after a failure.
    int identifies = 0;
    const ArrayGeometry g = ComputeArrayGeometry(
        map, c.bigDrives, [&](std::uint16_t index, Common::copy_ptr<PHYSICAL_DRIVE_STATUS>& buffer) {
          ++identifies;
          // An index the map does not hold is caught here: 2 leaves a remainder of 1, and 0 gives
          // -1, as the subtraction is done in int.
          EXPECT_EQ((index - 1) % 3, 0);
          // Undoes the spreading, so index 7 is drive 2 of the row. An index past the row's last
          // drive makes at() throw instead of reading beyond the vector.
          const Drive& d = c.drives.at((index - 1) / 3);
          // The second argument is the byte offset in the identify structure and the last the
          // field's width. Both have to match what the geometry code reads, or a row would test a
          // field that was never filled.
          Put(buffer, 2, d.blockSize, 2);
          Put(buffer, 4, d.totalBlocks, 4);
          Put(buffer, 8, d.reservedBlocks, 4);
          Put(buffer, 103, d.present ? 1 : 0, 1);
          Put(buffer, 120, d.deviceType, 1);
          Put(buffer, 122, d.bigTotalBlocks, 8);
          // Erasing is a single bit, 0x10, of a 16-bit field; the other bits stay zero.
          Put(buffer, 1222, d.erasing ? 0x10 : 0, 2);
          Put(buffer, 1795, d.exponent, 1);
          // Returned only after the buffer is filled, which the row with a failed command and a
          // present drive depends on.
          return d.answers;
        });
    EXPECT_EQ(g.smallestBlocks, c.expected.smallestBlocks);
    EXPECT_EQ(g.reservedBlocks, c.expected.reservedBlocks);
    EXPECT_EQ(g.blockSize, c.expected.blockSize);
    EXPECT_EQ(g.alignment, c.expected.alignment);
    EXPECT_EQ(g.allDrivesGood, c.expected.allDrivesGood);
    EXPECT_EQ(g.erasing, c.expected.erasing);
    EXPECT_EQ(g.identifyRefused, c.expected.identifyRefused);
    EXPECT_EQ(g.textsUnread, c.expected.textsUnread);
    EXPECT_EQ(g.interfaceText, c.expected.interfaceText);
    // The shingled-recording text goes with the interface text: both are given or both are empty.
    EXPECT_EQ(g.shingledText, c.expected.interfaceText.empty()
                                  ? std::string()
                                  : std::string(PD::ATTR_VALUE_SHINGLED_MAGNETIC_RECORDING_SUPPORT_NONE));
    EXPECT_GE(identifies, 1);
  }
}

// With no drive to fail, allDrivesGood stays true, and smallestBlocks is still the start value of
// the search, not a size. A caller has to know that the map was empty before it uses the number.
TEST(ArrayGeometryTest, EmptyMapKeepsTheStartValuesAndSendsNothing) {
  const ArrayGeometry g = ComputeArrayGeometry(PhysicalDriveMap(16), false,
                                               [](std::uint16_t, Common::copy_ptr<PHYSICAL_DRIVE_STATUS>&) {
                                                 ADD_FAILURE() << "no drive to identify";
                                                 return false;
                                               });
  EXPECT_EQ(g.smallestBlocks, kAllOnes);
  EXPECT_EQ(g.alignment, 512u);
  EXPECT_TRUE(g.allDrivesGood);
  EXPECT_TRUE(g.interfaceText.empty());
}

// The pair near 2^31 is two odd numbers that differ by 2, hence coprime: their product, just under
// 2^62, must come out exact. The last pair is coprime too, but its product needs about 128 bits,
// so the larger number is the answer.
TEST(ArrayGeometryTest, LeastCommonMultipleIsBoundedAndCountsZeroAsOne) {
  const struct {
    std::uint64_t a, b, lcm;
  } cases[] = {
      {512, 4096, 4096}, {0, 0, 1}, {0, 512, 512}, {6, 4, 12}, {(1ull << 31) - 1, (1ull << 31) - 3,
                                                                   ((1ull << 31) - 1) * ((1ull << 31) - 3)},
      {kAllOnes, kAllOnes - 1, kAllOnes},  // beyond 64 bits: the larger
  };
  for (const auto& c : cases) EXPECT_EQ(LeastCommonMultiple(c.a, c.b), c.lcm) << c.a << " " << c.b;
}

// Layout -----------------------------------------------------------------

LogicalDriveExtent Extent(std::uint16_t index, std::uint64_t offset, std::uint64_t blocks,
                          std::uint8_t exponent = 0, const char* status = LD::ATTR_VALUE_STATUS_OK) {
  LogicalDriveExtent e;
  e.index = index;
  e.dataOffset = offset;
  e.blocksPerDrive = blocks;
  // Sets the drive's unit to 2^(exponent + 9) bytes, so the default 0 means 512 bytes, one block.
  e.alignmentExponent = exponent;
  e.statusText = status;
  return e;
}

ArrayLayoutInput Layout(std::vector<LogicalDriveExtent> extents, std::uint64_t alignment = 512) {
  // Base for the layout tests: 10032 - 32 = 10000 usable blocks on each of 3 data drives, 30000 in
  // all. The expected free blocks below follow from these numbers, so changing one changes nearly
  // every row.
  ArrayLayoutInput in;
  in.blockSize = 512;
  in.alignment = alignment;
  in.totalBlocksPerDrive = 10032;
  in.reservedBlocksPerDrive = 32;
  in.dataDriveCount = 3;
  // Taken before the vector is moved from in the next statement; afterwards its size could no
  // longer be relied on.
  in.logicalDriveCount = static_cast<std::uint32_t>(extents.size());
  in.extents = std::move(extents);
  return in;
}

TEST(ArrayLayoutTest, GapsNextOffsetFreeBlocksAndLastDeletableDrive) {
  struct Case {
    const char* name;
    ArrayLayoutInput input;
    bool gaps;
    std::uint64_t next;
    // Counted over all data drives: with the used space ending at block 1500, 3 * (10000 - 1500) =
    // 25500.
    std::uint64_t free;
    // The index of the logical drive that lies last by offset, which need not be the highest
    // index.
    std::uint16_t last;
    // Largest power of two that divides the last drive's offset, in bytes of 512-byte blocks: 1000
    // = 8 * 125 gives 8 * 512 = 4096, and 1200 = 16 * 75 gives 8192. Offset 0 gives 0.
    std::uint64_t maxAligned;
    bool unaligned;
  };
  // Same extents as the contiguous row, so the free blocks, 0 instead of 25500, are the one
  // difference the flag makes.
  ArrayLayoutInput failedGeometry = Layout({Extent(0, 0, 1000), Extent(1, 1000, 500)});
  failedGeometry.geometryFailed = true;
  // Block size and alignment are both zero, yet the row expects the numbers of the contiguous one:
  // neither may be used as a divisor, and the aligned size still counts 512 bytes a block.
  ArrayLayoutInput zeroSizes = Layout({Extent(0, 0, 1000), Extent(1, 1000, 500)}, 0);
  zeroSizes.blockSize = 0;
  // 10032 - 20000 would wrap to a huge unsigned number; the expected 0 holds the subtraction to a
  // floor.
  ArrayLayoutInput reservedBeyondTotal = Layout({Extent(0, 0, 1000)});
  reservedBeyondTotal.reservedBlocksPerDrive = 20000;
  const Case cases[] = {
      {"contiguous", Layout({Extent(0, 0, 1000), Extent(1, 1000, 500)}), false, 1500, 25500, 1, 4096, false},
      {"a hole is a gap", Layout({Extent(0, 0, 1000), Extent(1, 1200, 500)}), true, 1700, 24900, 1, 8192, false},
      // Unit 2^(3+9) = 4096 bytes = 8 blocks: a hole of 7 blocks before a
      // drive on its unit is none (the end rounds up to the unit), 8 are.
      {"a hole within the unit is none", Layout({Extent(0, 0, 1001), Extent(1, 1008, 500, 3)}), false, 1508, 25476,
       1, 8192, false},
      {"a hole of the unit is a gap", Layout({Extent(0, 0, 1000), Extent(1, 1008, 500, 3)}), true, 1508, 25476, 1,
       8192, false},
      {"order by offset, not index", Layout({Extent(0, 1000, 500), Extent(1, 0, 1000)}), false, 1500, 25500, 0,
       4096, false},
      {"equal offsets go to the later index", Layout({Extent(2, 0, 100), Extent(5, 0, 1000)}), false, 1000, 27000, 5,
       0, false},
      {"filled exactly", Layout({Extent(0, 0, 10000)}), false, 10000, 0, 0, 0, false},
      {"filled beyond", Layout({Extent(0, 0, 20000)}), false, 20000, 0, 0, 0, false},
      {"failed geometry frees nothing", failedGeometry, false, 1500, 0u, 1, 4096, false},
      {"offset 2048 gives 1 MiB", Layout({Extent(0, 2048, 100)}, 512), true, 2148, 23556, 0, 1048576, false},
      // Array alignment 8 blocks: the used space ends at 1112, the next
      // logical drive would start at 1104.
      {"offset off the array alignment", Layout({Extent(0, 0, 1003), Extent(1, 1003, 100)}, 4096), false, 1104,
       26664, 1, 512, true},
      {"zero block size and alignment divide by nothing", zeroSizes, false, 1500, 25500, 1, 4096, false},
      // The exponent is taken modulo 64: 60 gives 2^5 bytes, less than one
      // block; 67 gives 2^12, the 8 blocks that make a hole of 7 none.
      {"a unit below one block counts one", Layout({Extent(0, 0, 1000), Extent(1, 1000, 500, 60)}), false, 1500,
       25500, 1, 4096, false},
      {"a shift past 63 bits wraps", Layout({Extent(0, 0, 1001), Extent(1, 1008, 500, 67)}), false, 1508, 25476, 1,
       8192, false},
      {"reserved beyond total frees nothing", reservedBeyondTotal, false, 1000, 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ArrayLayout l = ComputeArrayLayout(c.input);
    // Holds for the row with the failed geometry too: only a failed read of the logical drives
    // makes a layout incomplete.
    EXPECT_TRUE(l.complete);
    EXPECT_EQ(l.hasGaps, c.gaps);
    EXPECT_EQ(l.nextDataOffset, c.next);
    EXPECT_EQ(l.freeBlocks, c.free);
    EXPECT_EQ(l.lastDeletable, c.last);
    EXPECT_EQ(l.maxAlignedBlockSize, c.maxAligned);
    EXPECT_EQ(l.unaligned, c.unaligned);
    EXPECT_FALSE(l.multiDomainStatus.has_value());
  }
}

// One input is changed step by step, so each check depends on the changes before it. Every status
// and flag sits on a single logical drive, which shows that one drive is enough to set the array's
// flag.
TEST(ArrayLayoutTest, StatusFlagsPathFailureAndAnEndedWalk) {
  ArrayLayoutInput in = Layout({Extent(0, 0, 100, 0, LD::ATTR_VALUE_STATUS_EXPANDING),
                                Extent(1, 100, 100, 0, LD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS),
                                Extent(2, 200, 100, 0, LD::ATTR_VALUE_STATUS_RPI_QUEUED),
                                Extent(3, 300, 100, 0, LD::ATTR_VALUE_STATUS_FAILED)});
  in.extents[2].faultTolerant = true;
  in.extents[1].pathFailed = true;
  ArrayLayout l = ComputeArrayLayout(in);
  EXPECT_TRUE(l.transforming && l.erasing && l.initializing && l.anyFailed && l.faultTolerant);
  EXPECT_FALSE(l.multiDomainStatus.has_value());  // not a multipath controller

  in.multipath = true;
  EXPECT_EQ(ComputeArrayLayout(in).multiDomainStatus, A::ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE);
  // With no failed path left, a multipath controller reports OK; the status does not go missing as
  // it does without multipath.
  in.extents[1].pathFailed = false;
  EXPECT_EQ(ComputeArrayLayout(in).multiDomainStatus, A::ATTR_VALUE_MULTI_DOMAIN_STATUS_OK);

  // A command failed after the first two drives: the multi-domain status
  // still comes from them, nothing else is offered.
  in.extents.resize(2);
  // Drive 1 is still in range after the cut to two. logicalDriveCount stays at 4, so the input
  // looks like a walk that ended halfway.
  in.extents[1].pathFailed = true;
  in.readFailed = true;
  l = ComputeArrayLayout(in);
  EXPECT_FALSE(l.complete);
  EXPECT_EQ(l.multiDomainStatus, A::ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE);
  EXPECT_FALSE(l.nextDataOffset || l.freeBlocks || l.lastDeletable || l.maxAlignedBlockSize);
}

// With no extents the next offset is 0 and the free space is the whole 3 * 10000 = 30000 blocks.
// Multipath is on, but without a logical drive there is no path state to report.
TEST(ArrayLayoutTest, ArrayWithoutLogicalDrives) {
  ArrayLayoutInput in = Layout({});
  in.multipath = true;
  ArrayLayout l = ComputeArrayLayout(in);
  EXPECT_EQ(l.nextDataOffset, 0u);
  EXPECT_EQ(l.freeBlocks, 30000u);
  EXPECT_FALSE(l.multiDomainStatus || l.lastDeletable || l.maxAlignedBlockSize || l.hasGaps || l.faultTolerant);
  // The geometry-failed flag is not looked at here: the whole usable space
  // is free as the sizes read give it (a drive that failed its identify
  // leaves a size of 0 per drive, so nothing).
  in.geometryFailed = true;
  l = ComputeArrayLayout(in);
  EXPECT_EQ(l.nextDataOffset, 0u);
  EXPECT_EQ(l.freeBlocks, 30000u);
  // The 32 reserved blocks now exceed the total of 0, and the result must be 0 rather than a
  // wrapped difference.
  in.totalBlocksPerDrive = 0;
  l = ComputeArrayLayout(in);
  EXPECT_EQ(l.nextDataOffset, 0u);
  EXPECT_EQ(l.freeBlocks, 0u);
  // Without a size per drive nothing is written.
  in.geometryFailed = false;
  // An absent size differs from the size of 0 above: 0 gives an offset and a free count of 0, an
  // absent one gives neither.
  in.totalBlocksPerDrive.reset();
  l = ComputeArrayLayout(in);
  EXPECT_FALSE(l.nextDataOffset || l.freeBlocks);
}

}  // namespace
