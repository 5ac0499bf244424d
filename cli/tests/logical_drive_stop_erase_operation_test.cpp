// Stopping the erase of a logical drive, which no command line word
// reaches, as the started application performs the operation on a copy of
// erase-lab.json (slot 0: array A of logical drives 0 and 1 with spare
// 1I:1:4; 64 logical drives, so the erase-state record has a word per
// logical drive): the erase-state write, then, for a drive whose record
// carries the erase mark, the mark cleared (and, beside another logical
// drive, the spares) in one configuration write, and what the controller
// saved.

#include <gtest/gtest.h>

#include <fstream>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/tests/simulated_app_fixture.h"
#include "core/device_finder.h"
#include "operations/config/write_stop_drive_erase.h"
#include "sal/sal_globals.h"
#include "schema/logical_drive.h"
#include "sim/counters.h"

namespace {

using Handle = Common::shared_ptr<Core::Device>;
using json = nlohmann::json;

struct Lab {
  bool marked;            // the record of logical drive 0 carries the erase mark
  bool refuseWrite;       // the controller refuses the configuration write
  int maxPhysicalDrives = 0;  // the controller's limit; 0: the lab's 256
};

class LogicalDriveStopEraseTest : public SimulatedAppTest {
 protected:
  LogicalDriveStopEraseTest() : SimulatedAppTest("erase-lab.json") {}

  void PrepareTopology(const std::string& path) override {
    json topology = json::parse(ReadFile(path));
    json& controller = topology["controllers"][0];
    json& details = controller["arrays"][0]["logicalDrives"][0]["details"];
    details["eraseWord"] = 2;
    if (m_lab.marked) details["hidden"] = true;
    if (m_lab.refuseWrite) controller["faults"] = json::array({{{"opcode", "0x51"}, {"commandStatus", 4}}});
    if (m_lab.maxPhysicalDrives != 0) controller["limits"]["maxPhysicalDrives"] = m_lab.maxPhysicalDrives;
    std::ofstream(path) << topology.dump(2);
  }

  Handle LogicalDrive(int number) {
    RunCommand("controller slot=0 show config");
    Core::DeviceFinder finder(VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice());
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", "ATTR_VALUE_TYPE_LOGICAL_DRIVE"));
    finder.AddCriterion(Core::Attribute("ATTR_NAME_DRIVE_NUMBER", std::to_string(number)));
    return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  }

  json SavedArray() const { return json::parse(ReadFile(TopologyPath()))["controllers"][0]["arrays"][0]; }

  Lab m_lab{};
};

class MarkedTest : public LogicalDriveStopEraseTest {
 protected:
  MarkedTest() { m_lab = {true, false}; }
};
class UnmarkedTest : public LogicalDriveStopEraseTest {
 protected:
  UnmarkedTest() { m_lab = {false, false}; }
};
class RefusedWriteTest : public LogicalDriveStopEraseTest {
 protected:
  RefusedWriteTest() { m_lab = {true, true}; }
};
class ShortMapsTest : public LogicalDriveStopEraseTest {
 protected:
  ShortMapsTest() { m_lab = {true, false, 128}; }
};

Core::OperationReturn StopErase(const Handle& drive) {
  Schema::LogicalDrive* logical = drive ? dynamic_cast<Schema::LogicalDrive*>(drive.get()) : nullptr;
  if (logical == nullptr) return Core::OperationReturn("ATTR_VALUE_STATUS_FAILURE");
  Operations::WriteStopDriveErase operation;
  return operation.visit(*logical);
}

// Beside logical drive 1 the record goes back without its mark and
// without spares; the array's spare stays with logical drive 1.
TEST_F(MarkedTest, TheMarkAndTheSparesLeaveTheRecordInOneWrite) {
  const Handle drive = LogicalDrive(0);
  ASSERT_TRUE(drive);
  m_port->GetCounters().Reset();
  const Core::OperationReturn result = StopErase(drive);
  EXPECT_TRUE(result.IsSuccess()) << result.GetValueFor("ATTR_NAME_STATUS");
  EXPECT_EQ(1u, m_port->GetCounters().Commands(0xE4));
  EXPECT_EQ(1u, m_port->GetCounters().Commands(0x51));
  const json array = SavedArray();
  const json& first = array["logicalDrives"][0];
  EXPECT_FALSE(first.value("details", json::object()).value("hidden", false)) << first.dump();
  EXPECT_FALSE(first.value("details", json::object()).contains("eraseWord")) << first.dump();
  EXPECT_EQ(json::array(), first.value("spareMap", json::array({"none saved"}))) << first.dump();
  EXPECT_FALSE(array["logicalDrives"][1].contains("spareMap")) << array.dump();
  EXPECT_EQ(json::array({"1I:1:4"}), array["spares"]) << array.dump();
}

TEST_F(UnmarkedTest, WithoutTheMarkOnlyTheEraseStateIsWritten) {
  const Handle drive = LogicalDrive(0);
  ASSERT_TRUE(drive);
  m_port->GetCounters().Reset();
  EXPECT_TRUE(StopErase(drive).IsSuccess());
  EXPECT_EQ(1u, m_port->GetCounters().Commands(0xE4));
  EXPECT_EQ(0u, m_port->GetCounters().Commands(0x51));
}

// A refused configuration write is the operation's failure: the erase has
// stopped, but the mark the drive still carries is not passed off as
// cleared.
TEST_F(RefusedWriteTest, ARefusedConfigurationWriteIsAFailure) {
  const Handle drive = LogicalDrive(0);
  ASSERT_TRUE(drive);
  m_port->GetCounters().Reset();
  const Core::OperationReturn result = StopErase(drive);
  EXPECT_FALSE(result.IsSuccess());
  EXPECT_EQ(1u, m_port->GetCounters().Commands(0xE4));
  EXPECT_EQ(1u, m_port->GetCounters().Commands(0x51));
  EXPECT_TRUE(SavedArray()["logicalDrives"][0]["details"].value("hidden", false));
}

// A controller of 128 drives keeps the spares in the 16-byte map: the
// record goes back with it and the extended-map offset at 252 as 0, and
// with the bytes after that offset as sensed: the drive order list's
// offset (254) and the record's length (256, 1024 here) that 16 bytes
// cleared from 252 would lose.
TEST_F(ShortMapsTest, TheSparesGoWithoutTheFieldsBehindTheExtendedMapOffset) {
  const Handle drive = LogicalDrive(0);
  ASSERT_TRUE(drive);
  m_port->GetCounters().Reset();
  ASSERT_TRUE(StopErase(drive).IsSuccess());
  std::vector<std::uint8_t> record;
  for (const Sim::Counters::SentCdb& sent : m_port->GetCounters().SentCdbs())
    if (sent.cdb.size() > 6 && sent.cdb[6] == 0x51 && !sent.dataOut.empty()) record = sent.dataOut;
  ASSERT_EQ(1024u, record.size());
  const auto at = [&](std::size_t offset, std::size_t width) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i) value |= static_cast<std::uint32_t>(record[offset + i]) << (8 * i);
    return value;
  };
  EXPECT_EQ(0u, at(52, 4));
  for (std::size_t i = 114; i < 130; ++i) EXPECT_EQ(0, record[i]) << i;
  EXPECT_EQ(0u, at(252, 2));
  EXPECT_EQ(1024u, at(256, 4));
  EXPECT_EQ(json::array(), SavedArray()["logicalDrives"][0].value("spareMap", json::array({"none saved"})));
}

}  // namespace
