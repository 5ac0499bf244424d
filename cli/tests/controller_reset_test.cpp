// The controller's soft reset and active-ROM switch as a caller meets them:
// qmvlk-diagnostics performs each on a copy of flash-lab.json; the one
// command each sends, the saved firmware versions afterwards, and what
// "show" prints in the next run.
#include <string>
#include <vector>

#include "cli/tests/diagnostics_tool_fixture.h"

namespace {

using nlohmann::json;
using qmvlk_test::DiagnosticsToolTest;
using qmvlk_test::Sent;

const char kReset[] = "OPERATION_WRITE_SOFT_RESET_ARRAY_CONTROLLER";
const char kToggle[] = "OPERATION_WRITE_TOGGLE_ACTIVE_ROM_IMAGE";

class ControllerResetTest : public DiagnosticsToolTest {
 protected:
  void SetUp() override {
    Use("flash-lab.json");
    // Slot 0 as a flash of 1.70 leaves it, with 1.58 in its other ROM.
    json& flash = m_lab["controllers"][0]["information"]["flash"];
    flash["pendingVersion"] = "1.70";
    flash["otherRomVersion"] = "1.58";
    Save(m_lab);
  }

  json& Flash() { return m_lab["controllers"][0]["information"]["flash"]; }
  json SavedFlash() { return Saved()["controllers"][0]["information"]["flash"]; }

  // The controller commands of opcode the run sent.
  std::size_t Sends(int opcode) const { return WithOpcode(m_sent, opcode).size(); }
};

TEST_F(ControllerResetTest, SoftResetMakesThePendingFirmwareCurrent) {
  ASSERT_EQ(Run({"ctrl", "slot=0", "perform", kReset}), 0) << m_output << m_errors;
  EXPECT_EQ(m_json["result"]["ATTR_NAME_STATUS"], "ATTR_VALUE_STATUS_SUCCESS");
  EXPECT_EQ(Sends(0x40), 1u);
  const json saved = Saved()["controllers"][0];
  EXPECT_EQ(saved["firmwareVersion"], "1.70");
  EXPECT_FALSE(saved["information"]["flash"].contains("pendingVersion"));
  ASSERT_EQ(RunCli("ctrl slot=0 show"), 0) << m_output;
  EXPECT_NE(m_output.find("Firmware Version: 1.70"), std::string::npos) << m_output;
}

// A refusal the controller answered is recorded.
TEST_F(ControllerResetTest, RefusedSoftResetIsReportedAndChangesNothing) {
  Flash()["resetRefused"] = true;
  Save(m_lab);
  EXPECT_EQ(Run({"ctrl", "slot=0", "perform", kReset}), 1) << m_output;
  EXPECT_NE(m_json["result"]["ATTR_NAME_STATUS"], "ATTR_VALUE_STATUS_SUCCESS") << m_output;
  EXPECT_TRUE(m_json["result"].contains("ATTR_NAME_SCSI_COMMAND_STATUS")) << m_output;
  EXPECT_EQ(Saved()["controllers"][0]["firmwareVersion"], "1.60");
  EXPECT_EQ(SavedFlash()["pendingVersion"], "1.70");
}

TEST_F(ControllerResetTest, ToggleSwitchesTheActiveRom) {
  ASSERT_EQ(Run({"ctrl", "slot=0", "perform", kToggle}), 0) << m_output << m_errors;
  EXPECT_EQ(Sends(0xFC), 1u);
  const json saved = Saved()["controllers"][0];
  EXPECT_EQ(saved["firmwareVersion"], "1.58");
  EXPECT_EQ(saved["information"]["flash"]["otherRomVersion"], "1.60");
  EXPECT_EQ(saved["information"]["flash"]["activeRom"], 1);
}

TEST_F(ControllerResetTest, ToggleIsNotOfferedWithoutARecoveryRomAndARefusalIsRecorded) {
  // Identify byte 133 bit 4: the controller has no recovery ROM.
  m_lab["controllers"][1]["information"]["identify"]["activeRomStatus"] = 0x10;
  // Slot 0 refuses the switch all the same.
  m_lab["controllers"][0]["faults"] =
      json::array({{{"opcode", "0xFC"}, {"checkCondition", {{"senseKey", 5}, {"asc", "0x24"}, {"ascq", 0}}}}});
  Save(m_lab);
  EXPECT_EQ(Run({"ctrl", "slot=1", "perform", kToggle}), 1);
  EXPECT_NE(m_output.find("ATTR_VALUE_UNAVAILABLE_REASON_RECOVERY_ROM_NOT_SUPPORTED"), std::string::npos)
      << m_output << m_errors;
  EXPECT_EQ(Sends(0xFC), 0u);

  EXPECT_EQ(Run({"ctrl", "slot=0", "perform", kToggle}), 1);
  const json& result = m_json["result"];
  for (const char* field : {"ATTR_NAME_SCSI_COMMAND_STATUS", "ATTR_NAME_SCSI_STATUS", "ATTR_NAME_SCSI_SENSE_KEY", "ATTR_NAME_SCSI_ASC",
                            "ATTR_NAME_SCSI_ASCQ"})
    EXPECT_TRUE(result.contains(field)) << field << "\n" << m_output;
  EXPECT_EQ(Saved()["controllers"][0]["firmwareVersion"], "1.60");
}

}  // namespace
