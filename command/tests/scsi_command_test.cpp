// The root commands of SCSI, logical-drive block I/O and SMP: one attempt
// each, and how their outcome is decided.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "command/concrete_devices.h"
#include "command/logical_io_command.h"
#include "command/scsi_command.h"
#include "command/smp_command.h"
#include "command/tests/sim_topology_fixture.h"
#include "sysmod/device_address.h"

namespace {

namespace Cmd = Interface::SysMod::Command;

// Plays the device for SCSI and SMP commands: each Send overload counts the call and hands the
// command's request to a replaceable function. That function fills in status and sense and returns
// whether the send worked. The defaults return true and leave the request as the command prepared
// it.
class ScriptedDevice : public SCSIDevice {
 public:
  std::function<bool(Cmd::SCSIRequest&)> scsi = [](Cmd::SCSIRequest&) { return true; };
  std::function<bool(Cmd::SMPRequest&)> smp = [](Cmd::SMPRequest&) { return true; };
  // Shared by both overloads, so a value of 1 after one command shows that a failed attempt was
  // not repeated.
  int sends = 0;

  bool Send(ScsiCommand& command) override {
    ++sends;
    return scsi(*command.GetRequest());
  }
  bool Rescan() override { return true; }
  bool IsExpander() override { return false; }
  bool Send(SMPCommand& command) override {
    ++sends;
    return smp(*command.GetRequest());
  }
};

// A command whose own verdict can be set.
class VerdictCommand : public ScsiCommand {
 public:
  bool verdict = true;

 protected:
  // Sends a six-byte CDB of zeros with no data phase. The device is called before the verdict is
  // looked at, so a false verdict still costs one send.
  bool Issue(SCSIDevice& device) override {
    std::uint8_t cdb[6] = {0x00};
    m_request.cdb = cdb;
    m_request.cdbLength = sizeof cdb;
    m_request.direction = Cmd::kDirectionNone;
    const bool sent = ScsiCommand::Issue(device);
    // The CDB lives on this function's stack while m_request outlives the call, so the pointer is
    // cleared before it would dangle.
    m_request.cdb = nullptr;
    return sent && verdict;
  }
};

// One row of the table below, filled by position, so the field order must match the rows. The
// verdict, the three statuses, withSense and transportFails drive the attempt; result, delivered
// and description are what must come out of it.
struct OutcomeCase {
  const char* name;
  bool verdict;
  std::uint32_t lowLevel;
  std::uint16_t commandStatus;
  std::uint8_t scsiStatus;
  bool withSense;
  bool result;
  bool delivered;
  const char* description;
  bool transportFails;  // the transport says false without any status
};

// Result and delivery are checked apart because they differ: a check condition gives false but
// delivered, a low-level code of 5 gives false and undelivered. In the underrun row Issue returns
// false, yet command status 2 turns the result of Send into true.
TEST(ScsiCommandTest, OneAttemptAndItsVerdict) {
  const OutcomeCase cases[] = {
      {"good", true, 0, 0, 0, false, true, true, "ATTR_VALUE_STATUS_SUCCESS", false},
      {"transport failure", true, 5, 0, 0, false, false, false, "ATTR_VALUE_STATUS_COMMUNICATION_ERROR", false},
      {"underrun beats the command's own verdict", false, 0, 2, 0, false, true, true, "ATTR_VALUE_STATUS_SUCCESS",
       false},
      {"check condition, empty sense", true, 0, 0, 2, false, false, true, "ATTR_VALUE_STATUS_FAILURE", false},
      {"check condition with sense", true, 0, 0, 2, true, false, true, "ATTR_VALUE_STATUS_FAILURE", false},
      // The device answered; the command refused the answer.
      {"own verdict, nothing reported", false, 0, 0, 0, false, false, true, "ATTR_VALUE_STATUS_FAILURE", false},
      {"transport failed, nothing reported", true, 0, 0, 0, false, false, false,
       "ATTR_VALUE_STATUS_COMMUNICATION_ERROR", true},
  };
  for (const OutcomeCase& c : cases) {
    ScriptedDevice device;
    device.scsi = [&](Cmd::SCSIRequest& r) {
      // Seen from inside the send, so these two checks prove that the sense buffer and the timeout
      // from SetTimeout were in the request before the device got it.
      EXPECT_EQ(r.senseLength, ScsiCommand::kSenseBufferSize);
      EXPECT_EQ(r.timeout, 45u);
      r.lowLevelStatus = c.lowLevel;
      r.commandStatus = c.commandStatus;
      r.scsiStatus = c.scsiStatus;
      if (c.withSense) {
        // The upper four bits are set on purpose: 0x35 masked with 0x0F gives key 5.
        r.sense[2] = 0x35;  // key 5
        r.sense[12] = 0x24;
        r.sense[13] = 0x01;
        // Bit 7 marks the two bytes that follow as valid; they are read high byte first, so 0x12
        // and 0x34 give 0x1234.
        r.sense[15] = 0xC0;
        r.sense[16] = 0x12;
        r.sense[17] = 0x34;
      }
      return c.lowLevel == 0 && !c.transportFails;
    };
    VerdictCommand command;
    command.verdict = c.verdict;
    command.SetTimeout(45);
    EXPECT_EQ(command.Send(device), c.result) << c.name;
    EXPECT_EQ(device.sends, 1) << c.name;
    EXPECT_EQ(command.IsDelivered(), c.delivered) << c.name;
    EXPECT_EQ(command.GetSenseKey(), c.withSense ? 5 : 0) << c.name;
    EXPECT_EQ(command.GetASC(), c.withSense ? 0x24 : 0) << c.name;
    EXPECT_EQ(command.GetASCQ(), c.withSense ? 0x01 : 0) << c.name;
    EXPECT_EQ(command.GetSenseSpecific(), c.withSense ? 0x1234 : 0) << c.name;
    EXPECT_STREQ(command.GetStatusDescription(), c.description) << c.name;
    // The last row also ends undelivered but its transport reported 0, so there is no reported
    // code to compare and it skips this block.
    if (c.lowLevel != 0) {
      EXPECT_EQ(command.GetLowLevelStatus(), c.lowLevel) << c.name;
      EXPECT_EQ(command.GetSCSIStatus(), 0) << c.name;
    }
  }
}

// Sends one command object twice. The second answer writes neither status nor sense, so the zeros
// read at the end can only come from Send clearing what the first answer left behind.
TEST(ScsiCommandTest, SecondSendStartsClean) {
  ScriptedDevice device;
  int call = 0;
  device.scsi = [&](Cmd::SCSIRequest& r) {
    if (++call == 1) {
      r.scsiStatus = 2;
      r.sense[2] = 6;
    }
    return true;
  };
  VerdictCommand command;
  EXPECT_FALSE(command.Send(device));
  EXPECT_EQ(command.GetSenseKey(), 6);
  EXPECT_TRUE(command.Send(device));
  EXPECT_EQ(command.GetSCSIStatus(), 0);
  EXPECT_EQ(command.GetSenseKey(), 0);
}

// The answer has no default, and calling an empty std::function throws, so a test sets it before
// Execute.
class ScriptedLogicalIO : public LogicalIODevice {
 public:
  std::function<bool(Cmd::LogicalIORequest&)> answer;
  bool Send(Cmd::LogicalIORequest* request) override { return answer(*request); }
};

TEST(ScsiCommandTest, LogicalIOAndSMPSucceedOnlyWithStatusZero) {
  std::uint8_t block[1024] = {};
  LogicalIOCommand write(true, block, sizeof block, 512, 0x10, 0x2);
  EXPECT_EQ(write.GetRequest()->direction, Cmd::kDirectionOut);
  EXPECT_EQ(write.GetRequest()->lbaLow, 0x10u);
  EXPECT_EQ(write.GetRequest()->lbaHigh, 0x2u);
  EXPECT_EQ(LogicalIOCommand(false, block, 512, 512, 0, 0).GetRequest()->direction, Cmd::kDirectionIn);
  ScriptedLogicalIO device;
  struct {
    bool sent;
    std::uint32_t status;
    bool result;
  } cases[] = {{true, 0, true}, {true, 5, false}, {false, 0, false}, {false, 5, false}};
  // The rows cover the four combinations of send result and status. {true, 5} shows that a working
  // transport is not enough, {false, 0} that a zero status is not enough either.
  for (const auto& c : cases) {
    device.answer = [&](Cmd::LogicalIORequest& r) {
      r.status = c.status;
      return c.sent;
    };
    EXPECT_EQ(write.Execute(device), c.result);
    ScriptedDevice expander;
    expander.smp = [&](Cmd::SMPRequest& r) {
      r.status = c.status;
      return c.sent;
    };
    SMPCommand discover;
    EXPECT_EQ(discover.Send(expander), c.result);
    EXPECT_EQ(expander.sends, 1);
  }
}

// A volume of 4096-byte blocks on the simulated controller: one block at
// an address lands on that block, and reads back whole.
class LogicalIOBlockSizeTest : public qmvlk_test::SimTopologyTest {};

TEST_F(LogicalIOBlockSizeTest, BlocksOfTheVolumesOwnSize) {
  LoadText(R"({"name": "t", "controllers": [{
    "driver": "qmra", "name": "qmra0", "model": "Corvex C400i", "serialNumber": "CVXBS1",
    "pciIds": {"vendor": "0x1E5C", "device": "0x0400", "subsystemVendor": "0x1E5C", "subsystemDevice": "0x4001"},
    "enclosures": [{"port": "1I", "box": 1, "bays": 2}],
    "physicalDrives": [{"location": "1I:1:1", "number": 0, "blockSize": 4096},
                       {"location": "1I:1:2", "number": 1, "blockSize": 4096}],
    "arrays": [{"id": "A", "dataDrives": ["1I:1:1", "1I:1:2"],
                "logicalDrives": [{"number": 0, "raidLevel": "1", "sizeBlocks": 64}]}]}]})");
  Core::SysMod::AddressFields fields;
  fields[Core::SysMod::kFieldNodePath] = "/dev/qmra0";
  fields[Core::SysMod::kFieldTransportMode] = std::string("0");  // as in fake_controller.h
  fields[Core::SysMod::kFieldProtocolAddress] = "KVSI:0000004000000000";
  fields[Core::SysMod::kFieldDeviceKind] = Core::SysMod::kKindLogicalDrive;
  ConcreteLogicalIODevice volume(Core::SysMod::JoinDeviceAddress(fields));

  std::vector<std::uint8_t> out(4096), in(4096, 0xEE), zeros(4096, 0);
  // Gives 3, 8, 13 and so on, wrapping at a byte. The pattern differs from both the 0xEE that
  // fills the input buffer and the zeros expected of an unwritten block.
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<std::uint8_t>(i * 5 + 3);
  ASSERT_TRUE(LogicalIOCommand(true, out.data(), 4096, 4096, 3, 0, 4096).Execute(volume));
  ASSERT_TRUE(LogicalIOCommand(false, in.data(), 4096, 4096, 3, 0, 4096).Execute(volume));
  EXPECT_EQ(in, out);
  // Reading block 2 exposes a wrong scale that a write and read of block 3 would share. At 512
  // bytes per address, block 3 would start at byte 1536 and block 2 at byte 1024, so this
  // 4096-byte read would overlap the pattern.
  ASSERT_TRUE(LogicalIOCommand(false, in.data(), 4096, 4096, 2, 0, 4096).Execute(volume));
  EXPECT_EQ(in, zeros);  // the neighbour is untouched

  // Counted in 512-byte blocks the same buffer asks for eight blocks of
  // 4096 bytes; the volume refuses rather than overrun it.
  EXPECT_FALSE(LogicalIOCommand(false, in.data(), 4096, 4096, 3, 0).Execute(volume));
}

}  // namespace
