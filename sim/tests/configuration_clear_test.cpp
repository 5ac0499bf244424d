// CLEAR CONTROLLER CONFIGURATION (0x6E) on a simulated controller: what
// each action changes in the saved topology, and what is refused with
// nothing changed. Records are built here at their literal offsets.
#include <fstream>
#include <string>
#include <vector>

#include "sim/tests/pass_through_record.h"
#include "sim/tests/sim_fixture.h"

namespace Sim {
namespace {

using Testing::BaseTopology;
using Testing::ControllerCommand;
using Testing::kTypeWrite;
using Testing::Record;
using Testing::SimFixture;

class ConfigurationClearTest : public SimFixture {
 protected:
  void Start(const nlohmann::json& topology) {
    Load(topology);
    m_fd = OpenNode();
  }

  // The command status of a clear with these action bits and drive.
  std::uint16_t Clear(std::uint32_t action, std::uint32_t drive, std::size_t length = 512) {
    std::vector<std::uint8_t> data(length, 0);
    // Little-endian: action 2 for drive 12 gives 02 00 00 00 0C 00 00 00. A record shorter than 8
    // bytes stays all zero, since the writes reach data[7].
    for (int i = 0; i < 4 && length >= 8; ++i) {
      data[i] = static_cast<std::uint8_t>(action >> (8 * i));
      data[4 + i] = static_cast<std::uint8_t>(drive >> (8 * i));
    }
    Record r = ControllerCommand(false, 0x27, 0x6E, kTypeWrite, data.data(), static_cast<std::uint32_t>(length));
    // The call itself must succeed even for a refusal, which shows in the command status alone.
    EXPECT_EQ(m_port->Ioctl(m_fd, r.Ioctl(), r.bytes.data()), 0);
    return r.CommandStatus();
  }

  // Reads the file again at each call, so the tests see what was saved rather than what the
  // controller holds in memory.
  nlohmann::json Saved() {
    std::ifstream in(m_topologyPath);
    return nlohmann::json::parse(in)["controllers"][0];
  }

  int m_fd = -1;
};

// The base topology with an unassigned drive 12 whose configuration data
// hides it from the host.
nlohmann::json WithMaskedDrive() {
  nlohmann::json t = BaseTopology();
  t["controllers"][0]["physicalDrives"].push_back(
      {{"location", "1I:1:3"}, {"number", 12}, {"serialNumber", "D3"}, {"details", {{"maskedFromHost", true}}}});
  return t;
}

TEST_F(ConfigurationClearTest, ActionOneRemovesEveryArrayAndActionTwoOneDrivesData) {
  Start(WithMaskedDrive());
  EXPECT_EQ(Clear(2, 12), 0);
  // Index 2 is the drive WithMaskedDrive appends after the base's two. The whole object is
  // compared, so maskedFromHost must be gone and not merely joined by "ris".
  EXPECT_EQ(Saved()["physicalDrives"][2]["details"], (nlohmann::json{{"ris", {{"valid", false}}}}));
  EXPECT_FALSE(Saved()["physicalDrives"][0].contains("details"));
  EXPECT_FALSE(Saved()["physicalDrives"][1].contains("details"));
  EXPECT_EQ(Saved()["arrays"].size(), 1u);

  EXPECT_EQ(Clear(1, 0), 0);
  EXPECT_TRUE(Saved()["arrays"].empty());
}

TEST_F(ConfigurationClearTest, RefusedClearsChangeNothing) {
  nlohmann::json unsupported = BaseTopology();
  unsupported["controllers"][0]["information"]["identify"]["extraFlags"] = 0;
  nlohmann::json spare = BaseTopology();
  spare["controllers"][0]["physicalDrives"].push_back({{"location", "1I:1:3"}, {"number", 12}, {"serialNumber", "D3"}});
  // Spares go by location, the clear by number: 1I:1:3 is drive 12.
  spare["controllers"][0]["arrays"][0]["spares"] = {"1I:1:3"};
  const struct {
    const char* label;
    nlohmann::json topology;
    // Action 3 sets the bits of both valid actions at once and is refused like 0.
    std::uint32_t action, drive;
    std::size_t length;
  } cases[] = {
      {"other action bits", BaseTopology(), 3, 0, 512},
      {"no action", BaseTopology(), 0, 0, 512},
      {"no such drive", BaseTopology(), 2, 5, 512},
      {"a data drive of an array", BaseTopology(), 2, 9, 512},
      {"a spare of an array", spare, 2, 12, 512},
      {"short record", BaseTopology(), 1, 0, 4},
      {"controller without clear support", unsupported, 1, 0, 512},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Start(c.topology);
    // Any non-zero status will do; the cases do not pin which.
    EXPECT_NE(Clear(c.action, c.drive, c.length), 0);
    EXPECT_EQ(Saved()["arrays"].size(), 1u);
    // The copy keeps the JSON alive through the loop; before C++23, iterating over
    // Saved()["physicalDrives"] directly would leave a reference into a destroyed temporary.
    const nlohmann::json saved = Saved();
    for (const nlohmann::json& drive : saved["physicalDrives"]) EXPECT_FALSE(drive.contains("details"));
    // Each case opens its own node in Start, so this one is closed first.
    m_port->Close(m_fd);
  }
}

}  // namespace
}  // namespace Sim
