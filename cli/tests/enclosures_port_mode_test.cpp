// Port modes of enclosures.json's controller from the command line: the
// built tool on a copy of the topology, the modes the simulated controller
// keeps read back from the saved file. Port 1I carries array A, port 2E
// only free drives; both run in RAID mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/tests/command_server.h"

namespace {

class EnclosuresPortModeTest : public qmvlk_test::TopologyCopyTest {
 protected:
  void SetUp() override { UseTopology("enclosures.json"); }

  // Each saved port as "name mode pending", pending "-" when none is kept.
  std::string SavedModes() const {
    std::string out;
    const json saved = Saved();
    for (const json& port : saved["controllers"][0]["information"]["ports"]) {
      out += port["name"].get<std::string>() + " " + std::to_string(port.value("mode", 0)) + " " +
             (port.contains("pendingMode") ? std::to_string(port["pendingMode"].get<int>()) : std::string("-")) + "\n";
    }
    return out;
  }
};

TEST_F(EnclosuresPortModeTest, EveryPortIsSetAndTheArraysPortNeverGoesToTheHost) {
  ASSERT_EQ("1I 0 0\n2E 0 0\n", SavedModes());
  std::string output;
  ASSERT_EQ(0, Run("ctrl slot=2 port 2e modify portmode=?", output)) << output;
  EXPECT_NE(std::string::npos, output.find("Available options are:\n   raid (current value) (default value)\n   hba\n   mixed\n")) << output;

  // HBA mode for every port, or for the array's port, is refused and
  // nothing is written.
  const std::string before = Text();
  for (const char* line : {"ctrl slot=2 modify portmode=hba forced", "ctrl slot=2 port 1i modify portmode=hba forced"}) {
    EXPECT_EQ(1, Run(line, output)) << line << "\n" << output;
    EXPECT_NE(std::string::npos, output.find("Invalid parameters. portmode")) << line << "\n" << output;
    EXPECT_EQ(before, Text()) << line;
  }

  ASSERT_EQ(0, Run("ctrl slot=2 port 2e modify portmode=hba forced", output)) << output;
  EXPECT_EQ("1I 0 0\n2E 0 1\n", SavedModes());
  ASSERT_EQ(0, Run("ctrl slot=2 modify portmode=mixed forced", output)) << output;
  EXPECT_NE(std::string::npos, output.find("Setting all ports to portmode=mixed")) << output;
  // One SET per port, in turn, each carrying the changes before it.
  const std::vector<qmvlk_test::SentCommand> sets = WithOpcode(0x63);
  ASSERT_EQ(2u, sets.size()) << output;
  EXPECT_EQ(2, sets[0].data[207]);
  EXPECT_EQ(1, sets[0].data[208]);
  EXPECT_EQ(2, sets[1].data[207]);
  EXPECT_EQ(2, sets[1].data[208]);
  EXPECT_EQ("1I 0 2\n2E 0 2\n", SavedModes());
}

}  // namespace
