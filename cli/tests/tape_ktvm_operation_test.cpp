// The KTVM mode writes of tape drives as the started application performs
// them on a copy of sep-tape.json: slot 1 has a KTVM drive in the mode
// (CVXTK0001), one out of it (CVXTK0002) and a plain drive (CVXTK0003);
// slot 2 a KTVM drive in the mode (CVXTK0004). What was sent is read from
// the simulator's command log, what the drives kept from the saved
// topology.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/tests/simulated_app_fixture.h"
#include "core/attributes/storagemod_tape_drive.h"
#include "core/device_finder.h"
#include "operations/config/tape_ktvm_mode.h"
#include "sal/sal_globals.h"
#include "sim/command_log.h"

namespace {

using Handle = Common::shared_ptr<Core::Device>;
namespace TD = Interface::StorageMod::TapeDrive;

const char kDisable[] = "OPERATION_WRITE_DISABLE_KTVM_MODE";
const char kEnable[] = "OPERATION_WRITE_ENABLE_KTVM_MODE";
const char kModeSelect[] = "150000000800";

class TapeKtvmOperationTest : public SimulatedAppTest {
 protected:
  TapeKtvmOperationTest() : SimulatedAppTest("sep-tape.json") {}

  void SetUp() override {
    SimulatedAppTest::SetUp();
    m_log = m_directory + "/commands.log";
    RunCommand("controller all show config");
  }
  void TearDown() override {
    Sim::SetCommandLogPath("");
    SimulatedAppTest::TearDown();
  }

  Handle Drive(const std::string& serial) {
    Core::DeviceFinder finder(VLKSAL_PRIVATE::SALGlobals.m_deviceManager.GetRootDevice());
    finder.AddCriterion(Core::Attribute("ATTR_NAME_TYPE", TD::ATTR_VALUE_TYPE_TAPE_DRIVE));
    finder.AddCriterion(Core::Attribute(TD::ATTR_NAME_SERIAL_NUMBER, serial));
    return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  }
  // Performs the write on the drive with the command log on; the CDBs
  // that reached devices behind a controller are in Sent().
  Core::OperationReturn Perform(const std::string& serial, Core::DeviceOperation* write) {
    Common::shared_ptr<Core::DeviceOperation> held(write);
    const Handle drive = Drive(serial);
    EXPECT_TRUE(drive) << serial;
    if (!drive) return Core::OperationReturn();
    std::ofstream(m_log, std::ios::trunc).close();
    Sim::SetCommandLogPath(m_log);
    const Core::OperationReturn result = drive->Perform(held);
    Sim::SetCommandLogPath("");
    return result;
  }
  std::vector<std::string> Sent() const {
    std::vector<std::string> cdbs;
    std::ifstream in(m_log);
    for (std::string line; std::getline(in, line);) {
      const nlohmann::json entry = nlohmann::json::parse(line);
      if (entry.value("toDevice", false)) cdbs.push_back(entry["cdb"].get<std::string>().substr(0, 12));
    }
    return cdbs;
  }
  // The saved device type of tape drive k of the controller at index c.
  int SavedType(int c, int k) const {
    std::ifstream in(TopologyPath());
    const nlohmann::json drive = nlohmann::json::parse(in)["controllers"][c]["tapeDrives"][k];
    return drive.value("deviceType", 1);
  }

  std::string m_log;
};

TEST_F(TapeKtvmOperationTest, EachDriveOffersOnlyTheWriteThatChangesItsMode) {
  const struct {
    const char* serial;
    const char* disableReason;  // empty: offered
    const char* enableReason;
  } cases[] = {
      {"CVXTK0001", "", "ATTR_VALUE_UNAVAILABLE_REASON_KTVM_IS_ENABLED"},
      {"CVXTK0002", "ATTR_VALUE_UNAVAILABLE_REASON_KTVM_IS_DISABLED", ""},
      {"CVXTK0003", "ATTR_VALUE_UNAVAILABLE_REASON_KTVM_NOT_SUPPORTED",
       "ATTR_VALUE_UNAVAILABLE_REASON_KTVM_NOT_SUPPORTED"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.serial);
    const Handle drive = Drive(c.serial);
    ASSERT_TRUE(drive);
    const std::pair<const char*, const char*> writes[] = {{kDisable, c.disableReason}, {kEnable, c.enableReason}};
    for (const auto& [name, reason] : writes) {
      Common::shared_ptr<Core::DeviceOperation> write(
          std::string(name) == kDisable ? static_cast<Core::DeviceOperation*>(new Operations::WriteDisableKTVMMode())
                                        : new Operations::WriteEnableKTVMMode());
      const Core::FilterReturn answer = write->pFilter()->Apply(drive);
      EXPECT_EQ(answer.IsAvailable(), *reason == '\0') << name;
      if (*reason != '\0') {
        EXPECT_EQ(answer.GetValueFor("ATTR_NAME_UNAVAILABLE_REASON"), reason) << name;
      }
    }
  }
}

TEST_F(TapeKtvmOperationTest, DisableSendsTheClearedPageAndTheDriveKeepsIt) {
  ASSERT_TRUE(Perform("CVXTK0001", new Operations::WriteDisableKTVMMode()).IsSuccess());
  EXPECT_EQ(Sent(), std::vector<std::string>{kModeSelect});
  EXPECT_EQ(SavedType(0, 0), 1);
  EXPECT_EQ(SavedType(1, 0), 5) << "the drive of slot 2 is untouched";
}

TEST_F(TapeKtvmOperationTest, EnableFirstSwitchesOffEveryOtherDriveOnEveryController) {
  ASSERT_TRUE(Perform("CVXTK0002", new Operations::WriteEnableKTVMMode()).IsSuccess());
  EXPECT_EQ(Sent(), std::vector<std::string>(3, kModeSelect));
  EXPECT_EQ(SavedType(0, 0), 1);
  EXPECT_EQ(SavedType(1, 0), 1);
  EXPECT_EQ(SavedType(0, 1), 5) << "the page with the mode bit set";
  EXPECT_EQ(SavedType(0, 2), 1);
}

// The walk goes through the tree depth first, where slot 2's controller
// comes before slot 1's: when slot 2's drive refuses the page, slot 1's
// drive and the drive to enable receive nothing.
TEST_F(TapeKtvmOperationTest, AFailingDisableStopsTheWalkAndTheEnable) {
  std::string error;
  ASSERT_TRUE(m_port->ChangeTopology(
      [](Sim::Topology& topology) { topology.controllers[1].extra["tapeDrives"][0]["vendor"] = "CORVEX"; }, error))
      << error;
  const Core::OperationReturn result = Perform("CVXTK0002", new Operations::WriteEnableKTVMMode());
  EXPECT_FALSE(result.IsSuccess());
  EXPECT_EQ(result.GetValueFor("ATTR_NAME_SCSI_SENSE_KEY"), "5");
  EXPECT_EQ(result.GetValueFor("ATTR_NAME_SCSI_ASC"), "38") << "invalid field in parameter list";
  EXPECT_EQ(Sent(), std::vector<std::string>{kModeSelect});
  EXPECT_EQ(SavedType(0, 0), 5);
  EXPECT_EQ(SavedType(0, 1), 1);
}

}  // namespace
