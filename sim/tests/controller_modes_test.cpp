// The mode and maintenance writes of a simulated controller through the
// pass-through ioctl: the HBA bits and the connector modes of the
// parameter block, the rebuild-mode flag, SET POWER MODE, INJECT FAULT and
// START REBUILD; what each refuses, what the topology file keeps, and the
// simulated reboot that makes pending settings current.
#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

#include "sim/controller_maintenance.h"
#include "sim/tests/pass_through_record.h"
#include "sim/tests/sim_fixture.h"

namespace Sim {
namespace {

using Testing::BaseTopology;
using Testing::ControllerCommand;
using Testing::kTypeRead;
using Testing::kTypeWrite;
using Testing::Le32;
using Testing::PutLe32;
using Testing::Record;
using Testing::SimFixture;

constexpr std::uint8_t kTypeNone = 0x20;

// One free port (2I) and one that carries array A (1I), the array's
// second drive failed, a spare beside it.
nlohmann::json ModesTopology() {
  nlohmann::json topology = BaseTopology();
  nlohmann::json& c = topology["controllers"][0];
  c["physicalDrives"] = nlohmann::json::parse(R"([
    {"location": "1I:1:1", "number": 0, "serialNumber": "D1"},
    {"location": "1I:1:2", "number": 1, "serialNumber": "D2", "failed": true},
    {"location": "1I:1:3", "number": 2, "serialNumber": "D3"},
    {"location": "2I:1:1", "number": 3, "serialNumber": "D4"}])");
  c["enclosures"] = nlohmann::json::parse(R"([{"port": "1I", "box": 1, "bays": 8}, {"port": "2I", "box": 1, "bays": 8}])");
  c["arrays"][0]["spares"] = {"1I:1:3"};
  c["information"] = nlohmann::json::parse(R"({
    "identify": {"features": [3, 60, 0, 0, 0, 1, 0, 0, 0, 0, 3]},
    "ports": [{"name": "1I", "connectionNumber": 0, "modeSupport": 7},
              {"name": "2I", "connectionNumber": 5, "modeSupport": 3}]})");
  return topology;
}

class ControllerModesTest : public SimFixture {
 protected:
  void SetUp() override {
    Load(ModesTopology());
    m_fd = OpenNode();
  }

  std::vector<std::uint8_t> Sense(std::uint8_t opcode, std::uint32_t size) {
    std::vector<std::uint8_t> data(size, 0xEE);
    Record r = ControllerCommand(false, 0x26, opcode, kTypeRead, data.data(), size);
    EXPECT_EQ(m_port->Ioctl(m_fd, r.Ioctl(), r.bytes.data()), 0);
    EXPECT_EQ(r.CommandStatus(), 0);
    return data;
  }

  // The command status of the write; -errno when the driver refused it.
  int Write(std::uint8_t opcode, std::vector<std::uint8_t> data, std::uint8_t type = kTypeWrite) {
    Record r = ControllerCommand(false, 0x27, opcode, type, data.empty() ? nullptr : data.data(),
                                 static_cast<std::uint32_t>(data.size()));
    const int status = m_port->Ioctl(m_fd, r.Ioctl(), r.bytes.data());
    return status != 0 ? status : r.CommandStatus();
  }

  nlohmann::json Saved() {
    std::ifstream in(m_topologyPath);
    return nlohmann::json::parse(in)["controllers"][0];
  }

  int m_fd = -1;
};

TEST_F(ControllerModesTest, ConnectorModesAreCheckedPerPortAndKeptAsPending) {
  struct Case {
    const char* label;
    std::size_t entry;
    std::uint8_t mode;
    bool accepted;
  } cases[] = {
      {"the free port to mixed", 5, 2, false},  // its support bitmap lacks mixed
      {"the free port to HBA", 5, 1, true},
      {"the array's port to HBA", 0, 1, false},
      {"the array's port to mixed", 0, 2, true},
      {"an entry of no listed port", 7, 1, false},
      {"a mode the table does not have", 5, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::vector<std::uint8_t> before = Sense(0x64, 512);
    std::vector<std::uint8_t> block = before;
    block[207 + c.entry] = c.mode;
    EXPECT_EQ(Write(0x63, block), c.accepted ? 0 : 4);
    EXPECT_EQ(Sense(0x64, 512), c.accepted ? block : before);
  }
  const nlohmann::json ports = Saved()["information"]["ports"];
  EXPECT_EQ(ports[0]["pendingMode"], 2);
  EXPECT_EQ(ports[1]["pendingMode"], 1);
  EXPECT_FALSE(ports[0].contains("mode"));
}

TEST_F(ControllerModesTest, HbaBitsWaitForTheLastLogicalDriveAndRebuildFlagHasItsKey) {
  std::vector<std::uint8_t> block = Sense(0x64, 512);
  block[123] |= 0x0C;
  EXPECT_EQ(Write(0x63, block), 4) << "a logical drive exists";
  block[123] &= 0xF3;
  block[196] |= 0x04;
  EXPECT_EQ(Write(0x63, block), 0);
  const nlohmann::json saved = Saved()["information"]["parameters"];
  EXPECT_EQ(saved["moreConfigFlags"], 4);
  EXPECT_FALSE(saved.contains("rawBytes")) << "the flag has its own key";

  Load([] {
    nlohmann::json t = ModesTopology();
    t["controllers"][0]["arrays"] = nlohmann::json::array();
    t["controllers"][0]["information"]["parameters"]["structureLength"] = 196;
    return t;
  }());
  m_fd = OpenNode();
  block = Sense(0x64, 512);
  block[123] |= 0x0C;
  EXPECT_EQ(Write(0x63, block), 0) << "no logical drive";
  block[196] |= 0x04;
  EXPECT_EQ(Write(0x63, block), 4) << "a block of 196 bytes has no rebuild flags";
}

TEST_F(ControllerModesTest, PowerModeTakesOnlySupportedCodes) {
  struct Case {
    std::vector<std::uint8_t> data;
    bool accepted;
  } cases[] = {
      {{4, 0, 0, 0}, true},     // performant: features bit 0
      {{1, 0, 0, 0}, true},     // low: bit 1
      {{2, 0, 0, 0}, false},    // low automated: bit 2 not reported
      {{3, 0, 0, 0}, false},    // no such mode
      {{1, 0, 0, 0, 0}, false}, // not 4 bytes
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Write(0xEE, c.data), c.accepted ? 0 : 4) << int(c.data[0]);
  }
  EXPECT_EQ(Saved()["information"]["powerMode"]["configured"], 1);
  EXPECT_EQ(Le32(Sense(0xEE, 12).data() + 4), 1u);
}

TEST_F(ControllerModesTest, StartRebuildNeedsManualModeThenRebuildsOntoTheSpare) {
  EXPECT_EQ(Write(0x13, {}, kTypeNone), 4) << "automatic rebuild mode";
  std::vector<std::uint8_t> block = Sense(0x64, 512);
  block[196] |= 0x04;
  ASSERT_EQ(Write(0x63, block), 0);
  EXPECT_EQ(Write(0x13, {}, kTypeNone), 0);
  const nlohmann::json logical = Saved()["arrays"][0]["logicalDrives"][0];
  EXPECT_EQ(logical["status"], 5);
  EXPECT_EQ(logical["details"]["rebuildingDrive"], "1I:1:3");
}

TEST_F(ControllerModesTest, InjectedFaultIsKeptAndLocksUpOnlyWhenTheControllerDoes) {
  std::vector<std::uint8_t> fault(512, 0);
  PutLe32(fault.data(), 30);
  PutLe32(fault.data() + 8, 2);
  EXPECT_EQ(Write(0xFA, fault), 0);
  EXPECT_EQ(Saved()["information"]["injectedFault"]["timeToFirstFault"], 30);
  Sense(0x11, 512);  // still answering

  fault[100] = 1;
  EXPECT_EQ(Write(0xFA, fault), 4) << "bytes past the fields must be zero";

  nlohmann::json t = ModesTopology();
  t["controllers"][0]["information"]["lockupOnInject"] = true;
  Load(t);
  m_fd = OpenNode();
  fault[100] = 0;
  EXPECT_EQ(Write(0xFA, fault), 0);
  std::vector<std::uint8_t> data(512, 0);
  Record identify = ControllerCommand(false, 0x26, 0x11, kTypeRead, data.data(), 512);
  EXPECT_EQ(m_port->Ioctl(m_fd, identify.Ioctl(), identify.bytes.data()), -EIO);

  // A reboot ends the lockup.
  std::string error;
  ASSERT_TRUE(RebootTopologyFile(m_topologyPath, error)) << error;
  EXPECT_FALSE(Saved()["information"].contains("lockedUp"));
}

TEST_F(ControllerModesTest, RebootMakesPendingSettingsCurrent) {
  nlohmann::json t = ModesTopology();
  t["controllers"][0]["arrays"] = nlohmann::json::array();
  t["controllers"][0]["information"]["powerMode"] = {{"operational", 4}, {"configured", 1}};
  Load(t);
  m_fd = OpenNode();
  std::vector<std::uint8_t> block = Sense(0x64, 512);
  block[123] |= 0x0C;
  block[207 + 5] = 1;
  ASSERT_EQ(Write(0x63, block), 0);

  std::string error;
  ASSERT_TRUE(RebootTopologyFile(m_topologyPath, error)) << error;
  const nlohmann::json information = Saved()["information"];
  EXPECT_EQ(information["identify"]["powerUpNvramFlags"], 0x0C);
  EXPECT_EQ(information["identify"]["controllerMode"], 1);
  EXPECT_EQ(information["ports"][1]["mode"], 1);
  EXPECT_EQ(information["powerMode"]["operational"], 1);
}

}  // namespace
}  // namespace Sim
