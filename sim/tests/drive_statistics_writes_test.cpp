// The monitoring statistics writes on a simulated controller: SET MNP
// STATISTICS (0xF3) and RESET MNP STATISTICS (0xA0 written), what each
// saves, and what is refused with nothing changed. CDBs and records are
// built here at their literal offsets.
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
using Testing::Record;
using Testing::SimFixture;

// The fixture gives drive 9 two saved statistics sets, "mnp" and "mnpSinceReset", and opens the
// controller node. Send builds a command for that drive and returns its command status, while
// Details parses the topology file again to show what was saved. The first test runs a mark, a
// reset and an erase in that order on the same drive, each step starting from what the last one
// left. The second sends variations on those writes and compares the file after each.
class DriveStatisticsWritesTest : public SimFixture {
 protected:
  void SetUp() override {
    nlohmann::json t = BaseTopology();
    // "mnpSinceReset" starts without "predictiveFailures", so a mark in that set has to add the
    // key.
    t["controllers"][0]["physicalDrives"][1]["details"] = {{"mnp", {{"sectorsRead", 1000}, {"predictiveFailures", 0}}},
                                                           {"mnpSinceReset", {{"sectorsRead", 10}}}};
    Load(t);
    m_fd = OpenNode();
  }
  // A statistics command for drive 9: byte 2 the drive, 3 the set, 4 the
  // function.
  std::uint16_t Send(std::uint8_t cdb0, std::uint8_t opcode, std::uint8_t set, std::uint8_t function,
                     std::vector<std::uint8_t>& data) {
    // Opcode 0xA0 is both a read and a write; the first CDB byte decides which, 0x26 for the read.
    Record r = ControllerCommand(false, cdb0, opcode, cdb0 == 0x26 ? kTypeRead : kTypeWrite, data.data(),
                                 static_cast<std::uint32_t>(data.size()));
    std::uint8_t* cdb = r.bytes.data() + 12;  // the CDB in the pass-through record
    cdb[2] = 9;
    cdb[3] = set;
    cdb[4] = function;
    EXPECT_EQ(m_port->Ioctl(m_fd, r.Ioctl(), r.bytes.data()), 0);
    return r.CommandStatus();
  }
  nlohmann::json Details() {
    std::ifstream in(m_topologyPath);
    return nlohmann::json::parse(in)["controllers"][0]["physicalDrives"][1]["details"];
  }

  int m_fd = -1;
};

TEST_F(DriveStatisticsWritesTest, ASetSavesTheMarkAndTheResetsClearOrRemoveTheSets) {
  std::vector<std::uint8_t> data(512, 0);
  ASSERT_EQ(Send(0x26, 0xA0, 1, 8, data), 0);  // the read after a write is answered
  // Byte 208 is the predictive failure mark. The rest of the record goes back as the read left it.
  data[208] = 1;
  EXPECT_EQ(Send(0x27, 0xF3, 1, 8, data), 0);
  // Set 1 is the since-reset set: its sector count of 10 stays, and "mnp" keeps its own mark at 0.
  EXPECT_EQ(Details()["mnpSinceReset"], (nlohmann::json{{"sectorsRead", 10}, {"predictiveFailures", 1}}));
  EXPECT_EQ(Details()["mnp"]["predictiveFailures"], 0);

  std::vector<std::uint8_t> text(512, 0);
  // The letters fill bytes 0 to 79 and the rest stays zero; a reset with function 0x84 needs
  // exactly this shape.
  for (int i = 0; i < 80; ++i) text[i] = 'A' + i % 26;
  EXPECT_EQ(Send(0x27, 0xA0, 0, 0x84, text), 0);
  // Function 0x84 zeroes the values but keeps the keys, in both sets, although the command names
  // set 0.
  EXPECT_EQ(Details()["mnp"], (nlohmann::json{{"sectorsRead", 0}, {"predictiveFailures", 0}}));
  EXPECT_EQ(Details()["mnpSinceReset"], (nlohmann::json{{"sectorsRead", 0}, {"predictiveFailures", 0}}));

  std::vector<std::uint8_t> zero(512, 0);
  // Function 0x10 with an all-zero record removes both sets, so it comes last.
  EXPECT_EQ(Send(0x27, 0xA0, 0, 0x10, zero), 0);
  EXPECT_FALSE(Details().contains("mnp"));
  EXPECT_FALSE(Details().contains("mnpSinceReset"));
}

TEST_F(DriveStatisticsWritesTest, OtherWritesAreRefusedWithNothingChanged) {
  std::vector<std::uint8_t> text(512, 0);
  for (int i = 0; i < 80; ++i) text[i] = 'A';
  std::vector<std::uint8_t> shortText = text;
  // This leaves 79 letters, one short of the text a reset takes.
  shortText[79] = 0;
  std::vector<std::uint8_t> trailing = text;
  trailing[100] = 1;
  // The same mark is accepted with set 1 and function 8, so the first two refusals come from the
  // function or the set.
  std::vector<std::uint8_t> marked(512, 0);
  marked[208] = 1;
  const struct {
    const char* label;
    std::uint8_t opcode, set, function;
    std::vector<std::uint8_t> data;
  } cases[] = {
      {"a set with another function", 0xF3, 0, 2, marked},
      {"a set of a third statistics set", 0xF3, 2, 8, marked},
      {"a short set", 0xF3, 0, 8, std::vector<std::uint8_t>(256, 0)},
      {"a reset with a short text", 0xA0, 0, 0x84, shortText},
      {"a reset with bytes after the text", 0xA0, 0, 0x84, trailing},
      {"an erase with data", 0xA0, 0, 0x10, marked},
      {"a reset of the since-reset set", 0xA0, 1, 0x10, std::vector<std::uint8_t>(512, 0)},
      {"another reset function", 0xA0, 0, 0x20, std::vector<std::uint8_t>(512, 0)},
  };
  const nlohmann::json before = Details();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Send takes a buffer it may write to, and the case's own is const.
    std::vector<std::uint8_t> data = c.data;
    EXPECT_NE(Send(0x27, c.opcode, c.set, c.function, data), 0);
    EXPECT_EQ(Details(), before);
  }
}

}  // namespace
}  // namespace Sim
