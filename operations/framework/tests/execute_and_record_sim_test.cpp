// Execute-and-record against the simulated controller: a command that the
// controller refuses lands in the result with its status and sense, and a
// command that succeeds leaves the result alone.

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "command/storage_adapter_iterator.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "operations/framework/execute_and_record.h"
#include "schema/array_controller.h"
#include "sim/simulated_port.h"
#include "sysmod/port/platform_port.h"

namespace {

namespace Names = Interface::NIMBMod::OperationReturn;

class ExecuteAndRecordSimTest : public ::testing::Test {
 protected:
  // A failed ASSERT leaves SetUp early and skips the test body, but TearDown still runs. TearDown
  // therefore has to cope with members that were never filled in.
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/qmvlk_h16_sim_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    m_dir = pattern;
    m_topology = m_dir + "/topology.json";

    std::ifstream in(std::string(QMVLK_SOURCE_DIR) + "/sim/topologies/single-controller.json");
    ASSERT_TRUE(in.good());
    nlohmann::json topology = nlohmann::json::parse(in);
    // The cache-module recovery is refused with ILLEGAL REQUEST, invalid
    // field in CDB.
    topology["controllers"][0]["faults"] = nlohmann::json::array(
        {{{"opcode", "0xC3"},
          {"checkCondition", {{"senseKey", 5}, {"asc", "0x24"}, {"ascq", 0}}}}});
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the port is made from it.
    std::ofstream(m_topology) << topology.dump(2);

    std::string error;
    std::shared_ptr<Interface::SysMod::Platform::Port> port =
        Sim::MakeSimulatedPort(m_topology, error);
    ASSERT_TRUE(port) << error;
    Interface::SysMod::Platform::Install(port);
  }

  void TearDown() override {
    // The installed port is shared by the whole process, so it is taken out before its topology
    // file goes.
    Interface::SysMod::Platform::Install(nullptr);
    // The file must go first, because rmdir only removes an empty directory.
    if (!m_topology.empty()) std::remove(m_topology.c_str());
    if (!m_dir.empty()) rmdir(m_dir.c_str());
  }

  std::string m_dir;
  std::string m_topology;
};

TEST_F(ExecuteAndRecordSimTest, RefusedCommandRecordsStatusAndSense) {
  StorageAdapterIterator adapters;
  // Fatal, because the next line dereferences the first element.
  ASSERT_FALSE(adapters.m_controllers.empty());
  Schema::ArrayController controller(*adapters.m_controllers.begin(), 64, 128, "1");

  Core::OperationReturn result;
  SenseControllerCommand<IdentifyControllerTrait> identify;
  // Also fatal: the same result is used for the next command, which would not be sent at all if
  // this one had left a failure behind.
  ASSERT_TRUE(Operations::ExecuteAndRecordCommand(identify, controller, result));
  EXPECT_TRUE(result.IsSuccess());
  EXPECT_FALSE(result.HasAttribute(Names::ATTR_NAME_SCSI_STATUS));

  NoTransferControllerCommand<RecoverCacheModuleTrait> recover;
  // Only the opcode named in the fault is refused, so the failure must come from this command.
  EXPECT_FALSE(Operations::ExecuteAndRecordCommand(recover, controller, result));
  EXPECT_EQ(Names::ATTR_VALUE_STATUS_FAILURE, result.GetValueFor(Names::ATTR_NAME_STATUS));
  EXPECT_EQ("2", result.GetValueFor(Names::ATTR_NAME_SCSI_STATUS));
  EXPECT_EQ("5", result.GetValueFor(Names::ATTR_NAME_SCSI_SENSE_KEY));
  // The topology's 0x24 as decimal text.
  EXPECT_EQ("36", result.GetValueFor(Names::ATTR_NAME_SCSI_ASC));
  EXPECT_EQ("0", result.GetValueFor(Names::ATTR_NAME_SCSI_ASCQ));
  // Only the presence of the field is required here, not its value.
  EXPECT_TRUE(result.HasAttribute(Names::ATTR_NAME_SCSI_COMMAND_STATUS));
  // The device did answer, with a check condition, so no transport error may be recorded.
  EXPECT_FALSE(result.HasAttribute(Names::ATTR_NAME_LOW_LEVEL_STATUS));
}

}  // namespace
