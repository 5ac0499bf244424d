// The SSD-cache create request (0xC0, drive index 1, function 1) binds a
// cache logical drive to the primary its block names; the pair is what the
// saved topology then holds for both drives. What a controller refuses
// changes nothing.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/cache_config_writes.h"
#include "sim/le_bytes.h"
#include "sim/topology.h"

namespace {

using namespace Sim;

// Sends SSD-cache requests to ApplySsdCacheWrite on a topology loaded from a file and judges them
// by the text SerializeTopology then gives. SetUp frees drives 6 and 4 but leaves 7 and 5 paired,
// so a test has one free pair and one busy pair at hand. A test builds the request with Block,
// sends it with Create or Change, which share the controller pointer and the reason text, and
// reads the outcome with SavedCaching. For a refusal the whole serialized text is compared before
// and after.
class SsdCacheCreateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(LoadTopologyFile(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/delete-lab.json", topology, error))
        << error;
    // Points into the topology member, so a write through it shows in what
    // SerializeTopology(topology) gives. Replacing the topology or its controllers would leave the
    // pointer stale.
    controller = &topology.controllers.at(0);
    // Cache logical drive 6 serves primary 4: the pair is broken first.
    ASSERT_TRUE(ApplySsdCacheWrite(*controller, (2u << 16) | 6, zeros.data(), zeros.size(), reason)) << reason;
  }

  // The defaults make a block that Create takes for unit 6 and primary 4, so a refusal case has to
  // state just what it spoils. The fields are packed without padding: the primary takes bytes 5
  // and 6, the line size bytes 7 to 10, and the two limits follow at 11 and 12.
  static std::vector<std::uint8_t> Block(std::uint16_t primary, std::uint8_t algorithm = 2, std::uint8_t policy = 3,
                                         std::uint32_t line = 128, std::uint8_t writes = 0, std::uint8_t reads = 0) {
    std::vector<std::uint8_t> block(512, 0);
    Bytes::Put8(block.data(), 3, algorithm);
    Bytes::Put8(block.data(), 4, policy);
    Bytes::Put16(block.data(), 5, primary);
    Bytes::Put32(block.data(), 7, line);
    Bytes::Put8(block.data(), 11, writes);
    Bytes::Put8(block.data(), 12, reads);
    // Not a parameter: this 3 is what the limits test expects back as warmDepth.
    Bytes::Put8(block.data(), 75, 3);
    return block;
  }
  // The function number stands in the upper 16 bits and the unit in the lower: unit 6 gives
  // 0x50006. The reason is emptied first, so a text found afterwards comes from this call.
  bool Change(std::uint16_t unit, const std::vector<std::uint8_t>& block) {
    reason.clear();
    return ApplySsdCacheWrite(*controller, (5u << 16) | unit, block.data(), block.size(), reason);
  }
  bool Create(std::uint16_t unit, const std::vector<std::uint8_t>& block) {
    reason.clear();
    return ApplySsdCacheWrite(*controller, (1u << 16) | unit, block.data(), block.size(), reason);
  }
  // Reads through serialized text, not the live structures, so a setting that is held but not
  // saved counts as absent. Null comes back alike for a number no drive has, a drive without
  // details and details without ssdCaching.
  nlohmann::json SavedCaching(std::uint16_t number) const {
    const nlohmann::json saved = nlohmann::json::parse(SerializeTopology(topology));
    for (const nlohmann::json& array : saved["controllers"][0]["arrays"])
      for (const nlohmann::json& drive : array["logicalDrives"])
        if (drive["number"] == number && drive.contains("details")) return drive["details"].value("ssdCaching", nlohmann::json());
    return nlohmann::json();
  }

  Topology topology;
  Controller* controller = nullptr;
  std::string reason;
  // The block a destroy request takes.
  std::vector<std::uint8_t> zeros = std::vector<std::uint8_t>(512, 0);
};

TEST_F(SsdCacheCreateTest, BindsBothDrivesWithTheBlocksSettings) {
  // Nothing is saved for drive 6 yet, so the values read below must come from this create.
  ASSERT_TRUE(SavedCaching(6).is_null());
  ASSERT_TRUE(Create(6, Block(4))) << reason;
  const nlohmann::json cache = SavedCaching(6);
  const nlohmann::json primary = SavedCaching(4);
  EXPECT_EQ("cache", cache.value("role", ""));
  // The fallback differs from the expected value, here and below, so a key that was not saved
  // fails the check.
  EXPECT_EQ(4, cache.value("other", -1));
  EXPECT_EQ("primary", primary.value("role", ""));
  EXPECT_EQ(6, primary.value("other", -1));
  EXPECT_EQ(2, cache.value("algorithm", 0));
  EXPECT_EQ(3, primary.value("writePolicy", 0));
  EXPECT_EQ(128, cache.value("lineSize", 0));
}

// Units and primaries are chosen around the state SetUp leaves: 6 and 4 are free, 7 and 5 are
// taken. The reason is checked for being present, not for its wording.
TEST_F(SsdCacheCreateTest, WhatAControllerRefusesChangesNothing) {
  struct Case {
    const char* what;
    std::uint16_t unit;
    std::vector<std::uint8_t> block;
  } cases[] = {
      {"a primary in a pair already", 6, Block(5)},
      {"a cache drive in a pair already", 7, Block(4)},
      {"a unit not configured", 40, Block(4)},
      {"a primary not configured", 6, Block(40)},
      {"a drive caching itself", 6, Block(6)},
      {"algorithm 0", 6, Block(4, 0)},
      {"write policy 4", 6, Block(4, 1, 4)},
      {"a line of 48 blocks", 6, Block(4, 1, 2, 48)},
      {"a short block", 6, std::vector<std::uint8_t>(8, 0)},
      {"65 write commands", 6, Block(4, 2, 3, 128, 65)},
      {"65 read commands", 6, Block(4, 2, 3, 128, 0, 65)},
      {"a unit off the cache array", 1, Block(4)},
      {"a cache LUN as the primary", 6, Block(7)},
  };
  // One snapshot serves the whole table, because a refused case must hand the next one the same
  // state.
  const std::string before = SerializeTopology(topology);
  for (const Case& c : cases) {
    EXPECT_FALSE(Create(c.unit, c.block)) << c.what;
    EXPECT_FALSE(reason.empty()) << c.what;
    EXPECT_EQ(before, SerializeTopology(topology)) << c.what;
  }
}

// A destroyed pair leaves its cache LUN on the cache array, ready for the
// next pair; the limits and warm depth are saved with the pair.
TEST_F(SsdCacheCreateTest, TheCacheLunStaysOneAndThePairKeepsItsLimits) {
  // The limits 8 and 16 differ, so swapping the write and the read limit would show.
  ASSERT_TRUE(Create(6, Block(4, 2, 2, 128, 8, 16))) << reason;
  const nlohmann::json cache = SavedCaching(6);
  EXPECT_EQ(8, cache.value("maxWriteCommands", -1));
  EXPECT_EQ(16, cache.value("maxReadCommands", -1));
  EXPECT_EQ(3, cache.value("warmDepth", -1));
}

// Memory for 100 lines of algorithm 2 takes lines of 64 blocks, not 128.
TEST_F(SsdCacheCreateTest, ALineSizeAboveTheAlgorithmsLineCountIsRefused) {
  nlohmann::json& cache = controller->extra["information"]["cache"];
  // The header takes 4096 bytes and the remaining 6400, at 64 bytes a line, hold 100 lines. A line
  // size of 128 is above that count and 64 is below it.
  cache["lunCacheAvailableBytes"] = 4096 + 64 * 100;
  cache["ssdAlgorithms"] = {{{"type", 2}, {"bytesPerCacheLine", 64}, {"fixedHeaderSize", 4096}}};
  // Taken after the memory figures are edited, so the comparison covers the create alone.
  const std::string before = SerializeTopology(topology);
  EXPECT_FALSE(Create(6, Block(4, 2, 3, 128)));
  EXPECT_NE(std::string::npos, reason.find("100 lines")) << reason;
  EXPECT_EQ(before, SerializeTopology(topology));
  // The same two drives pair once the line size fits, which shows that the refusal left both free.
  EXPECT_TRUE(Create(6, Block(4, 2, 3, 64))) << reason;
}

TEST_F(SsdCacheCreateTest, AChangeSetsThePairsPolicyAndLimitsOnly) {
  ASSERT_TRUE(Create(6, Block(4, 2, 2, 128))) << reason;
  // Algorithm and line size of the block are not the change's.
  ASSERT_TRUE(Change(6, Block(4, 1, 3, 64, 0, 16))) << reason;
  // Both sides of the pair carry the settings, so a change applied to one drive alone fails here.
  for (std::uint16_t number : {4, 6}) {
    const nlohmann::json pair = SavedCaching(number);
    EXPECT_EQ(3, pair.value("writePolicy", 0)) << number;
    EXPECT_EQ(16, pair.value("maxReadCommands", -1)) << number;
    EXPECT_EQ(0, pair.value("maxWriteCommands", -1)) << number;
    EXPECT_EQ(2, pair.value("algorithm", 0)) << number;
    EXPECT_EQ(128, pair.value("lineSize", 0)) << number;
  }
  // Taken after the accepted change, which the refused ones must leave in place.
  const std::string before = SerializeTopology(topology);
  struct Case {
    const char* what;
    std::uint16_t unit;
    std::vector<std::uint8_t> block;
  } cases[] = {
      {"the primary as the unit", 4, Block(4)},
      {"another primary", 6, Block(5)},
      {"a drive in no pair", 1, Block(4)},
      {"65 read commands", 6, Block(4, 2, 3, 128, 0, 65)},
      {"write policy 0", 6, Block(4, 2, 0)},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Change(c.unit, c.block)) << c.what;
    EXPECT_FALSE(reason.empty()) << c.what;
    EXPECT_EQ(before, SerializeTopology(topology)) << c.what;
  }
}

// A destroy carries a block of zeros; a block with anything else in it is
// refused and the pair stays.
TEST_F(SsdCacheCreateTest, ADestroyBlockMustBeZeros) {
  // SetUp broke the other pair, so 7 is still bound to 5 as loaded.
  ASSERT_FALSE(SavedCaching(7).is_null());
  const std::string before = SerializeTopology(topology);
  // The first byte, the byte where a create names its primary, and the last: a check that stops
  // short of either end would miss one.
  for (std::size_t at : {std::size_t{0}, std::size_t{5}, std::size_t{511}}) {
    std::vector<std::uint8_t> block(512, 0);
    block[at] = 1;
    reason.clear();
    EXPECT_FALSE(ApplySsdCacheWrite(*controller, (3u << 16) | 7, block.data(), block.size(), reason)) << at;
    EXPECT_NE(std::string::npos, reason.find("byte " + std::to_string(at))) << reason;
    EXPECT_EQ(before, SerializeTopology(topology)) << at;
  }
  // The same request with a zero block goes through after the refusals, and both drives lose their
  // entry.
  ASSERT_TRUE(ApplySsdCacheWrite(*controller, (3u << 16) | 7, zeros.data(), zeros.size(), reason)) << reason;
  EXPECT_TRUE(SavedCaching(7).is_null());
  EXPECT_TRUE(SavedCaching(5).is_null());
}

}  // namespace
