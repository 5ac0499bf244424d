// The controller's own settings written through the pass-through ioctl:
// what the firmware accepts, what it refuses, and that an accepted write is
// what the next sense answers and what the topology file keeps.
#include <fstream>
#include <string>
#include <vector>

#include "sim/controller_devices.h"
#include "sim/tests/pass_through_record.h"
#include "sim/tests/sim_fixture.h"

namespace Sim {
namespace {

using Testing::BaseTopology;
using Testing::ControllerCommand;
using Testing::kTypeRead;
using Testing::kTypeWrite;
using Testing::Le16;
using Testing::PutLe16;
using Testing::Record;
using Testing::SimFixture;

class ControllerParameterWritesTest : public SimFixture {
 protected:
  void SetUp() override {
    nlohmann::json topology = BaseTopology();
    topology["controllers"][0]["information"]["parameters"] = {{"queueDepth", 0xFFFF}, {"rebuildPriority", 0x40}};
    Load(topology);
    m_fd = OpenNode();
  }

  std::vector<std::uint8_t> Sense(std::uint8_t opcode, std::uint32_t size) {
    std::vector<std::uint8_t> data(size, 0xEE);
    Record r = ControllerCommand(false, 0x26, opcode, kTypeRead, data.data(), size);
    EXPECT_EQ(m_port->Ioctl(m_fd, r.Ioctl(), r.bytes.data()), 0);
    EXPECT_EQ(r.CommandStatus(), 0);
    return data;
  }

  // The command status of the write.
  std::uint16_t Write(std::uint8_t opcode, std::vector<std::uint8_t> data) {
    Record r = ControllerCommand(false, 0x27, opcode, kTypeWrite, data.data(), static_cast<std::uint32_t>(data.size()));
    EXPECT_EQ(m_port->Ioctl(m_fd, r.Ioctl(), r.bytes.data()), 0);
    return r.CommandStatus();
  }

  nlohmann::json SavedParameters() {
    std::ifstream in(m_topologyPath);
    return nlohmann::json::parse(in)["controllers"][0]["information"]["parameters"];
  }

  int m_fd = -1;
};

TEST_F(ControllerParameterWritesTest, ParameterBlockIsCheckedThenKeptWhole) {
  const std::vector<std::uint8_t> sensed = Sense(0x64, 512);
  struct Case {
    const char* label;
    std::size_t offset;
    std::uint8_t value;
    bool accepted;
  } cases[] = {
      {"rebuild priority high", 14, 0x76, true},       {"rebuild priority 0x41", 14, 0x41, false},
      {"expand priority medium high", 15, 0x4C, true}, {"expand priority 0x77", 15, 0x77, false},
      {"queue depth 16", 6, 16, true},                 {"queue depth 3", 6, 3, false},
      {"elevator state 1", 10, 1, true},               {"elevator state 2", 10, 2, false},
      {"latency 5", 204, 5, true},                     {"latency 6", 204, 6, false},
      {"structure length", 188, 0x01, false},          {"reserved byte", 300, 0xA5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::vector<std::uint8_t> before = Sense(0x64, 512);
    std::vector<std::uint8_t> block = before;
    block[c.offset] = c.value;
    if (c.offset == 6) block[7] = 0;
    EXPECT_EQ(Write(0x63, block), c.accepted ? 0 : 4);
    // Accepted: the next sense answers the block as written; refused:
    // nothing changed.
    EXPECT_EQ(Sense(0x64, 512), c.accepted ? block : before);
  }
  EXPECT_EQ(sensed[14], 0x40);
  // A short block is refused.
  EXPECT_EQ(Write(0x63, std::vector<std::uint8_t>(256, 0)), 4);

  const nlohmann::json saved = SavedParameters();
  EXPECT_EQ(saved["rebuildPriority"], 0x76);
  EXPECT_EQ(saved["expandPriority"], 0x4C);
  EXPECT_EQ(saved["queueDepth"], 16);
  EXPECT_EQ(saved["elevatorState"], 1);
  EXPECT_EQ(saved["latencySetting"], 5);
  // The reserved byte has no key: it is kept among the raw bytes.
  const std::string raw = saved["rawBytes"];
  ASSERT_EQ(raw.size(), 1024u);
  EXPECT_EQ(raw.substr(600, 2), "A5");
  EXPECT_EQ(raw.find_first_not_of('0'), 600u);
}

// The transfer, slamming and path fields and the option-ROM password are
// sensed from their keys and go back to them; the password's bytes never
// reach "rawBytes", and a password that is not printable text is refused.
TEST_F(ControllerParameterWritesTest, KeyedFieldsAndThePasswordGoBackToTheirKeys) {
  nlohmann::json topology = BaseTopology();
  topology["controllers"][0]["information"]["parameters"] = {
      {"forcedTransferMode", 1}, {"forcedTransferWidth", 1}, {"driveSlamming", 1},
      {"pathSelection", 5},      {"vexaPassword", "Q7%z"}};
  Load(topology);
  m_fd = OpenNode();
  std::vector<std::uint8_t> block = Sense(0x64, 512);
  EXPECT_EQ(std::vector<std::uint8_t>(block.begin() + 12, block.begin() + 14), (std::vector<std::uint8_t>{1, 1}));
  EXPECT_EQ(std::vector<std::uint8_t>(block.begin() + 121, block.begin() + 123), (std::vector<std::uint8_t>{1, 5}));
  EXPECT_EQ(std::string(block.begin() + 136, block.begin() + 140), "Q7%z");

  // Sent back as sensed, with another byte changed: the keys keep their
  // values, and the raw bytes hold the other byte alone.
  block[300] = 0xA5;
  block[122] = 2;
  ASSERT_EQ(Write(0x63, block), 0);
  nlohmann::json saved = SavedParameters();
  EXPECT_EQ(saved["vexaPassword"], "Q7%z");
  EXPECT_EQ(saved["pathSelection"], 2);
  EXPECT_EQ(saved["forcedTransferMode"], 1);
  EXPECT_EQ(saved["driveSlamming"], 1);
  const std::string raw = saved["rawBytes"];
  EXPECT_EQ(raw.find("5137257A"), std::string::npos);
  EXPECT_EQ(raw.find_first_not_of('0'), 600u);

  const struct {
    std::string password;  // four bytes
    bool accepted;
    const char* saved;     // null: no key
  } cases[] = {
      {std::string("ab\0\0", 4), true, "ab"},
      {std::string("\0\0\0\0", 4), true, nullptr},
      {std::string("a\x01" "bc", 4), false, nullptr},
      {std::string("a\0bc", 4), false, nullptr},
  };
  for (const auto& c : cases) {
    const std::vector<std::uint8_t> before = Sense(0x64, 512);
    const nlohmann::json keptBefore = SavedParameters();
    std::vector<std::uint8_t> changed = before;
    std::copy(c.password.begin(), c.password.end(), changed.begin() + 136);
    EXPECT_EQ(Write(0x63, changed), c.accepted ? 0 : 4);
    if (!c.accepted) {
      EXPECT_EQ(Sense(0x64, 512), before);
      EXPECT_EQ(SavedParameters(), keptBefore);
      continue;
    }
    EXPECT_EQ(Sense(0x64, 512), changed);
    saved = SavedParameters();
    EXPECT_EQ(saved.contains("vexaPassword"), c.saved != nullptr);
    if (c.saved != nullptr) {
      EXPECT_EQ(saved["vexaPassword"], c.saved);
    }
  }
}

TEST_F(ControllerParameterWritesTest, SensesAreNeverWritten) {
  for (std::uint8_t opcode : {0x64, 0x70, 0x72}) EXPECT_EQ(Write(opcode, std::vector<std::uint8_t>(512, 0)), 4);
}

TEST_F(ControllerParameterWritesTest, MnpAndSurfaceDelaysWithinTheirLimits) {
  auto block = [](std::uint16_t word, std::uint8_t third, std::size_t strayAt = 0) {
    std::vector<std::uint8_t> data(512, 0);
    PutLe16(data.data(), word);
    data[2] = third;
    if (strayAt != 0) data[strayAt] = 1;
    return data;
  };
  EXPECT_EQ(Write(0x62, block(1441, 0)), 4);
  EXPECT_EQ(Write(0x62, block(30, 0, 100)), 4);
  EXPECT_EQ(Write(0x62, block(30, 0)), 0);
  EXPECT_EQ(Le16(Sense(0x72, 512).data() + 4), 30);

  EXPECT_EQ(Write(0x60, block(301, 0)), 4);
  EXPECT_EQ(Write(0x60, block(30, 17)), 4) << "above the largest parallel count, 16";
  EXPECT_EQ(Write(0x60, block(150, 0)), 0);
  std::vector<std::uint8_t> surface = Sense(0x70, 8192);
  EXPECT_EQ(Le16(surface.data() + 100), 150);
  EXPECT_EQ(surface[1447], 1) << "a count of 0 leaves the count";
  EXPECT_EQ(Write(0x60, block(150, 16)), 0);
  surface = Sense(0x70, 8192);
  EXPECT_EQ(surface[1446], 16);
  EXPECT_EQ(surface[1447], 16);

  const nlohmann::json saved = SavedParameters();
  EXPECT_EQ(saved["mnpDelay"], 30);
  EXPECT_EQ(saved["surfaceDelay"], 150);
  EXPECT_EQ(saved["parallelScanCount"], 16);
}

// The boot volume slots take zeros or a volume the controller shows the
// host: a logical drive, or a drive passed through to the host (here
// 1I:1:3, unassigned, with its own identifier). A drive of an array, a
// drive masked from the host and any other identifier are refused, and a
// refused block changes neither slot.
TEST_F(ControllerParameterWritesTest, BootVolumeSlotsTakeOnlyVolumesTheHostSees) {
  nlohmann::json topology = BaseTopology();
  nlohmann::json& drives = topology["controllers"][0]["physicalDrives"];
  drives.push_back({{"location", "1I:1:3"}, {"number", 10}, {"serialNumber", "D3"},
                    {"details", {{"uniqueId", "5000C50000000003000000000000AB03"}}}});
  drives.push_back({{"location", "1I:1:4"}, {"number", 11}, {"serialNumber", "D4"},
                    {"details", {{"uniqueId", "5000C50000000004000000000000AB04"}, {"maskedFromHost", true}}}});
  drives[0]["details"] = {{"uniqueId", "5000C50000000001000000000000AB01"}};
  Load(topology);
  m_fd = OpenNode();
  Topology loaded;
  std::string error;
  ASSERT_TRUE(LoadTopologyFile(m_topologyPath, loaded, error)) << error;
  const std::array<std::uint8_t, 16> logical = ReportedUniqueId(loaded.controllers[0], 0);
  ASSERT_NE(logical, (std::array<std::uint8_t, 16>{}));
  auto bytes = [](const char* hex) {
    std::array<std::uint8_t, 16> id{};
    for (std::size_t i = 0; i < 16; ++i) id[i] = static_cast<std::uint8_t>(std::stoi(std::string(hex + 2 * i, 2), nullptr, 16));
    return id;
  };
  const std::array<std::uint8_t, 16> zero{};
  struct Case {
    const char* label;
    std::array<std::uint8_t, 16> primary, secondary;
    bool accepted;
  } cases[] = {
      {"logical drive first", logical, zero, true},
      {"unassigned drive second", logical, bytes("5000C50000000003000000000000AB03"), true},
      {"array member", bytes("5000C50000000001000000000000AB01"), zero, false},
      {"masked drive", logical, bytes("5000C50000000004000000000000AB04"), false},
      {"unknown identifier", bytes("0102030405060708090A0B0C0D0E0F10"), zero, false},
      {"both emptied", zero, zero, true},
      {"swapped", bytes("5000C50000000003000000000000AB03"), logical, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::vector<std::uint8_t> before = Sense(0x64, 512);
    std::vector<std::uint8_t> block = before;
    std::copy(c.primary.begin(), c.primary.end(), block.begin() + 156);
    std::copy(c.secondary.begin(), c.secondary.end(), block.begin() + 172);
    EXPECT_EQ(Write(0x63, block), c.accepted ? 0 : 4);
    EXPECT_EQ(Sense(0x64, 512), c.accepted ? block : before);
  }
  // The last accepted block is what the topology keeps, under its own keys.
  const nlohmann::json saved = SavedParameters();
  EXPECT_EQ(saved["primaryBootVolume"], "5000C50000000003000000000000AB03");
  std::string logicalText;
  for (std::uint8_t b : logical) {
    static const char kDigits[] = "0123456789ABCDEF";
    logicalText += kDigits[b >> 4];
    logicalText += kDigits[b & 15];
  }
  EXPECT_EQ(saved["secondaryBootVolume"], logicalText);
  EXPECT_FALSE(saved.contains("rawBytes"));
}

}  // namespace
}  // namespace Sim
