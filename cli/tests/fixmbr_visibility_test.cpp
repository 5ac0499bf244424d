// "fixmbr" as a user meets it on a copy of two-arrays.json whose logical
// drive 1 (slot 2) carries the invalidated boot signature 0xDE 0xAD: the
// drive is written as it stands, its visibility untouched. The configuration writes, the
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

// The command line's operation set records the visibility operation
// without offering it: block 0 is written as the drive stands, visible or
// hidden, with no configuration write and no rescan, also where the
// controller would refuse one.
TEST_F(FixmbrVisibilityTest, BlockZeroIsWrittenAsTheDriveStands) {
  const struct {
    bool hidden;
    bool hideRefused;
  } cases[] = {{false, false}, {true, false}, {false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.hidden ? "hidden" : "visible") + (c.hideRefused ? ", hiding refused" : ""));
    UseDrive(c.hidden, c.hideRefused);
    ASSERT_EQ(0, Run("ctrl slot=2 ld 1 fixmbr")) << m_output;
    EXPECT_NE(std::string::npos, m_output.find("Fixing MBR ...\nFixed!\n")) << m_output;
    EXPECT_EQ(std::string::npos, m_output.find("Error")) << m_output;
    EXPECT_EQ(std::vector<std::string>{"write"}, Steps());
    json saved = Saved();
    const json& drive = Controller(saved)["arrays"][0]["logicalDrives"][0];
    EXPECT_EQ(c.hidden, drive.value("details", json::object()).value("hidden", false)) << drive.dump();
    EXPECT_EQ(std::string(1020, '0') + "55AA", drive["blocks"].value("0", std::string())) << drive.dump();
  }
}

// A write of block 0 the drive refuses (WRITE(10) answered with MEDIUM
// ERROR) says "Sorry, no joy." and exits 1, with no further error: exit 0
// would have a script take the invalid signature, still on the drive, as
// repaired.
TEST_F(FixmbrVisibilityTest, ARefusedWriteSaysSoAndExitsOne) {
  UseTopology("two-arrays.json", [](json& topology) {
    json& controller = topology["controllers"][0];
    controller["arrays"][0]["logicalDrives"][0]["blocks"] = {{"0", std::string(1020, '0') + "DEAD"}};
    controller["faults"] = json::array({{{"scsiOpcode", "0x2A"},
                                         {"device", "ld:0"},
                                         {"checkCondition", {{"senseKey", 3}, {"asc", "0x0C"}, {"ascq", 0}}}}});
  });
  EXPECT_EQ(1, Run("ctrl slot=2 ld 1 fixmbr")) << m_output;
  EXPECT_NE(std::string::npos, m_output.find("\nFixing MBR ...\nSorry, no joy.\n")) << m_output;
  EXPECT_EQ(std::string::npos, m_output.find("Error")) << m_output;
  EXPECT_EQ(std::string::npos, m_output.find("Fixed!")) << m_output;
  EXPECT_EQ(std::vector<std::string>{"write"}, Steps());
  json saved = Saved();
  const json& drive = Controller(saved)["arrays"][0]["logicalDrives"][0];
  EXPECT_EQ(std::string(1020, '0') + "DEAD", drive["blocks"].value("0", std::string())) << drive.dump();
}

}  // namespace
