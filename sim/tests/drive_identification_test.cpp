// SENSE MAINTENANCE (0x17) and SET MAINTENANCE (0x16) on a simulated
// controller: the record a write takes, what it saves, and what is
// refused with nothing changed. Records are read and built here at their
// literal offsets.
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

// Each test loads a topology and opens the controller node with Start, then exchanges whole
// records with it. Sense reads the current record, the test edits a copy, Set sends it back, and
// Saved parses the topology file again to show what reached the disk. Start has to run first,
// since it gives the descriptor the other calls use. One test follows accepted writes for two
// record sizes, the other sends records whose size or header differs from the sensed one.
class DriveIdentificationTest : public SimFixture {
 protected:
  void Start(const nlohmann::json& topology) {
    Load(topology);
    m_fd = OpenNode();
  }
  std::vector<std::uint8_t> Sense(std::size_t size) {
    std::vector<std::uint8_t> data(size, 0);
    Record r = ControllerCommand(false, 0x26, 0x17, kTypeRead, data.data(), static_cast<std::uint32_t>(size));
    EXPECT_EQ(m_port->Ioctl(m_fd, r.Ioctl(), r.bytes.data()), 0);
    EXPECT_EQ(r.CommandStatus(), 0);
    return data;
  }
  // The ioctl is expected to succeed for a refused record too; the refusal shows only in the
  // returned command status.
  std::uint16_t Set(std::vector<std::uint8_t> data) {
    Record r = ControllerCommand(false, 0x27, 0x16, kTypeWrite, data.data(), static_cast<std::uint32_t>(data.size()));
    EXPECT_EQ(m_port->Ioctl(m_fd, r.Ioctl(), r.bytes.data()), 0);
    return r.CommandStatus();
  }
  nlohmann::json Saved() {
    std::ifstream in(m_topologyPath);
    return nlohmann::json::parse(in)["controllers"][0];
  }

  int m_fd = -1;
};

// Drive 1I:1:1 has number 0 and 1I:1:2 number 9, so their flag bytes are sensed as 0x04 (load
// test) and 0x01 (blinking).
nlohmann::json Blinking() {
  nlohmann::json t = BaseTopology();
  t["controllers"][0]["maintenance"] = {{"identifyDuration", 36001},
                                        {"identifyElapsed", 20},
                                        {"identifyingDrives", {"1I:1:2"}},
                                        {"loadTestDrives", {{"1I:1:1", 4}}}};
  return t;
}

TEST_F(DriveIdentificationTest, AWrittenRecordIsSavedAndSensedBack) {
  const struct {
    const char* label;
    std::uint16_t maxDrives;
    std::size_t size;
    std::size_t flags;  // where drive 0's flag byte lies
  } cases[] = {
      {"128 drives", 128, 512, 8},
      {"256 drives", 256, 768, 512},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    nlohmann::json t = Blinking();
    t["controllers"][0]["limits"]["maxPhysicalDrives"] = c.maxDrives;
    Start(t);
    std::vector<std::uint8_t> r = Sense(c.size);
    EXPECT_EQ(Testing::Le32(&r[0]), 36001u);
    EXPECT_EQ(Testing::Le32(&r[268]), c.size);
    EXPECT_EQ(r[c.flags + 0], 0x04);
    EXPECT_EQ(r[c.flags + 9], 0x01);
    r[0] = 0x59;  // 601
    r[1] = 0x02;
    r[2] = r[3] = 0;
    r[4] = 0;
    // 0x01 is the blink bit and 0x02 the load test, so the saved file lists the drive as
    // identifying and keeps 2 as its load test.
    r[c.flags + 0] = 0x03;  // drive 0 blinks, load test A instead of B
    r[c.flags + 9] = 0x00;  // drive 9 stops
    // The flag is still accepted: it is saved under the bare number "7" and comes back in the next
    // read.
    r[c.flags + 7] = 0x01;  // no drive has number 7
    EXPECT_EQ(Set(r), 0);
    const nlohmann::json m = Saved()["maintenance"];
    EXPECT_EQ(m["identifyDuration"], 601);
    EXPECT_FALSE(m.contains("identifyElapsed")) << m.dump();  // 0: what the record gives without the key
    EXPECT_EQ(m["identifyingDrives"], (nlohmann::json{"1I:1:1", "7"}));
    EXPECT_EQ(m["loadTestDrives"], (nlohmann::json{{"1I:1:1", 2}}));
    EXPECT_EQ(Sense(c.size), r);
    // Start overwrites m_fd on the next pass, so this descriptor is closed first.
    m_port->Close(m_fd);
  }
}

TEST_F(DriveIdentificationTest, ARecordOtherThanTheSensedOneIsRefused) {
  Start(Blinking());
  const std::vector<std::uint8_t> sensed = Sense(512);
  std::vector<std::uint8_t> shorter(sensed.begin(), sensed.begin() + 256);
  std::vector<std::uint8_t> longer = sensed;
  longer.resize(768, 0);
  std::vector<std::uint8_t> moved = sensed;
  // The bytes read as 0x0200, 512, which is where the 256-drive record keeps its flags.
  moved[264] = 0x00;
  moved[265] = 0x02;  // an extended area the controller does not have
  std::vector<std::uint8_t> relength = sensed;
  // The length now reads 0x0300, 768, while the record sent is still 512 bytes long.
  relength[268] = 0x00;
  relength[269] = 0x03;
  const struct {
    const char* label;
    std::vector<std::uint8_t> record;
  } cases[] = {{"shorter", shorter}, {"longer", longer}, {"extended area named", moved}, {"total length changed", relength}};
  const nlohmann::json before = Saved();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::uint8_t> r = c.record;
    // Drive 0's flag goes from 0x04 to 0x01, so a record taken by mistake would change the saved
    // file.
    r[8] = 0x01;
    EXPECT_NE(Set(r), 0);
    EXPECT_EQ(Saved(), before);
  }
}

}  // namespace
}  // namespace Sim
