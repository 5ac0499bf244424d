// Faults injected from the topology, as the error paths above will meet
// them.
#include <scsi/sg.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "sim/command_log.h"
#include "sim/fault.h"
#include "sim/tests/pass_through_record.h"
#include "sim/tests/sim_fixture.h"
#include "sim/wire_formats.h"

namespace Sim {
namespace {

using Testing::BaseTopology;
using Testing::ControllerCommand;
using Testing::kTypeRead;
using Testing::Record;
using Testing::SimFixture;

// The tests write faults into the topology, load it into a simulated port and look at what a
// caller of Open, ReadFile or Ioctl gets back. LoadWithFaults places the faults under the first
// controller or at the top level, and Identify and CacheRead send the commands those faults aim
// at. A fault can fail the system call itself with an errno, or let the ioctl succeed and put a
// status or sense data in the record, so the tests check both levels. Others cover how faults are
// matched, counted, refused at load and written back.
class FaultsTest : public SimFixture {
 protected:
  // A null argument leaves its "faults" key out of the topology, which is how a case with faults
  // in one place passes nullptr for the other.
  SimulatedPort& LoadWithFaults(const nlohmann::json& controllerFaults, const nlohmann::json& topFaults = {}) {
    nlohmann::json topology = BaseTopology();
    if (!controllerFaults.is_null()) topology["controllers"][0]["faults"] = controllerFaults;
    if (!topFaults.is_null()) topology["faults"] = topFaults;
    return Load(topology);
  }

  Record Identify(int fd) {
    // The buffer is zeroed before each send, so a nonzero byte afterwards comes from this answer
    // and not from an earlier one.
    m_data.assign(512, 0);
    Record r = ControllerCommand(false, 0x26, 0x11, kTypeRead, m_data.data(), 512);
    EXPECT_EQ(m_port->Ioctl(fd, r.Ioctl(), r.bytes.data()), 0);
    return r;
  }

  // A 0xC1 read with the CDB's command value (block field) and drive
  // number set as the host sends them; its command status.
  std::uint16_t CacheRead(int fd, std::uint32_t commandValue, std::uint16_t drive) {
    m_data.assign(512, 0);
    Record r = ControllerCommand(false, 0x26, 0xC1, kTypeRead, m_data.data(), 512);
    std::uint8_t* cdb = &r.bytes[12];
    cdb[1] = static_cast<std::uint8_t>(drive);
    // The command value goes in high byte first: 0x00010000 puts 00 01 00 00 in bytes 2 to 5. The
    // drive number is split, its low byte in byte 1 and its high byte in byte 9.
    for (int i = 0; i < 4; ++i) cdb[2 + i] = static_cast<std::uint8_t>(commandValue >> (24 - 8 * i));
    cdb[9] = static_cast<std::uint8_t>(drive >> 8);
    EXPECT_EQ(m_port->Ioctl(fd, r.Ioctl(), r.bytes.data()), 0);
    return r.CommandStatus();
  }

  std::vector<std::uint8_t> m_data;
};

// The three 0xC1 questions about logical drive 0: the cache configuration
// status (block 0, drive 0), its LU cache statistics (function 1, drive 1)
// and its LU cache settings (function 0, drive 1).
struct CacheQuestion {
  // The upper 16 bits are what a fault's "function" is compared with, so 0x00010000 is function 1.
  std::uint32_t commandValue;
  std::uint16_t drive;
};
// Status and settings differ only in the drive, statistics and settings only in the function.
// Picking out the settings read therefore takes both keys.
constexpr CacheQuestion kStatus{0x00000000, 0};
constexpr CacheQuestion kStatistics{0x00010000, 1};
constexpr CacheQuestion kSettings{0x00000000, 1};

TEST_F(FaultsTest, NodesAndIoctlsFailWithTheChosenErrno) {
  struct Case {
    const char* what;
    nlohmann::json controllerFaults;
    nlohmann::json topFaults;
    std::function<int(SimulatedPort&)> act;
    int expected;
  };
  // Open returns a descriptor of any value on success; the minimum with 0 turns that into 0 and
  // leaves a negative errno as it is.
  const auto openNode = [](SimulatedPort& port) { return std::min(port.Open("/dev/qmra0", O_RDWR), 0); };
  // The node is opened first, so an ioctl fault must leave Open working for its errno to show
  // here.
  const auto pciInfo = [](SimulatedPort& port) {
    const int fd = port.Open("/dev/qmra0", O_RDWR);
    std::uint8_t info[8] = {};
    const int rc = port.Ioctl(fd, Wire::kGetPciInfo, info);
    port.Close(fd);
    return rc;
  };
  const auto driverText = [](SimulatedPort& port) {
    std::string text;
    return port.ReadFile("/proc/driver/qmra/qmra0", text);
  };
  // Faults under a controller apply to its own node without naming it, while the one at the top
  // level has to give the path in "node". Errno 16 is EBUSY on Linux, so the number and the name
  // are two ways to say the same thing.
  const Case cases[] = {
      {"controller node refuses to open", nlohmann::json::array({{{"open", "EACCES"}}}), nullptr, openNode, -EACCES},
      {"open errno given as a number", nlohmann::json::array({{{"open", 16}}}), nullptr, openNode, -EBUSY},
      {"ioctl fails", nlohmann::json::array({{{"ioctl", "GETPCIINFO"}, {"errno", "EIO"}}}), nullptr, pciInfo, -EIO},
      {"another ioctl is not touched", nlohmann::json::array({{{"ioctl", "SG_IO"}, {"errno", "EIO"}}}), nullptr,
       pciInfo, 0},
      {"a /proc file of the topology", nullptr,
       nlohmann::json::array({{{"node", "/proc/driver/qmra/qmra0"}, {"open", "ENXIO"}}}), driverText, -ENXIO},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimulatedPort& port = LoadWithFaults(c.controllerFaults, c.topFaults);
    EXPECT_EQ(c.act(port), c.expected);
  }
}

TEST_F(FaultsTest, CommandsAnswerTheChosenStatusOrSense) {
  struct Case {
    const char* what;
    nlohmann::json fault;
    std::uint16_t commandStatus;
    std::uint8_t scsiStatus;
    std::uint8_t senseKey;
    std::uint8_t asc;
    std::uint8_t ascq;
  };
  // A check condition shows in two places: command status 1 in the controller's record and SCSI
  // status 2, with the sense data next to it. A plain command status leaves the SCSI status at 0.
  const Case cases[] = {
      {"command status", {{"opcode", "0x11"}, {"commandStatus", "0x7F00"}}, 0x7F00, 0, 0, 0, 0},
      {"check condition",
       {{"opcode", "0x11"}, {"checkCondition", {{"senseKey", 2}, {"asc", "0x04"}, {"ascq", 1}}}},
       1, 2, 2, 0x04, 0x01},
      {"any opcode", {{"opcode", "any"}, {"commandStatus", 4}}, 4, 0, 0, 0, 0},
      {"another opcode leaves identify alone", {{"opcode", "0x64"}, {"commandStatus", 4}}, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadWithFaults(nlohmann::json::array({c.fault}));
    const int fd = OpenNode();
    Record r = Identify(fd);
    EXPECT_EQ(r.CommandStatus(), c.commandStatus);
    EXPECT_EQ(r.ScsiStatus(), c.scsiStatus);
    // The sense data is in the fixed format of 18 bytes, with the key in byte 2, ASC in byte 12
    // and ASCQ in byte 13.
    if (c.scsiStatus == 2) {
      EXPECT_EQ(r.SenseLength(), 18);
      EXPECT_EQ(r.Sense()[2], c.senseKey);
      EXPECT_EQ(r.Sense()[12], c.asc);
      EXPECT_EQ(r.Sense()[13], c.ascq);
    }
    const bool failed = c.commandStatus != 0;
    // Byte 26 of a good identify answer is nonzero (0x5C on this controller), so a zero there
    // means the buffer was not filled.
    EXPECT_EQ(m_data[26] == 0, failed) << "a failed command returns no data";
    EXPECT_EQ(m_port->GetCounters().Commands(0x11), 1u) << "a faulted command still counts";
  }
}

TEST_F(FaultsTest, UnitAttentionForTheFirstSendsThenTheAnswer) {
  // The number is how many sends get the unit attention: sends 1 and 2 do, send 3 gets the real
  // answer with no further setup.
  LoadWithFaults(nlohmann::json::array({{{"opcode", "0x11"}, {"unitAttention", 2}}}));
  const int fd = OpenNode();
  for (int send = 1; send <= 3; ++send) {
    SCOPED_TRACE(send);
    Record r = Identify(fd);
    if (send <= 2) {
      EXPECT_EQ(r.ScsiStatus(), 2);
      // Sense key 6 is UNIT ATTENTION, and ASC 0x29 reports a power on or reset.
      EXPECT_EQ(r.Sense()[2], 0x06);
      EXPECT_EQ(r.Sense()[12], 0x29);
    } else {
      EXPECT_EQ(r.ScsiStatus(), 0);
      EXPECT_EQ(r.CommandStatus(), 0);
      EXPECT_EQ(m_data[26], 0x5C);
    }
  }
}

TEST_F(FaultsTest, CountLimitsHowOftenAFaultFires) {
  // Each fault keeps its own count. The first Open uses up the "open" fault, so the node then
  // opens, and two ioctls use up the other before the third gets through.
  LoadWithFaults(nlohmann::json::array({{{"open", "EAGAIN"}, {"count", 1}},
                                        {{"ioctl", "PASSTHRU"}, {"errno", "EIO"}, {"count", 2}}}));
  EXPECT_EQ(m_port->Open("/dev/qmra0", O_RDWR), -EAGAIN);
  const int fd = OpenNode();
  std::vector<std::uint8_t> data(512, 0);
  Record r = ControllerCommand(false, 0x26, 0x11, kTypeRead, data.data(), 512);
  EXPECT_EQ(m_port->Ioctl(fd, r.Ioctl(), r.bytes.data()), -EIO);
  EXPECT_EQ(m_port->Ioctl(fd, r.Ioctl(), r.bytes.data()), -EIO);
  EXPECT_EQ(m_port->Ioctl(fd, r.Ioctl(), r.bytes.data()), 0);
  // Three sends leave a count of 1. This differs from a fault that sets a command status, where
  // the command does reach the controller and is counted.
  EXPECT_EQ(m_port->GetCounters().Commands(0x11), 1u) << "failed ioctls never reach the controller";
}

TEST_F(FaultsTest, ScsiCommandFaultReachesSgIo) {
  // "scsiOpcode" is matched against the first byte of the CDB sent through SG_IO, while "opcode"
  // is for the controller's own commands in the pass-through record.
  LoadWithFaults(nlohmann::json::array(
      {{{"scsiOpcode", "0x12"}, {"checkCondition", {{"senseKey", 4}, {"asc", "0x44"}, {"ascq", 0}}}}}));
  const int fd = OpenNode();
  // This is an INQUIRY for vital product data page 0x80, the serial number, with room for 96
  // bytes.
  std::uint8_t cdb[6] = {0x12, 0x01, 0x80, 0, 96, 0};
  std::vector<std::uint8_t> data(96, 0);
  std::vector<std::uint8_t> sense(32, 0);
  sg_io_hdr_t io{};
  io.interface_id = 'S';
  io.dxfer_direction = SG_DXFER_FROM_DEV;
  io.cmdp = cdb;
  io.cmd_len = sizeof cdb;
  io.dxferp = data.data();
  io.dxfer_len = 96;
  io.sbp = sense.data();
  io.mx_sb_len = 32;
  // The ioctl returns 0 although the SCSI command fails; a caller that looks only at the return
  // value would miss the error in io.status.
  ASSERT_EQ(m_port->Ioctl(fd, SG_IO, &io), 0);
  EXPECT_EQ(io.status, 2);
  EXPECT_EQ(sense[2], 4);
  EXPECT_EQ(sense[12], 0x44);
  // Byte 1 of such a page holds the page code, 0x80 here, so zero shows that no page was copied.
  EXPECT_EQ(data[1], 0) << "no page data with the error";
}

TEST_F(FaultsTest, BadFaultsAreRefusedAtLoad) {
  // In order: an errno name that does not exist, an ioctl fault without its errno, an opcode
  // without an outcome, an opcode that does not fit in a byte, and a key that means nothing.
  const nlohmann::json bad[] = {
      {{"open", "ENOTANERRNO"}},
      {{"ioctl", "SG_IO"}},
      {{"opcode", "0x11"}},
      {{"opcode", "0x1FF"}, {"commandStatus", 4}},
      {{"something", 1}},
  };
  for (const nlohmann::json& fault : bad) {
    SCOPED_TRACE(fault.dump());
    nlohmann::json topology = BaseTopology();
    topology["controllers"][0]["faults"] = nlohmann::json::array({fault});
    WriteTopology(topology);
    std::string error;
    EXPECT_EQ(SimulatedPort::Load(m_topologyPath, error), nullptr);
    EXPECT_FALSE(error.empty());
  }
  // Outside a controller a fault must say where it applies.
  nlohmann::json topology = BaseTopology();
  // The same kind of fault loads under a controller, where the node is implied. At the top level
  // it is refused, and the message has to mention the "node" key.
  topology["faults"] = nlohmann::json::array({{{"open", "EIO"}}});
  WriteTopology(topology);
  std::string error;
  EXPECT_EQ(SimulatedPort::Load(m_topologyPath, error), nullptr);
  EXPECT_NE(error.find("node"), std::string::npos) << error;
}

TEST_F(FaultsTest, FunctionAndDriveAimAtOneQuestionOfTheOpcode) {
  struct Case {
    const char* what;
    nlohmann::json keys;
    std::uint16_t status, statistics, settings;  // the command status each read gets
  };
  // A key left out matches any value. With function 0 alone, the status and settings reads both
  // fail, since both carry function 0. Drive 0x0100 has a low byte of 0, so the status read of
  // drive 0 would be hit if the high byte were ignored.
  const Case cases[] = {
      {"status read alone", {{"function", 0}, {"drive", 0}}, 4, 0, 0},
      {"statistics alone", {{"function", 1}, {"drive", 1}}, 0, 4, 0},
      {"settings alone, hex text", {{"function", "0x0"}, {"drive", "0x1"}}, 0, 0, 4},
      {"function only: status and settings", {{"function", 0}}, 4, 0, 4},
      {"drive only: both LU cache reports", {{"drive", 1}}, 0, 4, 4},
      {"a drive no read names", {{"drive", 0x0100}}, 0, 0, 0},
      {"neither: every read of the opcode", nlohmann::json::object(), 4, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    nlohmann::json fault = {{"opcode", "0xC1"}, {"commandStatus", 4}};
    // The case's keys are added to a common fault; an empty object leaves it with the opcode
    // alone.
    fault.update(c.keys);
    LoadWithFaults(nlohmann::json::array({fault}));
    const int fd = OpenNode();
    EXPECT_EQ(CacheRead(fd, kStatus.commandValue, kStatus.drive), c.status);
    EXPECT_EQ(CacheRead(fd, kStatistics.commandValue, kStatistics.drive), c.statistics);
    EXPECT_EQ(CacheRead(fd, kSettings.commandValue, kSettings.drive), c.settings);
    // Identify has zeros in the function and drive fields, so only its opcode keeps it from
    // matching a fault with function 0 and drive 0.
    EXPECT_EQ(Identify(fd).CommandStatus(), 0) << "another opcode with the same fields is left alone";
  }
}

// A command to one physical drive carries the drive number in CDB byte 2
// (byte 9 its high byte) and 0 in byte 1, as the controller reads it for
// its answer: "drive" hits that drive's commands alone. Read from byte 1,
// every drive's identify would be drive 0's. The command log shows each
// CDB as it reached the controller.
TEST_F(FaultsTest, DriveAimsAtOnePhysicalDrivesCommandsByTheNumberItsAnswerReads) {
  struct Case {
    const char* what;
    nlohmann::json fault;
    std::uint16_t drive0, drive9;  // the command status the identify of drives 0 and 9 get
    std::uint16_t errorLog9;       // the command status drive 9's error log read gets
  };
  // Drive 0x109 has the low byte 9, so a match on CDB byte 2 alone would wrongly fail drive 9's
  // identify.
  const Case cases[] = {
      {"drive 9's identify", {{"opcode", "0x15"}, {"drive", 9}}, 0, 4, 0},
      {"drive 0's identify", {{"opcode", "0x15"}, {"drive", 0}}, 4, 0, 0},
      {"the high byte counts", {{"opcode", "0x15"}, {"drive", 0x109}}, 0, 0, 0},
      {"drive 9's error log", {{"opcode", "0xA6"}, {"drive", 9}}, 0, 0, 4},
  };
  const std::string log = m_directory + "/commands.log";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    nlohmann::json fault = c.fault;
    fault["commandStatus"] = 4;
    // Each case compares the whole log, so lines from the case before must be gone.
    std::filesystem::remove(log);
    SetCommandLogPath(log);
    LoadWithFaults(nlohmann::json::array({fault}));
    const int fd = OpenNode();
    const auto send = [&](std::uint8_t opcode, std::uint16_t drive, std::uint32_t size) {
      m_data.assign(size, 0);
      Record r = ControllerCommand(false, 0x26, opcode, kTypeRead, m_data.data(), size);
      // The CDB starts at byte 12 of the record, so these are its bytes 2 and 9.
      r.bytes[12 + 2] = static_cast<std::uint8_t>(drive);
      r.bytes[12 + 9] = static_cast<std::uint8_t>(drive >> 8);
      EXPECT_EQ(m_port->Ioctl(fd, r.Ioctl(), r.bytes.data()), 0);
      return r.CommandStatus();
    };
    EXPECT_EQ(send(0x15, 0, 2560), c.drive0);
    EXPECT_EQ(send(0x15, 9, 2560), c.drive9);
    EXPECT_EQ(send(0xA6, 9, 512), c.errorLog9);
    EXPECT_EQ(Identify(fd).CommandStatus(), 0) << "a controller command with byte 1 and 9 at 0";
    EXPECT_EQ(CacheRead(fd, kStatistics.commandValue, kStatistics.drive), 0) << "a command naming 1 in byte 1";
    SetCommandLogPath("");
    std::vector<std::string> cdbs;
    std::istringstream lines(ReadAll(log));
    // Every line of the log is a JSON object of its own, with the CDB as hex text under "cdb".
    for (std::string line; std::getline(lines, line);) cdbs.push_back(nlohmann::json::parse(line).value("cdb", ""));
    // In the second entry, byte 2 is 09 for the drive, byte 6 is 15 for the opcode, and bytes 7
    // and 8 are 0A00, the size 2560. The list is the same for every case, since a command that a
    // fault answers is logged like the others.
    const std::vector<std::string> sent = {"260000000000150A0000", "260009000000150A0000", "260009000000A6020000",
                                           "26000000000011020000", "260100010000C1020000"};
    EXPECT_EQ(cdbs, sent);
  }
}

TEST_F(FaultsTest, AfterCountsOnlyTheSendsTheFunctionAndDriveMatch) {
  // Only status reads match, and they get 0, 4 and 0: one passes, one fails, and then the count is
  // used up. If "drive" were ignored, the settings read would be the second match and take the 4.
  LoadWithFaults(nlohmann::json::array(
      {{{"opcode", "0xC1"}, {"function", 0}, {"drive", 0}, {"commandStatus", 4}, {"after", 1}, {"count", 1}}}));
  const int fd = OpenNode();
  EXPECT_EQ(CacheRead(fd, kStatus.commandValue, kStatus.drive), 0) << "the one send that passes";
  EXPECT_EQ(CacheRead(fd, kStatistics.commandValue, kStatistics.drive), 0);
  EXPECT_EQ(CacheRead(fd, kSettings.commandValue, kSettings.drive), 0);
  EXPECT_EQ(CacheRead(fd, kStatus.commandValue, kStatus.drive), 4) << "the other reads did not use up \"after\"";
  EXPECT_EQ(CacheRead(fd, kStatus.commandValue, kStatus.drive), 0) << "count 1 is spent";
}

TEST_F(FaultsTest, BadFunctionOrDriveIsRefusedNamingTheKey) {
  struct Case {
    nlohmann::json fault;
    const char* error;  // a part of the load's error
  };
  // "function" is limited to 16 bits, so 0x10000 is one too many. A JSON true is not accepted as
  // the number 1. Both keys go only with "opcode", so they are refused next to "scsiOpcode" or
  // "ioctl".
  const Case cases[] = {
      {{{"opcode", "0xC1"}, {"commandStatus", 4}, {"function", "status"}}, "\"function\" wants"},
      {{{"opcode", "0xC1"}, {"commandStatus", 4}, {"function", 0x10000}}, "\"function\" wants"},
      {{{"opcode", "0xC1"}, {"commandStatus", 4}, {"drive", -1}}, "\"drive\" wants"},
      {{{"opcode", "0xC1"}, {"commandStatus", 4}, {"drive", true}}, "\"drive\" wants"},
      {{{"scsiOpcode", "0x12"}, {"commandStatus", 4}, {"function", 0}},
       "\"function\" belongs to a controller command fault"},
      {{{"ioctl", "SG_IO"}, {"errno", "EIO"}, {"drive", 0}}, "\"drive\" belongs to a controller command fault"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault.dump());
    nlohmann::json topology = BaseTopology();
    topology["controllers"][0]["faults"] = nlohmann::json::array({c.fault});
    WriteTopology(topology);
    std::string error;
    EXPECT_EQ(SimulatedPort::Load(m_topologyPath, error), nullptr);
    // Each message must name the key at fault, so that whoever edits the topology can find it.
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST_F(FaultsTest, FunctionAndDriveAreWrittenBack) {
  const nlohmann::json written = {{"opcode", "0xC1"}, {"function", "0x1"}, {"drive", 1}, {"commandStatus", 4}};
  Fault fault;
  std::string error;
  ASSERT_TRUE(FaultFromJson(written, fault, error)) << error;
  const nlohmann::json back = FaultToJson(fault);
  // The function was read as the text "0x1" and comes back as a number. The default of -1 stands
  // for a missing key and cannot be mistaken for a valid value.
  EXPECT_EQ(back.value("function", -1), 1) << back.dump();
  EXPECT_EQ(back.value("drive", -1), 1) << back.dump();
  Fault again;
  ASSERT_TRUE(FaultFromJson(back, again, error)) << error;
  EXPECT_TRUE(again.Matches(0xC1, 0x00010000, 1));
  // Same opcode and drive, but function 0 in the upper bits, so the function must have survived
  // the round trip.
  EXPECT_FALSE(again.Matches(0xC1, 0x00000000, 1));
  // A fault without the keys writes none.
  ASSERT_TRUE(FaultFromJson({{"opcode", "0xC1"}, {"commandStatus", 4}}, fault, error)) << error;
  // This fault object held function 1 and drive 1 from the first parse, so reading a fault without
  // the keys must also clear the old values.
  EXPECT_FALSE(FaultToJson(fault).contains("function"));
  EXPECT_FALSE(FaultToJson(fault).contains("drive"));
}

TEST_F(FaultsTest, AfterLetsTheFirstMatchingSendsPass) {
  LoadWithFaults(nlohmann::json::array({{{"opcode", "0x11"}, {"commandStatus", 4}, {"after", 2}, {"count", 1}}}));
  const int fd = OpenNode();
  // Sends 1 and 2 pass because of "after", send 3 uses the single count, and send 4 is answered
  // normally again.
  const std::uint16_t expected[] = {0, 0, 4, 0};
  for (std::uint16_t status : expected) EXPECT_EQ(Identify(fd).CommandStatus(), status);
}

}  // namespace
}  // namespace Sim
