// End to end: controller commands sent through the system access layer's
// entry point reach a simulated Corvex controller, and their outcome
// decodes into SCSIStatus.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "command/scsi_status.h"
#include "sim/identify_controller.h"
#include "sim/simulated_port.h"
#include "sim/tests/port_fixture.h"
#include "sim/topology.h"
#include "sysmod/device_address.h"
#include "sysmod/entry_points.h"
#include "sysmod/port/platform_port.h"

namespace {

namespace fs = std::filesystem;
namespace Cmd = Interface::SysMod::Command;

// Records what a controller command left in its request.
class Outcome : public SCSIStatus {
 public:
  // Copies the statuses from the request and decodes the sense data it points to. Call it before
  // the fixture's next Send, which clears that sense buffer. The last argument is false, so the
  // sense-key specific bytes are left out.
  bool Record(bool sent, const Cmd::BMICRequest& request) {
    ResetStatus();
    return RecordOutcome(sent, request.lowLevelStatus, request.commandStatus, request.scsiStatus, request.sense,
                         request.senseLength, false);
  }
};

// A topology with one controller: the first bundled one when there is one,
// written to a scratch directory with the faults the test injects.
class SimulationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qmvlk_simulation_XXXXXX";
    m_root = ::mkdtemp(pattern);
    Sim::Topology topology;
    std::string error;
    const fs::path bundled = fs::path(QMVLK_SOURCE_DIR) / "sim" / "topologies";
    std::vector<fs::path> files;
    if (fs::is_directory(bundled)) {
      for (const auto& entry : fs::directory_iterator(bundled)) {
        if (entry.path().extension() == ".json") files.push_back(entry.path());
      }
    }
    // Directory iteration has no defined order; sorting makes every run pick the same topology.
    std::sort(files.begin(), files.end());
    bool loaded = false;
    for (const fs::path& file : files) {
      // A file that does not load or has no controller is passed over, and the search goes on with
      // the next one.
      if (Sim::LoadTopologyFile(file.string(), topology, error) && !topology.controllers.empty()) {
        loaded = true;
        break;
      }
    }
    if (!loaded) {
      // A rejected file may have left something in the topology, so the fallback starts from an
      // empty one.
      topology = Sim::Topology{};
      Sim::Controller controller;
      controller.driver = "zrdrv";
      controller.name = "zr0";
      controller.node = "/dev/zr0";
      controller.model = "Corvex C400i";
      controller.serialNumber = "CVX0001";
      controller.firmwareVersion = "1.20";
      controller.driverVersion = "3.4.4";
      topology.controllers.push_back(controller);
    }
    // The fault goes in before the controller is copied and the file is saved, so the fixture's
    // copy and the port loaded from that file describe the same controller.
    topology.controllers[0].faults.push_back(Sim::Testing::CommandRefused(kFaultedOpcode));
    m_controller = topology.controllers[0];

    const std::string path = m_root + "/topology.json";
    ASSERT_TRUE(Sim::SaveTopologyFile(path, topology, error)) << error;
    auto port = Sim::MakeSimulatedPort(path, error);
    ASSERT_TRUE(port) << error;
    Interface::SysMod::Platform::Install(port);
  }

  void TearDown() override {
    // The port is taken down before the directory that holds its topology file is removed.
    Interface::SysMod::Platform::Install(nullptr);
    fs::remove_all(m_root);
  }

  // The node is a parameter while the other fields stay those of the real controller, so a test
  // can aim at a missing node and change nothing else.
  std::string ControllerAddress(const std::string& node) const {
    Core::SysMod::AddressFields fields;
    fields[Core::SysMod::kFieldAdapterKey] = m_controller.name;
    fields[Core::SysMod::kFieldNodePath] = node;
    fields[Core::SysMod::kFieldTransportMode] = "0";
    fields[Core::SysMod::kFieldProtocolAddress] = Core::SysMod::kControllerSelfAddress;
    fields[Core::SysMod::kFieldDeviceKind] = Core::SysMod::kKindArrayController;
    return Core::SysMod::JoinDeviceAddress(fields);
  }

  // A controller read of 512 bytes with the given opcode.
  bool Send(std::uint8_t opcode, const std::string& node, Cmd::BMICRequest& request) {
    // Starts from a cleared request, so statuses from an earlier send cannot be taken for new
    // ones. The data and sense buffers belong to the fixture, which keeps the request's pointers
    // valid after this function returns.
    request = Cmd::BMICRequest{};
    request.direction = Cmd::kDirectionIn;
    request.opcode = opcode;
    request.buffer = m_data;
    request.length = sizeof m_data;
    std::memset(m_sense, 0, sizeof m_sense);
    request.sense = m_sense;
    request.senseLength = sizeof m_sense;
    // The result tells whether the command reached the controller. A controller that refuses it
    // still gives true and reports the refusal in the request's status fields.
    return Core::SysMod::SendBMICRequest(ControllerAddress(node), &request);
  }

  static constexpr std::uint8_t kFaultedOpcode = 0x64;
  std::string m_root;
  Sim::Controller m_controller;
  std::uint8_t m_data[512] = {};
  std::uint8_t m_sense[32] = {};
};

TEST_F(SimulationTest, IdentifyControllerReturnsTheTopologysDataWithSuccess) {
  Cmd::BMICRequest request;
  ASSERT_TRUE(Send(0x11, m_controller.node, request));
  const std::vector<std::uint8_t> expected = Sim::BuildIdentifyController(m_controller);
  // Must stop the test on failure: the comparison below takes 512 bytes from the start of this
  // vector and would run past the end of a shorter one.
  ASSERT_GE(expected.size(), sizeof m_data);
  EXPECT_EQ(std::vector<std::uint8_t>(m_data, m_data + sizeof m_data),
            std::vector<std::uint8_t>(expected.begin(), expected.begin() + sizeof m_data));
  Outcome outcome;
  EXPECT_TRUE(outcome.Record(true, request));
  EXPECT_STREQ(outcome.GetStatusDescription(), "ATTR_VALUE_STATUS_SUCCESS");
}

TEST_F(SimulationTest, MissingNodeGivesItsErrno) {
  Cmd::BMICRequest request;
  EXPECT_FALSE(Send(0x11, "/dev/qmvlk-no-such-node", request));
  // The errno of the failed open-by-name case comes back as the low-level status, which is what
  // makes the recorded outcome a communication error.
  EXPECT_EQ(request.lowLevelStatus, static_cast<std::uint32_t>(ENOENT));
  Outcome outcome;
  EXPECT_FALSE(outcome.Record(false, request));
  EXPECT_STREQ(outcome.GetStatusDescription(), "ATTR_VALUE_STATUS_COMMUNICATION_ERROR");
}

TEST_F(SimulationTest, UnknownOpcodeGivesTheInvalidCommandStatus) {
  Cmd::BMICRequest request;
  // True, because the controller did answer; its refusal is command status 4, and Record turns
  // that into a failure.
  EXPECT_TRUE(Send(0xFD, m_controller.node, request));
  EXPECT_EQ(request.commandStatus, 4);
  Outcome outcome;
  EXPECT_FALSE(outcome.Record(true, request));
  EXPECT_STREQ(outcome.GetStatusDescription(), "ATTR_VALUE_STATUS_FAILURE");
}

TEST_F(SimulationTest, InjectedCheckConditionDecodesIntoSCSIStatus) {
  Cmd::BMICRequest request;
  // The injected fault is a check condition, so this send also returns true. The failure shows in
  // SCSI status 2 and in the sense data, with key 5 and ASC 0x24.
  EXPECT_TRUE(Send(kFaultedOpcode, m_controller.node, request));
  EXPECT_EQ(request.scsiStatus, 2);
  Outcome outcome;
  EXPECT_FALSE(outcome.Record(true, request));
  EXPECT_TRUE(outcome.IsDelivered());
  EXPECT_EQ(outcome.GetSCSIStatus(), 2);
  EXPECT_EQ(outcome.GetSenseKey(), 0x05);
  EXPECT_EQ(outcome.GetASC(), 0x24);
  EXPECT_STREQ(outcome.GetStatusDescription(), "ATTR_VALUE_STATUS_FAILURE");

  // The wildcards let the row match any command status and any ASCQ. The outcome was recorded
  // earlier and still picks up the new text. The delete below repeats the same key, because the
  // table outlives this test.
  SCSIStatus::AddStatusDescription(0xFFFF, 0x02, 0x05, 0x24, 0xFF, "ATTR_VALUE_STATUS_INVALID_FIELD_IN_CDB");
  EXPECT_STREQ(outcome.GetStatusDescription(), "ATTR_VALUE_STATUS_INVALID_FIELD_IN_CDB");
  SCSIStatus::DeleteStatusDescription(0xFFFF, 0x02, 0x05, 0x24, 0xFF);
}

// The simulated controller reads the MNP statistics block as the
// controller does: drive number low byte in CDB byte 2, set in byte 3,
// function in byte 4, high byte in byte 9, byte 1 zero; it answers the read
// (2) and the read after a write (8), and refuses any other function and
// the drive-index form of other drive commands.
TEST(SimulatedMnpStatisticsTest, TheControllerDecodesTheBlockAndRefusesAnotherFunction) {
  char pattern[] = "/tmp/qmvlk_mnp_XXXXXX";
  const std::string root = ::mkdtemp(pattern);
  const std::string path = root + "/topology.json";
  // The port works on a scratch copy, so the bundled topology stays out of its reach.
  fs::copy_file(fs::path(QMVLK_SOURCE_DIR) / "sim" / "topologies" / "two-arrays.json", path);
  Sim::Topology topology;
  std::string error;
  ASSERT_TRUE(Sim::LoadTopologyFile(path, topology, error)) << error;
  ASSERT_FALSE(topology.controllers.empty());
  const Sim::Controller& controller = topology.controllers[0];
  ASSERT_FALSE(controller.physicalDrives.empty());
  auto port = Sim::MakeSimulatedPort(path, error);
  ASSERT_TRUE(port) << error;
  Interface::SysMod::Platform::Install(port);

  Core::SysMod::AddressFields fields;
  fields[Core::SysMod::kFieldAdapterKey] = controller.name;
  fields[Core::SysMod::kFieldNodePath] = controller.node;
  fields[Core::SysMod::kFieldTransportMode] = "0";
  fields[Core::SysMod::kFieldProtocolAddress] = Core::SysMod::kControllerSelfAddress;
  fields[Core::SysMod::kFieldDeviceKind] = Core::SysMod::kKindArrayController;
  const std::string address = Core::SysMod::JoinDeviceAddress(fields);

  // The command value fills CDB bytes 2 to 5 from its top byte down: 0x01010200 is drive low byte
  // 1, set 1, function 2 and a zero. The drive number supplies the other two: 0x0001 puts 1 in
  // byte 1, the refused index form, and 0x0100 puts 1 in byte 9, which together with low byte 1
  // asks for drive 0x0101.
  const struct {
    const char* name;
    std::uint32_t commandValue;
    std::uint16_t driveNumber;
    bool answered;
  } cases[] = {
      {"drive 1, since the factory", 0x01000200, 0x0000, true},
      {"drive 1, since the last reset", 0x01010200, 0x0000, true},
      {"drive 1 in the drive index", 0x00000200, 0x0001, false},
      {"drive 1, read after a write (function 8)", 0x01000800, 0x0000, true},
      {"drive 1, function 4", 0x01000400, 0x0000, false},
      {"drive 1, unknown set", 0x01020200, 0x0000, false},
      {"drive 0x0101: none", 0x01000200, 0x0100, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::uint8_t data[512] = {};
    std::uint8_t sense[32] = {};
    Cmd::BMICRequest request{};
    request.direction = Cmd::kDirectionIn;
    request.opcode = 0xA0;
    request.commandValue = c.commandValue;
    request.driveNumber = c.driveNumber;
    request.buffer = data;
    request.length = sizeof data;
    request.sense = sense;
    request.senseLength = sizeof sense;
    // Refused rows must pass this too, since a refusal is an answer; what tells the rows apart is
    // whether the command status is zero.
    ASSERT_TRUE(Core::SysMod::SendBMICRequest(address, &request));
    EXPECT_EQ(request.commandStatus == 0, c.answered) << request.commandStatus;
    // The answer names the drive it counts for: its serial number first.
    if (c.answered) {
      // Building the string from a bare pointer stops at the first zero byte, so the serial number
      // has to be zero-terminated in the answer.
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(data)), controller.physicalDrives[1].serialNumber);
    }
  }
  // This test has no fixture, so it removes the process-wide port itself before the next test
  // runs.
  Interface::SysMod::Platform::Install(nullptr);
  fs::remove_all(root);
}

}  // namespace
