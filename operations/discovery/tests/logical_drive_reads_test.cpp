// The walk over the configured logical drives, on a controller whose
// logical drive 0 lies on drives 0 and 1 and reports an original
// configuration (a transformation under way) on drives 0, 1 and 2.
#include "operations/discovery/logical_drive_reads.h"

#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "command/tests/fake_bmic_device.h"

namespace {

constexpr std::size_t kAssignedDrives = 10;      // _LOGICAL_DRIVE_CONFIG wAssignedDrives
constexpr std::size_t kConfigurationFlags = 57;  // bit 1: an original configuration exists
constexpr std::size_t kDriveMap = 98;            // pbBigDriveAssignmentMap

PhysicalDriveMap Drives(std::initializer_list<std::uint32_t> drives) {
  PhysicalDriveMap map(16);
  for (std::uint32_t d : drives) map.Set(d);
  return map;
}

// Answers 0x50 and 0x55 for logical drive 0 with a configuration whose
// data-drive map is the one given; 0x12 answers all zero.
class TransformingController : public qmvlk_test::FakeBmicDevice {
 public:
  explicit TransformingController(std::uint16_t originalAssigned) {
    answer = [originalAssigned](qmvlk_test::BmicRequest& r) {
      if (r.buffer == nullptr) return true;
      auto* p = static_cast<std::uint8_t*>(r.buffer);
      if ((r.opcode == 0x50 || r.opcode == 0x55) && r.length >= kDriveMap + 16) {
        const bool original = r.opcode == 0x55;
        const std::uint16_t assigned = original ? originalAssigned : 2;
        p[kAssignedDrives] = static_cast<std::uint8_t>(assigned);
        p[kAssignedDrives + 1] = static_cast<std::uint8_t>(assigned >> 8);
        if (!original) p[kConfigurationFlags] = 0x02;
        p[kDriveMap] = original ? 0x07 : 0x03;
      }
      return true;
    };
  }
};

TEST(LogicalDriveWalkTest, TheOriginalDataDrivesAreTheOriginalMapWhetherOrNotItAssignsDrives) {
  const struct {
    const char* name;
    std::uint16_t originalAssigned;
    PhysicalDriveMap allOriginal;  // what physical-drive discovery takes
  } cases[] = {
      {"an original that assigns its three drives", 3, Drives({0, 1, 2})},
      {"an original that assigns no drive", 0, Drives({})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TransformingController controller(c.originalAssigned);
    const Operations::LogicalDriveWalk walk = Operations::ReadConfiguredLogicalDrives(controller, 1, false, true);
    EXPECT_FALSE(walk.failed);
    ASSERT_EQ(1u, walk.drives.size());
    EXPECT_EQ(Drives({0, 1}), walk.drives[0].dataDrives);
    EXPECT_EQ(Drives({0, 1, 2}), walk.drives[0].originalDataDrives);
    EXPECT_EQ(c.allOriginal, walk.allOriginalDataDrives);
  }
}

}  // namespace
