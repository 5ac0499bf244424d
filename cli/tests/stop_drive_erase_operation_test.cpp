// Stopping a drive erase as the started application performs it on a copy
// of erase-lab.json (slots 0 and 1: 256 physical and 64 logical drives,
// slot 1 running sanitize erases itself; slot 2: 128 physical drives),
// with an ordinary erase running on 1I:1:9 of slot 0 and on 1I:1:2 of
// slot 2, a crypto scramble on 1I:1:2 of slot 1, and logical drive 1 of
// slot 0 being erased (hidden meanwhile): the commands sent and what the
// simulated controller saved.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/tests/simulated_app_fixture.h"
#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "core/device_finder.h"
#include "operations/config/write_stop_drive_erase.h"
#include "sal/sal_globals.h"
#include "sim/command_log.h"

namespace {

using Handle = Common::shared_ptr<Core::Device>;
using nlohmann::json;

class StopDriveEraseOperationTest : public SimulatedAppTest {
 protected:
  StopDriveEraseOperationTest() : SimulatedAppTest("erase-lab.json") {}

  void PrepareTopology(const std::string& path) override {
    json topology = json::parse(ReadFile(path));
    json& controllers = topology["controllers"];
    controllers[0]["physicalDrives"][4]["details"]["erase"] = {{"state", 2}, {"kind", 1}, {"percent", 40}};
    controllers[1]["physicalDrives"][1]["details"]["erase"] = {{"state", 2}, {"kind", 4}, {"method", 0}};
    controllers[2]["physicalDrives"][1]["details"]["erase"] = {{"state", 2}, {"kind", 1}, {"percent", 40}};
    json& details = controllers[0]["arrays"][0]["logicalDrives"][1]["details"];
    details["eraseWord"] = "0x2802";
    details["hidden"] = true;
    std::ofstream(path) << topology.dump(2);
  }

  void SetUp() override {
    SimulatedAppTest::SetUp();
    RunCommand("controller all show config");
  }

  Handle Find(const std::string& slot, const std::string& type, const std::string& name, const std::string& value) {
    Core::DeviceFinder controllers(VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice());
    controllers.AddCriterion(Core::Attribute("ATTR_NAME_SLOT", slot));
    const Handle controller = controllers.FindFirst(Core::DeviceFinder::kDepthFirst);
    if (!controller) return Handle();
    Core::DeviceFinder finder(controller);
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", type));
    finder.AddCriterion(Core::Attribute(name, value));
    return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  }
  Handle Physical(const std::string& slot, const std::string& bay) {
    return Find(slot, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "ATTR_NAME_BAY", bay);
  }

  Core::OperationReturn Perform(const Handle& drive) {
    Common::shared_ptr<Core::DeviceOperation> operation(new Operations::WriteStopDriveErase());
    const std::string log = m_directory + "/commands.log";
    std::ofstream(log, std::ios::trunc).close();
    Sim::SetCommandLogPath(log);
    const Core::OperationReturn result = drive->Perform(operation);
    Sim::SetCommandLogPath("");
    return result;
  }
  // The BMIC writes and logical-drive reads the last Perform sent, as two
  // hex digits each (the erase-state read before 0xE4 is checked by the
  // controller itself: it takes only a record with the header it senses).
  std::string Opcodes() const {
    std::string opcodes;
    std::ifstream in(m_directory + "/commands.log");
    for (std::string line; std::getline(in, line);) {
      const std::string cdb = json::parse(line).value("cdb", "");
      if (cdb.size() >= 14 && (cdb.compare(0, 2, "26") == 0 || cdb.compare(0, 2, "27") == 0))
        opcodes += cdb.substr(12, 2) + " ";
    }
    return opcodes;
  }
  json Saved() const { return json::parse(ReadFile(TopologyPath())); }
};

TEST_F(StopDriveEraseOperationTest, AnOrdinaryEraseOfAPhysicalDriveStops) {
  const Handle drive = Physical("0", "9");
  ASSERT_TRUE(drive);
  Common::shared_ptr<Core::DeviceOperation> operation(new Operations::WriteStopDriveErase());
  ASSERT_TRUE(operation->pFilter()->Apply(drive).IsAvailable());
  ASSERT_TRUE(Perform(drive).IsSuccess());
  EXPECT_EQ("E4 ", Opcodes());
  const json saved = Saved();
  EXPECT_FALSE(saved["controllers"][0]["physicalDrives"][4].value("details", json::object()).contains("erase"));
  // The completed erase of 1I:1:11 is no request and stays as it was.
  EXPECT_EQ(3, saved["controllers"][0]["physicalDrives"][6]["details"]["erase"]["state"]);

  // A controller of 128 drives: the drive's word is the one the record's
  // header places.
  const Handle small = Physical("2", "2");
  ASSERT_TRUE(small);
  ASSERT_TRUE(Perform(small).IsSuccess());
  EXPECT_EQ("E4 ", Opcodes());
  EXPECT_FALSE(Saved()["controllers"][2]["physicalDrives"][1].value("details", json::object()).contains("erase"));
}

TEST_F(StopDriveEraseOperationTest, ALogicalDriveStopsAndLosesItsEraseMark) {
  const Handle drive = Find("0", "ATTR_VALUE_TYPE_LOGICAL_DRIVE", "ATTR_NAME_DRIVE_NUMBER", "1");
  ASSERT_TRUE(drive);
  ASSERT_TRUE(Perform(drive).IsSuccess());
  EXPECT_EQ("E4 50 51 ", Opcodes());
  const json details = Saved()["controllers"][0]["arrays"][0]["logicalDrives"][1].value("details", json::object());
  EXPECT_FALSE(details.contains("eraseWord")) << details.dump();
  EXPECT_FALSE(details.contains("hidden")) << details.dump();
}

TEST_F(StopDriveEraseOperationTest, ASanitizeIsNotStopped) {
  const std::string before = ReadFile(TopologyPath());
  // A sanitize is not offered; asked anyway, its controller refuses the
  // record and nothing changes.
  const Handle sanitizing = Physical("1", "2");
  ASSERT_TRUE(sanitizing);
  sanitizing->SetAttribute(Core::Attribute("ATTR_NAME_ERASE_STATUS", "ATTR_VALUE_ERASE_STATUS_ERASING"));
  sanitizing->SetAttribute(Core::Attribute("ATTR_NAME_ERASE_PATTERN", "ATTR_VALUE_ERASE_PATTERN_CRYPTO_SCRAMBLE"));
  Common::shared_ptr<Core::DeviceOperation> operation(new Operations::WriteStopDriveErase());
  const Core::FilterReturn refused = operation->pFilter()->Apply(sanitizing);
  EXPECT_FALSE(refused.IsAvailable());
  EXPECT_EQ("ATTR_VALUE_UNAVAILABLE_REASON_DRIVE_ERASE_CANNOT_BE_STOPPED", refused.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"));
  EXPECT_EQ("Sanitize erase is running on a Vespra controller.",
            refused.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON_COMMENT"));
  EXPECT_FALSE(Perform(sanitizing).IsSuccess());
  EXPECT_EQ(before, ReadFile(TopologyPath()));
}

// The record the stop sends, byte for byte: what a sense of the record
// gives, with every word of both word arrays 0 but the physical-drive word
// of 1I:1:9 (drive number 8), which is 2. The sensed record carries words
// of its own (the running and the completed erase), so a record sent back
// unchanged or with only the target's word set shows here.
TEST_F(StopDriveEraseOperationTest, TheStopSendsTheSensedRecordWithOnlyTheTargetsWordSet) {
  const Handle drive = Physical("0", "9");
  ASSERT_TRUE(drive);
  BMICDevice* controller = dynamic_cast<BMICDevice*>(drive.get());
  ASSERT_NE(nullptr, controller);
  SenseControllerCommand<SenseDriveEraseProgressTrait> sense;
  ASSERT_TRUE(sense.Execute(controller));
  const Common::copy_ptr<_ERASE_STATE> record = sense.GetBuffer();
  const std::vector<std::uint8_t> sensed(record.bytes(), record.bytes() + record.size());

  ASSERT_TRUE(Perform(drive).IsSuccess());
  std::vector<std::vector<std::uint8_t>> writes;
  for (const auto& sent : m_port->GetCounters().SentCdbs())
    if (!sent.toDevice && sent.cdb.size() > 6 && sent.cdb[0] == 0x27 && sent.cdb[6] == 0xE4)
      writes.push_back(sent.dataOut);
  ASSERT_EQ(1u, writes.size());
  const std::vector<std::uint8_t>& stop = writes[0];

  const auto u32 = [&sensed](std::size_t at) {
    return static_cast<std::uint32_t>(sensed[at] | sensed[at + 1] << 8 | sensed[at + 2] << 16 | sensed[at + 3] << 24);
  };
  const std::size_t physical = u32(0);
  const std::size_t logical = u32(4);
  ASSERT_EQ(u32(12), stop.size());
  ASSERT_LE(physical + 2 * 256, stop.size());
  ASSERT_LE(logical + 2 * 64, stop.size());
  std::vector<std::uint8_t> expected = sensed;
  expected.resize(stop.size());
  bool sensedWords = false;
  for (std::size_t i = 0; i < 2 * 256; ++i) {
    sensedWords = sensedWords || expected[physical + i] != 0;
    expected[physical + i] = 0;
  }
  for (std::size_t i = 0; i < 2 * 64; ++i) expected[logical + i] = 0;
  expected[physical + 2 * 8] = 2;
  EXPECT_TRUE(sensedWords);
  EXPECT_EQ(expected, stop);
}

}  // namespace
