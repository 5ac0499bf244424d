// The built tool on copies of the bundled topologies whose controller
// refuses one command in the middle of a change: the change is undone
// where the controller lets it be, otherwise the tool says which devices
// were changed and which were not, and it never ends in success.
#include <gtest/gtest.h>

#include <string>

#include "cli/tests/command_server.h"

namespace {

using nlohmann::json;

class ChangeMidwayTest : public qmvlk_test::TopologyCopyTest {
 protected:
  // Adds fault to the first controller of the saved topology.
  void AddFault(const json& fault) {
    json topology = Saved();
    Controller(topology)["faults"] = json::array({fault});
    Save(topology);
  }
  // The saved topology without its faults (their counters change as they fire).
  json SavedState() const {
    json topology = Saved();
    for (json& controller : topology["controllers"]) controller.erase("faults");
    return topology;
  }
  // The output with wrapped error lines joined into one line each.
  std::string Joined() const {
    std::string joined;
    std::istringstream in(m_output);
    std::string line;
    while (std::getline(in, line)) {
      if (line.compare(0, 7, "       ") == 0 && !joined.empty() && joined.back() != '\n') {
        while (!joined.empty() && joined.back() == ' ') joined.pop_back();
        joined += " " + line.substr(7);
        continue;
      }
      if (!joined.empty()) joined += "\n";
      joined += line;
      if (line.compare(0, 7, "Error: ") != 0) joined += "\n";
    }
    return joined;
  }
};

const json kRefuse51 = {{"opcode", "0x51"}, {"commandStatus", 4}};

TEST_F(ChangeMidwayTest, ARefusedRemovalOfTheBootVolumeWritesTheBootSlotBack) {
  UseTopology("two-arrays.json");
  ASSERT_EQ(0, Run("ctrl slot=2 ld 3 modify bootvolume=primary")) << m_output;
  const json before = SavedState();
  const std::string boot = before["controllers"][0]["information"]["parameters"]["primaryBootVolume"];
  ASSERT_NE(std::string(32, '0'), boot);
  AddFault(kRefuse51);
  EXPECT_EQ(1, Run("ctrl slot=2 ld 3 delete forced"));
  EXPECT_NE(std::string::npos, m_output.find("Error: ")) << m_output;
  EXPECT_EQ(before, SavedState());
}

}  // namespace
