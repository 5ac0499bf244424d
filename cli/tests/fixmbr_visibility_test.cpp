// "fixmbr" as a user meets it on a copy of two-arrays.json whose logical
// drive 1 (slot 2) carries the invalidated boot signature 0xDE 0xAD: a
// visible drive is hidden from the host for the write of block 0 and shown
// again, a hidden one is written as it is. The configuration writes, the
// block written and the host rescans come from the simulator's command
// log, the drive's visibility afterwards from the saved topology.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/tests/command_server.h"

namespace {

using nlohmann::json;

// Byte 73 of a logical drive's configuration record, bit 1: hidden.
constexpr std::size_t kHiddenByte = 73;
constexpr std::uint8_t kHiddenBit = 0x02;

class FixmbrVisibilityTest : public qmvlk_test::TopologyCopyTest {
 protected:
  void UseDrive(bool hidden, bool hideRefused = false) {
    UseTopology("two-arrays.json", [hidden, hideRefused](json& topology) {
      std::string invalidated(1020, '0');
      invalidated += "DEAD";
      json& drive = topology["controllers"][0]["arrays"][0]["logicalDrives"][0];
      drive["blocks"] = {{"0", invalidated}};
      if (hidden) drive["details"]["hidden"] = true;
      if (hideRefused) topology["controllers"][0]["faults"] = json::array({{{"opcode", "0x51"}, {"commandStatus", 4}}});
    });
  }

  // What the run did to logical drive 0 after the start-up, in order: its
  // configuration writes ("hide" or "show" by the bit they carry), the
  // writes of block 0 ("write", or "write DEAD" when the signature sent is
  // not 0x55 0xAA), and the host rescans.
  std::vector<std::string> Steps() const {
    std::vector<std::string> steps;
    bool started = false;
    for (const qmvlk_test::SentCommand& s : m_sent) {
      if (s.Opcode() == 0x51) {
        started = true;
        EXPECT_EQ(0u, s.DriveIndex());
        EXPECT_LT(kHiddenByte, s.data.size());
        if (s.data.size() > kHiddenByte) steps.push_back((s.data[kHiddenByte] & kHiddenBit) != 0 ? "hide" : "show");
      } else if (s.Opcode() < 0 && !s.cdb.empty() && s.cdb[0] == 0x2A) {
        started = true;
        const bool repaired = s.data.size() == 512 && s.data[510] == 0x55 && s.data[511] == 0xAA;
        steps.push_back(repaired ? "write" : "write DEAD");
      } else if (started && !s.hostRescan.empty()) {
        steps.push_back("rescan");
      }
    }
    return steps;
  }
};

TEST_F(FixmbrVisibilityTest, AVisibleDriveIsHiddenForTheWriteAndShownAgain) {
  const struct {
    bool hidden;
    std::vector<std::string> steps;
  } cases[] = {
      {false, {"hide", "rescan", "write", "show", "rescan"}},
      {true, {"write"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hidden ? "hidden" : "visible");
    UseDrive(c.hidden);
    ASSERT_EQ(0, Run("ctrl slot=2 ld 1 fixmbr")) << m_output;
    EXPECT_NE(std::string::npos, m_output.find("Fixing MBR ...\nFixed!\n")) << m_output;
    EXPECT_EQ(c.steps, Steps());
    json saved = Saved();
    const json& drive = Controller(saved)["arrays"][0]["logicalDrives"][0];
    EXPECT_EQ(c.hidden, drive.value("details", json::object()).value("hidden", false)) << drive.dump();
  }
}

// The controller refuses to hide the drive: block 0 is not written while
// the host can see it, and the command fails saying so, where going on
// would end in exit 0 after a failed step.
TEST_F(FixmbrVisibilityTest, ARefusedHideLeavesTheBlockAsItWasAndFails) {
  UseDrive(false, true);
  EXPECT_EQ(1, Run("ctrl slot=2 ld 1 fixmbr")) << m_output;
  EXPECT_NE(std::string::npos, m_output.find("Fixing MBR ...")) << m_output;
  EXPECT_NE(std::string::npos, m_output.find("could not be hidden from the host for the repair; its MBR")) << m_output;
  EXPECT_EQ(std::string::npos, m_output.find("Fixed!")) << m_output;
  const std::vector<std::string> steps = Steps();
  ASSERT_FALSE(steps.empty()) << m_output;
  EXPECT_EQ("hide", steps.front());
  for (const std::string& step : steps) EXPECT_EQ(std::string::npos, step.find("write")) << step;
  json saved = Saved();
  const json& drive = Controller(saved)["arrays"][0]["logicalDrives"][0];
  EXPECT_EQ(std::string(1020, '0') + "DEAD", drive["blocks"].value("0", std::string())) << drive.dump();
}

}  // namespace
