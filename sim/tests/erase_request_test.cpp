// ERASE DRIVE (0xE4) on the simulated controllers of the erase-lab
// topology: which records a controller takes and what it keeps of them,
// and the step that moves erases and sanitizes along.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/erase_state.h"
#include "sim/tests/port_fixture.h"
#include "sim/topology.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class EraseRequestTest : public Sim::Testing::PortFixture {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(Sim::LoadTopologyFile(BundledTopology("erase-lab.json"), m_topology, error)) << error;
  }
  // The record the controller senses with its words cleared, as the tool
  // sends it, and word (at byte `at`) set.
  Bytes Request(std::size_t controller, std::size_t at, std::uint16_t word) {
    Bytes record = Sim::BuildEraseState(m_topology.controllers[controller]);
    std::fill(record.begin() + 512, record.end(), 0);
    record[at] = static_cast<std::uint8_t>(word);
    record[at + 1] = static_cast<std::uint8_t>(word >> 8);
    return record;
  }
  const nlohmann::json& DriveDetails(std::size_t controller, std::size_t index) {
    return m_topology.controllers[controller].physicalDrives[index].extra["details"];
  }
  Sim::Topology m_topology;
};

constexpr std::size_t kPhysicalWords = 512;         // 256 physical drives
constexpr std::size_t kLogicalWords = 512 + 512;    // then 64 logical drives

TEST_F(EraseRequestTest, RefusedRecordsChangeNothing) {
  const struct {
    const char* what;
    std::size_t controller, at;
    std::uint16_t word;
  } cases[] = {
      {"a drive of the array", 0, kPhysicalWords + 2 * 0, 0x0041},
      {"the spare", 0, kPhysicalWords + 2 * 3, 0x0041},
      {"the logical-drive bit on a physical drive", 0, kPhysicalWords + 2 * 8, 0x8041},
      {"a logical drive without its bit", 0, kLogicalWords + 2 * 1, 0x0041},
      {"not the array's last logical drive", 0, kLogicalWords + 2 * 0, 0x8041},
      {"a sanitize kind on a controller that does not run them", 0, kPhysicalWords + 2 * 8, 0x0081},
      {"an unknown request", 0, kPhysicalWords + 2 * 8, 0x0043},
      {"a drive the controller does not have", 0, kPhysicalWords + 2 * 200, 0x0041},
      {"a changed header", 0, 10, 0x0041},
      {"leaving on a drive that has no erase", 0, kPhysicalWords + 2 * 8, 0x0002},
      {"leaving on a logical drive that has no erase", 0, kLogicalWords + 2 * 1, 0x0002},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Sim::Topology before = m_topology;
    const Bytes record = Request(c.controller, c.at, c.word);
    EXPECT_FALSE(Sim::ApplyEraseRequest(m_topology.controllers[c.controller], record.data(), record.size()));
    EXPECT_EQ(m_topology.controllers[0].physicalDrives[4].extra, before.controllers[0].physicalDrives[4].extra);
  }
  const Bytes shortRecord(512, 0);
  EXPECT_FALSE(Sim::ApplyEraseRequest(m_topology.controllers[0], shortRecord.data(), shortRecord.size()));
}

TEST_F(EraseRequestTest, StartsAreKeptLeavingRemovesThemAndTheStepMovesThemOn) {
  // Free drive 1I:1:9 (number 8, entry 4): pattern 3.
  Bytes record = Request(0, kPhysicalWords + 2 * 8, 0x0041);
  ASSERT_TRUE(Sim::ApplyEraseRequest(m_topology.controllers[0], record.data(), record.size()));
  EXPECT_EQ(DriveDetails(0, 4)["erase"], (nlohmann::json{{"state", 1}, {"kind", 2}, {"method", 0}, {"percent", 0}}));
  // The array's last logical drive, number 1.
  record = Request(0, kLogicalWords + 2 * 1, 0x8061);
  ASSERT_TRUE(Sim::ApplyEraseRequest(m_topology.controllers[0], record.data(), record.size()));
  EXPECT_EQ(m_topology.controllers[0].arrays[0].logicalDrives[1].extra["details"]["eraseWord"], 0x0061);
  // A crypto scramble on the controller that runs sanitize erases itself.
  record = Request(1, kPhysicalWords + 2 * 1, 0x0081);
  ASSERT_TRUE(Sim::ApplyEraseRequest(m_topology.controllers[1], record.data(), record.size()));
  EXPECT_EQ(DriveDetails(1, 1)["erase"]["kind"], 4);

  ASSERT_TRUE(Sim::AdvanceErases(m_topology));
  EXPECT_EQ(DriveDetails(0, 4)["erase"]["state"], 2);
  EXPECT_EQ(DriveDetails(0, 4)["erase"]["percent"], 50);
  EXPECT_EQ(m_topology.controllers[0].arrays[0].logicalDrives[1].extra["details"]["eraseWord"], 0x3262);
  ASSERT_TRUE(Sim::AdvanceErases(m_topology));
  EXPECT_EQ(DriveDetails(0, 4)["erase"]["state"], 3);
  EXPECT_EQ(m_topology.controllers[0].arrays[0].logicalDrives[1].extra["details"]["eraseWord"], 0x6463);

  // Leaving the erase state.
  record = Request(0, kPhysicalWords + 2 * 8, 0x0002);
  ASSERT_TRUE(Sim::ApplyEraseRequest(m_topology.controllers[0], record.data(), record.size()));
  EXPECT_FALSE(DriveDetails(0, 4).contains("erase"));
}

// A controller of 128 physical and 64 logical drives keeps both arrays,
// their offsets and counts in the header.
TEST_F(EraseRequestTest, ASmallControllersRecordHoldsAWordForEveryDrive) {
  const Sim::Controller& small = m_topology.controllers[2];
  ASSERT_EQ(small.limits.maxPhysicalDrives, 128u);
  const Bytes record = Sim::BuildEraseState(small);
  const auto u32 = [&record](std::size_t at) {
    return static_cast<std::uint32_t>(record[at] | record[at + 1] << 8 | record[at + 2] << 16 | record[at + 3] << 24);
  };
  EXPECT_EQ(u32(0), 512u);
  EXPECT_EQ(u32(4), 512u + 2 * 128);
  EXPECT_EQ(record[8] | record[9] << 8, 128);
  EXPECT_EQ(record[10] | record[11] << 8, static_cast<int>(small.limits.maxLogicalDrives));
  EXPECT_EQ(u32(12), record.size());
  EXPECT_EQ(record.size(), 512u + 2 * 128 + 2 * small.limits.maxLogicalDrives);

  // Free drive 1I:1:1 (number 0): pattern 3 taken.
  const Bytes request = Request(2, 512 + 2 * 0, 0x0041);
  ASSERT_TRUE(Sim::ApplyEraseRequest(m_topology.controllers[2], request.data(), request.size()));
  EXPECT_EQ(DriveDetails(2, 0)["erase"], (nlohmann::json{{"state", 1}, {"kind", 2}, {"method", 0}, {"percent", 0}}));
}

TEST_F(EraseRequestTest, ARunningSanitizeCannotBeLeftAnOrdinaryEraseCan) {
  // Controller 1 runs sanitize erases: a crypto scramble under way stays.
  Bytes record = Request(1, kPhysicalWords + 2 * 1, 0x0081);
  ASSERT_TRUE(Sim::ApplyEraseRequest(m_topology.controllers[1], record.data(), record.size()));
  record = Request(1, kPhysicalWords + 2 * 1, 0x0002);
  EXPECT_FALSE(Sim::ApplyEraseRequest(m_topology.controllers[1], record.data(), record.size()));
  EXPECT_EQ(DriveDetails(1, 1)["erase"]["kind"], 4);
  // A logical drive's erase is left with a plain 2.
  record = Request(0, kLogicalWords + 2 * 1, 0x8061);
  ASSERT_TRUE(Sim::ApplyEraseRequest(m_topology.controllers[0], record.data(), record.size()));
  record = Request(0, kLogicalWords + 2 * 1, 0x0002);
  ASSERT_TRUE(Sim::ApplyEraseRequest(m_topology.controllers[0], record.data(), record.size()));
  EXPECT_FALSE(m_topology.controllers[0].arrays[0].logicalDrives[1].extra["details"].contains("eraseWord"));
}

}  // namespace
