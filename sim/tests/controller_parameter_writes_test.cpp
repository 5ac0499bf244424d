// The controller's own settings written through the pass-through ioctl:
// what the firmware accepts, what it refuses, and that an accepted write is
// what the next sense answers and what the topology file keeps.
#include <fstream>
#include <string>
#include <vector>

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

}  // namespace
}  // namespace Sim
