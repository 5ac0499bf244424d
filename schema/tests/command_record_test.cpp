// How a device-level helper's controller command lands in its result.

#include <gtest/gtest.h>

#include <string>

#include "command/controller_traits.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "schema/command_record.h"

namespace {

namespace Ret = Interface::NIMBMod::OperationReturn;

// Answers every send with a set outcome.
class ScriptedController : public BMICDevice {
 public:
  std::uint16_t GetMaxLogicalDrivesSupported() override { return 32; }
  std::uint16_t GetMaxPhysicalDrivesSupported() override { return 128; }
  // The scripted statuses are written into the request whatever the return value is, so a case can
  // combine a failed send with any status, or with none.
  bool Send(BmicCommand& command) override {
    ++sends;
    Interface::SysMod::Command::BMICRequest& request = *command.GetRequest();
    request.lowLevelStatus = lowLevel;
    request.commandStatus = commandStatus;
    request.scsiStatus = scsiStatus;
    // Byte 13 is the last one written, hence the minimum of 14. In fixed-format sense data, byte 2
    // carries the sense key, byte 12 the ASC and byte 13 the ASCQ.
    if (request.sense != nullptr && request.senseLength >= 14) {
      request.sense[2] = senseKey;
      request.sense[12] = asc;
      // The ASCQ is not scriptable, which is why the check condition case expects "0" for it.
      request.sense[13] = 0;
    }
    return delivered;
  }
  std::uint32_t GetTransferSize(const unsigned char&) override { return 512; }
  void SetTransferSize(const unsigned char&, const unsigned int&) override {}

  // Return value of Send. Together with the zeroes below, the defaults describe a command that
  // succeeds.
  bool delivered = true;
  std::uint32_t lowLevel = 0;
  std::uint16_t commandStatus = 0;
  std::uint8_t scsiStatus = 0;
  std::uint8_t senseKey = 0;
  std::uint8_t asc = 0;
  int sends = 0;
};

TEST(CommandRecord, OutcomesLandInTheResult) {
  struct Case {
    const char* what;
    // Status that the result already carries before the command runs. Anything but success must
    // keep the command from being sent and must be left as it is.
    const char* priorStatus;
    bool delivered;
    std::int32_t lowLevel;
    std::uint16_t commandStatus;
    std::uint8_t scsiStatus, senseKey, asc;
    bool returns;
    int sends;
    // Null when no exact status is expected, only that the result is no success.
    const char* status;
    const char* lowLevelText;   // null: not written
    // Values are recorded in decimal, so an ASC of 0x24 is expected as "36". An initializer of
    // {nullptr} leaves all five entries null.
    const char* scsiFields[5];  // command status, SCSI status, key, ASC, ASCQ; null: not written
  } cases[] = {
      {"success", Ret::ATTR_VALUE_STATUS_SUCCESS, true, 0, 0, 0, 0, 0, true, 1,
       Ret::ATTR_VALUE_STATUS_SUCCESS, nullptr, {nullptr}},
      {"earlier failure sends nothing", Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, true, 0, 0, 0, 0, 0, false, 0,
       Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, nullptr, {nullptr}},
      {"transport failure", Ret::ATTR_VALUE_STATUS_SUCCESS, false, -5, 0, 0, 0, 0, false, 1,
       SCSIStatus::DEFAULT_COMMUNICATION_ERROR, "-5", {nullptr}},
      {"check condition", Ret::ATTR_VALUE_STATUS_SUCCESS, false, 0, 1, 2, 5, 0x24, false, 1,
       Ret::ATTR_VALUE_STATUS_FAILURE, nullptr, {"1", "2", "5", "36", "0"}},
      {"failed send reporting nothing", Ret::ATTR_VALUE_STATUS_SUCCESS, false, 0, 0, 0, 0, 0, false, 1,
       nullptr, nullptr, {nullptr}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedController controller;
    controller.delivered = c.delivered;
    // -5 travels through the unsigned field as 0xFFFFFFFB and has to come out as "-5", so the
    // recorded text depends on the status being read as signed again.
    controller.lowLevel = static_cast<std::uint32_t>(c.lowLevel);
    controller.commandStatus = c.commandStatus;
    controller.scsiStatus = c.scsiStatus;
    controller.senseKey = c.senseKey;
    controller.asc = c.asc;
    SenseControllerCommand<IdentifyControllerTrait> command;
    // Without retries a failing command is sent exactly once, which the expected send counts rely
    // on.
    command.SetRetryLimit(0);
    Core::OperationReturn result(c.priorStatus);

    EXPECT_EQ(Schema::ExecuteAndRecord(command, controller, result), c.returns);
    EXPECT_EQ(controller.sends, c.sends);
    if (c.status == nullptr) {
      // Whatever the transport makes of a silent failure, it is no success.
      EXPECT_FALSE(result.IsSuccess());
      // The remaining checks need an expected status, and building a string from a null one would
      // be undefined.
      continue;
    }
    EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_STATUS), c.status);
    EXPECT_EQ(result.HasAttribute(Ret::ATTR_NAME_LOW_LEVEL_STATUS), c.lowLevelText != nullptr);
    if (c.lowLevelText != nullptr) {
      EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_LOW_LEVEL_STATUS), c.lowLevelText);
    }
    // Same order as Case::scsiFields; the loop pairs the two arrays by index.
    const char* names[5] = {Ret::ATTR_NAME_SCSI_COMMAND_STATUS, Ret::ATTR_NAME_SCSI_STATUS,
                            Ret::ATTR_NAME_SCSI_SENSE_KEY, Ret::ATTR_NAME_SCSI_ASC, Ret::ATTR_NAME_SCSI_ASCQ};
    for (int i = 0; i < 5; ++i) {
      if (c.scsiFields[i] != nullptr) {
        EXPECT_EQ(result.GetValueFor(names[i]), c.scsiFields[i]) << names[i];
      }
    }
    // Applies to the transport failure: the command never got as far as a SCSI status, so none may
    // be recorded.
    if (c.scsiFields[0] == nullptr && c.lowLevelText != nullptr) {
      EXPECT_FALSE(result.HasAttribute(Ret::ATTR_NAME_SCSI_STATUS));
    }
  }
}

TEST(CommandRecord, ARegisteredRowCanTurnAFailureIntoSuccess) {
  // The row matches the outcome scripted below. Its last value, 0xFF, also covers the ASCQ of 0
  // that the controller reports. Without this row the same outcome is recorded as a failure, as
  // the check condition case above shows.
  SCSIStatus::AddStatusDescription(1, 2, 5, 0x24, 0xFF, Ret::ATTR_VALUE_STATUS_SUCCESS);
  ScriptedController controller;
  controller.delivered = false;
  controller.commandStatus = 1;
  controller.scsiStatus = 2;
  controller.senseKey = 5;
  controller.asc = 0x24;
  SenseControllerCommand<IdentifyControllerTrait> command;
  command.SetRetryLimit(0);
  Core::OperationReturn result;
  // True although Send returned false: the status looked up for the outcome decides, not the
  // delivery alone.
  EXPECT_TRUE(Schema::ExecuteAndRecord(command, controller, result));
  EXPECT_TRUE(result.IsSuccess());
  // The SCSI details are recorded even when the outcome is turned into success.
  EXPECT_EQ(result.GetValueFor(Ret::ATTR_NAME_SCSI_ASC), "36");
  // The table outlives the test. A row left behind would turn the check condition case into a
  // success if that test ran afterwards, for instance under shuffling or repetition. The checks
  // above are non-fatal, so a failed one still reaches this line.
  SCSIStatus::DeleteStatusDescription(1, 2, 5, 0x24, 0xFF);
}

}  // namespace
