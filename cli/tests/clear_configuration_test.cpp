// "ctrl slot=0 delete forced override" on spare-mode-sep.json as a user
// meets it (array A holds two logical drives, so only the whole-controller
// form with "override" takes them all):
// the whole configuration goes with one clear, the boot volumes and the
// predictive spare mode are reset and the other parameters stay as they
// were (read from the saved topology); a clear the controller refuses
// leaves every volume's boot block and GPT headers as they were (read
// back within one run, since the blocks live for one run).
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/tests/command_server.h"
#include "cli/tests/simulated_app_fixture.h"
#include "sim/lun_reports.h"
#include "sim/tests/pass_through_record.h"

namespace {

using nlohmann::json;

constexpr int kPredictiveBit = 0x80;
constexpr std::uint64_t kVolumeBlocks = 2000000;  // every logical drive of the topology
const char kBootVolume[] = "600508B1001C5E3A8F2D4C1B0A09F8E7";
const char kNoBootVolume[] = "00000000000000000000000000000000";

// Block 0 with a boot signature, block 1 a GPT header naming the last
// block as its backup, and that backup.
json SignatureBlocks() {
  std::string boot(1020, '0');
  boot += "55AA";
  std::string header = "4546492050415254";  // "EFI PART"
  header += std::string(48, '0');           // to the backup's address at byte 32
  std::uint64_t backup = kVolumeBlocks - 1;
  char digits[3];
  for (int i = 0; i < 8; ++i) {
    std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>((backup >> (8 * i)) & 0xFF));
    header += digits;
  }
  return {{"0", boot}, {"1", header}, {std::to_string(kVolumeBlocks - 1), header}};
}

// The text with every run of white space (the wrapping of messages) as
// one blank.
std::string Flat(const std::string& text) {
  std::string flat;
  for (char ch : text) {
    if (!std::isspace(static_cast<unsigned char>(ch)))
      flat += ch;
    else if (!flat.empty() && flat.back() != ' ')
      flat += ' ';
  }
  return flat;
}

void Prepare(json& topology, bool failingClear) {
  json& controller = topology["controllers"][0];
  controller["information"]["parameters"]["driveFlags"] = kPredictiveBit;
  controller["information"]["parameters"]["rebuildPriority"] = 0x4C;
  controller["information"]["parameters"]["primaryBootVolume"] = kBootVolume;
  for (json& array : controller["arrays"])
    for (json& ld : array["logicalDrives"]) ld["blocks"] = SignatureBlocks();
  if (failingClear) controller["faults"] = json::array({{{"opcode", "0x6E"}, {"commandStatus", 4}}});
}

class ClearConfigurationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream in(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/spare-mode-sep.json");
    m_topology = json::parse(in);
    qmvlk_test::GiveControllersSerialsOfThisProcess(m_topology);
    m_path = m_dir.file("topology.json");
  }

  int Run(const std::vector<std::string>& args, std::string& output) {
    std::filesystem::remove(Log());
    qmvlk_test::Child child(QMVLKCLI_PATH, args, {"QMVLK_SIMULATION=" + m_path, "QMVLK_SIMULATION_LOG=" + Log()}, "",
                            m_dir.path());
    const int status = child.Wait();
    output = child.output();
    return status;
  }
  std::string Log() const { return m_dir.file("commands.log"); }
  // The block reads (R) and writes (W) the last run sent to the volume at
  // lun (hex digits), by block.
  std::string Transfers(const std::string& lun) const {
    std::string transfers;
    std::ifstream in(Log());
    for (std::string line; std::getline(in, line);) {
      const json entry = json::parse(line);
      const std::string cdb = entry.value("cdb", "");
      if (!entry.value("toDevice", false) || entry.value("lun", "") != lun || cdb.size() < 20) continue;
      if (cdb.compare(0, 2, "88") != 0 && cdb.compare(0, 2, "8A") != 0 && cdb.compare(0, 2, "8a") != 0) continue;
      transfers += std::string(transfers.empty() ? "" : " ") + (cdb.compare(0, 2, "88") == 0 ? "R" : "W") +
                   std::to_string(std::stoull(cdb.substr(4, 16), nullptr, 16));
    }
    return transfers;
  }
  json Controller() {
    std::ifstream in(m_path);
    return json::parse(in)["controllers"][0];
  }

  qmvlk_test::ScratchDir m_dir;
  json m_topology;
  std::string m_path;
};

TEST_F(ClearConfigurationTest, DeleteForcedClearsTheConfigurationAndResetsOnlyWhatItOwns) {
  Prepare(m_topology, false);
  std::ofstream(m_path) << m_topology.dump(2);
  std::string output;
  ASSERT_EQ(Run({"ctrl", "slot=0", "delete", "forced", "override"}, output), 0) << output;
  const json controller = Controller();
  EXPECT_TRUE(controller["arrays"].empty()) << controller["arrays"].dump();
  const json parameters = controller["information"]["parameters"];
  EXPECT_EQ(parameters.value("driveFlags", 0) & kPredictiveBit, 0);
  EXPECT_EQ(parameters.value("primaryBootVolume", ""), kNoBootVolume);
  // The user's settings are sent again as they were, never reset.
  EXPECT_EQ(parameters.value("rebuildPriority", 0), 0x4C);

  ASSERT_EQ(Run({"ctrl", "slot=0", "show", "config"}, output), 0) << output;
  EXPECT_EQ(output.find("logicaldrive"), std::string::npos) << output;
}

// Every usable volume has its signatures invalidated before the clear,
// whatever the blocks saved first hold: with block 0 unreadable when it is
// saved, the boot signature and both GPT headers are written all the same;
// a volume without signatures is read again by the invalidation, which
// writes nothing. Should the controller then refuse the clear, the blocks
// saved go back, and block 0, never saved, leaves the signatures named as
// not written back.
TEST_F(ClearConfigurationTest, TheSignaturesAreInvalidatedWhateverTheSavedBlocksHold) {
  const std::string kFirst = "0000004000000000";  // logicaldrive 1's LUN
  const json kUnreadable = {{"scsiOpcode", "0x88"},
                            {"device", "ld:0"},
                            {"checkCondition", {{"senseKey", 3}, {"asc", "0x11"}, {"ascq", 0}}},
                            {"count", 1}};
  const struct {
    const char* label;
    bool unreadable;
    bool signatures;
    bool refused;
    const char* transfers;
  } kCases[] = {
      {"block 0 unreadable once", true, true, false, "R0 R1 R1999999 R0 W0 R1 W1 R1999999 W1999999"},
      {"no signatures", false, false, false, "R0 R1 R0 R1"},
      {"block 0 unreadable once, the clear refused", true, true, true,
       "R0 R1 R1999999 R0 W0 R1 W1 R1999999 W1999999 W1 W1999999"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    json topology = m_topology;
    Prepare(topology, c.refused);
    json& first = topology["controllers"][0]["arrays"][0]["logicalDrives"][0];
    if (!c.signatures) first.erase("blocks");
    if (c.unreadable) topology["controllers"][0]["faults"].push_back(kUnreadable);
    std::ofstream(m_path) << topology.dump(2);
    std::string output;
    ASSERT_EQ(Run({"ctrl", "slot=0", "delete", "forced", "override"}, output), c.refused ? 1 : 0) << output;
    EXPECT_EQ(Transfers(kFirst), c.transfers) << output;
    EXPECT_EQ(Controller()["arrays"].empty(), !c.refused);
    EXPECT_EQ(Flat(output).find("The boot and partition signatures of logicaldrive 1 could not be written back") !=
                  std::string::npos,
              c.refused)
        << output;
  }
}

// The blocks are read back over the controller's pass-through, at each
// volume's LUN, within the run that tried the clear.
class RefusedClearTest : public SimulatedAppTest {
 protected:
  RefusedClearTest() : SimulatedAppTest("spare-mode-sep.json") {}
  void PrepareTopology(const std::string& path) override {
    json topology;
    {
      std::ifstream in(path);
      topology = json::parse(in);
    }
    Prepare(topology, true);
    std::ofstream(path) << topology.dump(2);
  }

  std::vector<std::uint8_t> Block(std::uint16_t drive, std::uint64_t lba) {
    std::vector<std::uint8_t> block(512, 0xEE);
    Sim::Testing::Record r;
    r.bytes.assign(88, 0);
    const std::array<std::uint8_t, 8> lun = Sim::LogicalDriveLunBytes(drive);
    std::memcpy(&r.bytes[0], lun.data(), 8);
    std::uint8_t cdb[16] = {0x88};
    for (int i = 0; i < 8; ++i) cdb[2 + i] = static_cast<std::uint8_t>(lba >> (8 * (7 - i)));
    cdb[13] = 1;
    r.bytes[8] = 16;
    r.bytes[9] = Sim::Testing::kTypeRead;
    Sim::Testing::PutLe16(&r.bytes[10], 30);
    std::memcpy(&r.bytes[12], cdb, 16);
    Sim::Testing::PutLe16(&r.bytes[76], 512);
    Sim::Testing::PutLe64(&r.bytes[80], static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(block.data())));
    const int fd = m_port->Open("/dev/qmra0", 2);
    EXPECT_EQ(m_port->Ioctl(fd, Sim::Testing::kNormalIoctl, r.bytes.data()), 0);
    m_port->Close(fd);
    EXPECT_EQ(r.CommandStatus(), 0);
    return block;
  }
};

TEST_F(RefusedClearTest, EveryVolumeKeepsItsBootBlockAndGptHeaders) {
  const std::string output = RunCommand("controller slot=0 delete forced override");
  EXPECT_EQ(1, CError::m_nErrorCode) << output;
  EXPECT_NE(output.find("did not complete properly"), std::string::npos) << output;
  for (std::uint16_t drive : {0, 1, 2}) {
    SCOPED_TRACE(drive);
    const std::vector<std::uint8_t> boot = Block(drive, 0);
    EXPECT_EQ(boot[510], 0x55);
    EXPECT_EQ(boot[511], 0xAA);
    for (std::uint64_t lba : {std::uint64_t{1}, kVolumeBlocks - 1}) {
      const std::vector<std::uint8_t> header = Block(drive, lba);
      EXPECT_EQ(std::string(header.begin(), header.begin() + 8), "EFI PART") << lba;
    }
  }
}

}  // namespace
