// The logical-drive details of a topology: the answers they shape (the
// status record's progress, the identify data, the logical-unit cache
// reports) and a mistyped detail refusing the file when it loads.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/logical_drive_details.h"
#include "sim/logical_drive_structures.h"
#include "sim/le_bytes.h"
#include "sim/tests/port_fixture.h"
#include "sim/topology.h"

namespace {

// Takes the bundled logical-drive-states topology as JSON, edits it where a case needs it, writes
// it to the fixture's path and loads it through LoadTopologyFile, so a detail travels the whole
// way from text to reply bytes. The replies are then checked at fixed byte offsets; for a bad
// detail the load itself must fail. States parses the bundled file afresh at each call, so an edit
// made for one case does not reach the next.
class LogicalDriveDetailsTest : public Sim::Testing::PortFixture {
 protected:
  nlohmann::json States() {
    std::ifstream in(BundledTopology("logical-drive-states.json"));
    return nlohmann::json::parse(in);
  }

  // The stream is a temporary that ends with its statement, so the text is flushed and the file
  // closed before the loader opens it. Each call overwrites the file of the one before.
  bool Load(const nlohmann::json& topology, Sim::Topology& out, std::string& error) {
    std::ofstream(TopologyPath()) << topology.dump(2);
    return Sim::LoadTopologyFile(TopologyPath(), out, error);
  }
};

TEST_F(LogicalDriveDetailsTest, AnswersFollowTheDetails) {
  Sim::Topology topology;
  std::string error;
  ASSERT_TRUE(Load(States(), topology, error)) << error;
  const Sim::Controller& c = topology.controllers.at(0);

  const auto status = Sim::BuildLogicalDriveStatus(c, 0);
  ASSERT_TRUE(status);
  EXPECT_EQ(Sim::Bytes::Get32(status->data(), 421), 50000000u);  // blocks left
  EXPECT_EQ((*status)[987], 2);                                   // drive 2 being rebuilt
  // Drives are bits here: 0x04 is bit 2, the same drive 2 that byte 987 gives as a number. The
  // mask leaves the byte's other bits unchecked.
  EXPECT_EQ((*status)[811] & 0x04, 0x04);                         // and replaced

  const auto identify = Sim::BuildIdentifyLogicalDrive(c, 1);
  ASSERT_TRUE(identify);
  // The string is read from byte 30 up to the first zero byte, so the match also needs a zero
  // right after the text.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(identify->data() + 30)), "expanding");
  EXPECT_FALSE(Sim::BuildIdentifyLogicalDrive(c, 40));

  const auto stats = Sim::BuildLuCacheReport(c, Sim::kLuCacheStatisticsFunction, 4);
  ASSERT_TRUE(stats);
  EXPECT_EQ((*stats)[3], 1);                               // good
  EXPECT_EQ(Sim::Bytes::Get32(stats->data(), 108), 1000u);  // starting dirty lines
  // Drive 4 has just answered the statistics function, so this refusal hangs on the function code
  // 2 and not on the drive.
  EXPECT_FALSE(Sim::BuildLuCacheReport(c, 2, 4));

  // The split-mirror halves name each other's signature.
  const auto primary = Sim::BuildLogicalDriveConfig(c, 5);
  const auto backup = Sim::BuildLogicalDriveConfig(c, 6);
  ASSERT_TRUE(primary && backup);
  // Each record has its own signature at bytes 0-3 and its partner's at 58-61, hence the
  // comparison both ways.
  EXPECT_EQ(Sim::Bytes::Get32(primary->data(), 58), Sim::Bytes::Get32(backup->data(), 0));
  EXPECT_EQ(Sim::Bytes::Get32(backup->data(), 58), Sim::Bytes::Get32(primary->data(), 0));
  EXPECT_EQ((*backup)[87] & 0x02, 0x02);
}

// The identifier at bytes 26-29 is the topology's "volumeIdentifier", and
// never 0 where the topology names none.
TEST_F(LogicalDriveDetailsTest, IdentifyCarriesTheVolumeIdentifier) {
  nlohmann::json states = States();
  states["controllers"][0]["arrays"][0]["logicalDrives"][0]["details"]["volumeIdentifier"] = "0x12345678";
  Sim::Topology topology;
  std::string error;
  ASSERT_TRUE(Load(states, topology, error)) << error;
  const Sim::Controller& c = topology.controllers.at(0);
  const std::uint16_t named = c.arrays.at(0).logicalDrives.at(0).number;
  const auto identify = Sim::BuildIdentifyLogicalDrive(c, named);
  ASSERT_TRUE(identify);
  EXPECT_EQ(Sim::Bytes::Get32(identify->data(), 26), 0x12345678u);
  std::vector<std::uint32_t> others;
  for (const Sim::Array& array : c.arrays)
    for (const Sim::LogicalDrive& drive : array.logicalDrives) {
      if (drive.number == named) continue;
      const auto other = Sim::BuildIdentifyLogicalDrive(c, drive.number);
      ASSERT_TRUE(other);
      others.push_back(Sim::Bytes::Get32(other->data(), 26));
    }
  // With no other drive the checks below would pass without testing anything.
  ASSERT_FALSE(others.empty());
  for (std::uint32_t id : others) EXPECT_NE(id, 0u);
  // Each logical drive its own.
  std::sort(others.begin(), others.end());
  // adjacent_find compares neighbours only, so the sort has to come first; end() means no two are
  // equal.
  EXPECT_EQ(std::adjacent_find(others.begin(), others.end()), others.end());
}

// Byte 269 of the configuration record holds a pair's cache-state bits:
// the topology's "stateBits", else the state its statistics report; a
// drive in no pair has none.
TEST_F(LogicalDriveDetailsTest, ConfigurationCarriesTheCacheStateBits) {
  nlohmann::json states = States();
  // Drive 3 is given the bits outright and drive 4 only a state, where 8 must come back as 0x08;
  // drive 0 stays unedited.
  states["controllers"][0]["arrays"][3]["logicalDrives"][0]["details"]["ssdCaching"]["stateBits"] = "0x30";
  states["controllers"][0]["arrays"][4]["logicalDrives"][0]["details"]["ssdCaching"]["state"] = 8;
  Sim::Topology topology;
  std::string error;
  ASSERT_TRUE(Load(states, topology, error)) << error;
  const Sim::Controller& c = topology.controllers.at(0);
  const struct {
    std::uint16_t drive;
    std::uint8_t bits;
  } cases[] = {{3, 0x30}, {4, 0x08}, {0, 0x00}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.drive);
    const auto config = Sim::BuildLogicalDriveConfig(c, k.drive);
    ASSERT_TRUE(config);
    EXPECT_EQ((*config)[269], k.bits);
  }
}

TEST_F(LogicalDriveDetailsTest, MistypedDetailsRefuseTheFile) {
  // 300 is a plain number and "9I:9:9" a plain string, so refusing them takes more than a check of
  // the JSON type.
  const struct {
    const char* key;
    nlohmann::json value;
  } cases[] = {
      {"blocksLeft", "many"},
      {"surfaceStatus", 300},
      {"replacementDrives", nlohmann::json::array({"9I:9:9"})},
      {"rebuildingDrive", "9I:9:9"},
  };
  for (const auto& c : cases) {
    // A fresh copy holds one bad detail at a time; one left from an earlier round could fail the
    // load under the wrong key.
    nlohmann::json topology = States();
    topology["controllers"][0]["arrays"][0]["logicalDrives"][0]["details"][c.key] = c.value;
    Sim::Topology loaded;
    std::string error;
    EXPECT_FALSE(Load(topology, loaded, error)) << c.key;
    // The error must name the key, so a load that fails for some other reason does not pass.
    EXPECT_NE(error.find(c.key), std::string::npos) << error;
  }
  nlohmann::json topology = States();
  // The role lies one level deeper, inside ssdCaching, where the loop's single key does not reach.
  topology["controllers"][0]["arrays"][3]["logicalDrives"][0]["details"]["ssdCaching"]["role"] = "both";
  Sim::Topology loaded;
  std::string error;
  EXPECT_FALSE(Load(topology, loaded, error));
  EXPECT_NE(error.find("role"), std::string::npos) << error;
}

}  // namespace
