// Enclosure processor flashing as a user meets it: the built qmvlkcli on
// a copy of sep-flash-lab.json with sep-m7.bin in the run's directory.
// What the run sent is read from the simulator's command log, the SEP's
// revision from the saved topology.
#include <filesystem>

#include "cli/tests/diagnostics_tool_fixture.h"

namespace {

using nlohmann::json;
using qmvlk_test::BmicOpcode;
using qmvlk_test::BlockField;
using qmvlk_test::Sent;

std::string HexOf(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  char byte[4];
  for (std::uint8_t b : bytes) {
    std::snprintf(byte, sizeof byte, text.empty() ? "%02X" : " %02X", b);
    text.append(byte);
  }
  return text;
}

class SepFlashTest : public qmvlk_test::DiagnosticsToolTest {
 protected:
  void SetUp() override {
    Use("sep-flash-lab.json");
    std::filesystem::copy_file(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/flash-images/sep-m7.bin",
                               m_dir.file("sep-m7.bin"));
  }

  // The run's pauses (0x98, with their block field), WRITE BUFFERs to
  // devices and resumes (0x99), in order.
  std::vector<std::string> FlashSteps() const {
    std::vector<std::string> steps;
    for (const Sent& s : m_sent) {
      const int opcode = BmicOpcode(s);
      if (opcode == 0x98 || opcode == 0x99)
        steps.push_back((opcode == 0x98 ? "pause " : "resume ") + std::to_string(BlockField(s)));
      else if (s.toDevice && !s.cdb.empty() && s.cdb[0] == 0x3B)
        steps.push_back(HexOf(s.cdb));
    }
    return steps;
  }
  std::string SavedRevision(int controller, std::size_t enclosure) const {
    return Saved()["controllers"][controller]["enclosures"][enclosure]["sep"].value("revision", "");
  }
};

TEST_F(SepFlashTest, AModeSevenSepTakesTheImageInChunksBetweenPauseAndResumeAndShowsItsNewRevision) {
  ASSERT_EQ(RunCli("ctrl slot=0 sep 15872 flash file=sep-m7.bin forced"), 0) << m_output;
  EXPECT_NE(m_output.find("Done."), std::string::npos) << m_output;
  const std::vector<std::string> steps = {"pause 1", "3B 07 00 00 00 00 00 10 00 00", "3B 07 00 00 10 00 00 10 00 00",
                                          "3B 07 00 00 20 00 00 07 10 00", "resume 0"};
  EXPECT_EQ(FlashSteps(), steps);
  EXPECT_EQ(SavedRevision(0, 0), "2.10");
  ASSERT_EQ(RunCli("ctrl slot=0 sep 15872 show detail"), 0) << m_output;
  EXPECT_NE(m_output.find("Firmware Version: 2.10"), std::string::npos) << m_output;
}

TEST_F(SepFlashTest, AModeESepTakesTheProductsChunkLength) {
  ASSERT_EQ(RunCli("ctrl slot=0 sep 15873 flash file=sep-m7.bin forced"), 0) << m_output;
  const std::vector<std::string> steps = FlashSteps();
  // 39 chunks of 256 bytes and the last 16, between pause and resume.
  ASSERT_EQ(steps.size(), 42u) << m_output;
  EXPECT_EQ(steps.front(), "pause 1");
  EXPECT_EQ(steps[1], "3B 0E 00 00 00 00 00 01 00 00");
  EXPECT_EQ(steps[2], "3B 0E 00 00 01 00 00 01 00 00");
  EXPECT_EQ(steps[40], "3B 0E 00 00 27 00 00 00 10 00");
  EXPECT_EQ(steps.back(), "resume 0");
  // Saved by the SEP, run once it restarts: the revision stays until then.
  EXPECT_EQ(SavedRevision(0, 1), "1.10");
}

TEST_F(SepFlashTest, ARefusedSepOrImageFailsWithItsReasonAndNothingSent) {
  std::filesystem::copy_file(m_dir.file("sep-m7.bin"), m_dir.file("empty.bin"));
  std::filesystem::resize_file(m_dir.file("empty.bin"), 0);
  const struct {
    const char* command;
    const char* message;
  } kCases[] = {
      {"ctrl slot=0 sep 15876 flash file=sep-m7.bin forced", "SEP firmware below minimum revision"},
      {"ctrl slot=1 sep 15872 flash file=sep-m7.bin forced", "Require controller firmware upgrade"},
      {"ctrl slot=0 sep 15872 flash file=missing.bin forced", ""},
      {"ctrl slot=0 sep 15872 flash file=empty.bin forced", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.command);
    Save(m_lab);
    EXPECT_EQ(RunCli(c.command), 1) << m_output;
    EXPECT_NE(m_output.find("Error:"), std::string::npos) << m_output;
    EXPECT_NE(m_output.find(c.message), std::string::npos) << m_output;
    EXPECT_TRUE(FlashSteps().empty()) << m_output;
    EXPECT_EQ(SavedRevision(0, 0), "2.00");
    EXPECT_EQ(SavedRevision(0, 4), "1.19");
  }
}

TEST_F(SepFlashTest, AnImageTheSepDoesNotListIsRefusedAtItsChunkAndTheRevisionStays) {
  json lab = m_lab;
  lab["controllers"][0]["enclosures"][0]["sep"]["flash"]["images"][0]["crc32"] = 1;
  Save(lab);
  EXPECT_EQ(RunCli("ctrl slot=0 sep 15872 flash file=sep-m7.bin forced"), 1) << m_output;
  EXPECT_NE(m_output.find("ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR"), std::string::npos) << m_output;
  // The last chunk is refused; the controller is resumed all the same.
  const std::vector<std::string> steps = {"pause 1", "3B 07 00 00 00 00 00 10 00 00", "3B 07 00 00 10 00 00 10 00 00",
                                          "3B 07 00 00 20 00 00 07 10 00", "resume 0"};
  EXPECT_EQ(FlashSteps(), steps);
  EXPECT_EQ(SavedRevision(0, 0), "2.00");
}

}  // namespace
