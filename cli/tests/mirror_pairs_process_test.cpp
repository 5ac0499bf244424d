// The mirror drive pairs (0x5D) of a RAID 1 on a controller of 512
// physical drives whose two drives are numbers 300 and 301 (or 0 and 1), as
// "show" meets them: the built tool on a copy of split-lab.json's slot 1. Their
// pairs lie in the extended table behind byte 1,024, so a reply cut to
// 1,024 bytes leaves the logical drive without its mirror groups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/tests/command_server.h"

namespace {

class MirrorPairsProcessTest : public qmvlk_test::TopologyCopyTest {};

// The first pairs read probes the length and sends again at the length
// reported. When the probe is refused the kept length stays 1,024 bytes and
// the real send follows at it. Drives below 256 have their entries in that
// much, and nothing more is sent; the entries of drives 300 and 301, behind
// byte 1,024, are read again whole at the length the reply reports. The
// mirror groups are shown as without the refusal.
TEST_F(MirrorPairsProcessTest, PairsBehindTheFixedPartAreShownAfterARefusedProbe) {
  const struct {
    const char* label;
    bool refusedOnce;
    int firstNumber;                   // of the controller's drives
    std::vector<std::size_t> lengths;  // of the 0x5D sends
  } cases[] = {
      {"probe answered", false, 300, {1024, 2048}},
      {"probe refused", true, 300, {1024, 1024, 2048}},
      {"probe refused, drives below 256", true, 0, {1024, 1024}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    UseTopology("split-lab.json", [&c](json& t) {
      json& controller = t["controllers"][1];
      controller["limits"]["maxPhysicalDrives"] = 512;
      for (std::size_t k = 0; k < controller["physicalDrives"].size(); ++k)
        controller["physicalDrives"][k]["number"] = c.firstNumber + k;
      json& array = controller["arrays"][0];
      array["dataDrives"] = json::array({"2E:1:1", "2E:1:2"});
      array["logicalDrives"][0]["raidLevel"] = "1";
      if (c.refusedOnce) controller["faults"] = json::array({{{"opcode", "0x5D"}, {"commandStatus", 4}, {"count", 1}}});
    });
    ASSERT_EQ(Run("ctrl slot=1 ld 1 show"), 0) << m_output;
    std::vector<std::size_t> lengths;
    for (const auto& sent : WithOpcode(0x5D)) lengths.push_back(sent.length);
    EXPECT_EQ(lengths, c.lengths);
    EXPECT_NE(m_output.find("         Mirror Group 1:\n"
                            "            physicaldrive 2E:1:1 (port 2E:box 1:bay 1, SAS, 960.1 GB, OK)\n"
                            "         Mirror Group 2:\n"
                            "            physicaldrive 2E:1:2 (port 2E:box 1:bay 2, SAS, 960.1 GB, OK)\n"),
              std::string::npos)
        << m_output;
  }
}

}  // namespace
