// Sending a SCSI command once and recording its failure: the same record
// as a controller command's, with a single send.

#include "operations/framework/execute_and_record_scsi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "command/scsi_basic_commands.h"
#include "command/scsi_status.h"
#include "core/attributes/nimbmod_operation_return.h"

namespace {

namespace Names = Interface::NIMBMod::OperationReturn;

// Answers every CDB with one scripted outcome and counts the sends.
class ScriptedScsiDevice : public SCSIDevice {
 public:
  // These four fields and the sense bytes below are the script. Their defaults make a plain
  // success: Send returns true and every status is 0. `taken` is only Send's return value and is
  // independent of the statuses, so a test can refuse a command and still report nothing.
  bool taken = true;
  std::uint32_t lowLevelStatus = 0;
  std::uint16_t commandStatus = 0;
  std::uint8_t scsiStatus = 0;
  std::vector<std::uint8_t> sense;
  int sends = 0;

  // The statuses are written before `taken` is returned, even when it is false. That is how the -5
  // of the transport error case reaches the command.
  bool Send(ScsiCommand& command) override {
    ++sends;
    auto* r = command.GetRequest();
    r->lowLevelStatus = lowLevelStatus;
    r->commandStatus = commandStatus;
    r->scsiStatus = scsiStatus;
    // An empty script or a request without a sense buffer skips the copy. Otherwise at most
    // `senseLength` bytes are written, so the 18 bytes of FixedSense cannot overrun a shorter
    // buffer.
    if (!sense.empty() && r->sense != nullptr)
      std::memcpy(r->sense, sense.data(), std::min<std::size_t>(sense.size(), r->senseLength));
    return taken;
  }
  bool Rescan() override { return false; }
  bool IsExpander() override { return false; }
  bool Send(SMPCommand&) override { return false; }
};

// Fixed-format sense data of 18 bytes. Byte 7 counts the bytes that follow it, so it is 18 - 8 =
// 10 and must change if the size does. The key sits in byte 2, ASC in 12 and ASCQ in 13; the rest
// stay 0.
std::vector<std::uint8_t> FixedSense(std::uint8_t key, std::uint8_t asc, std::uint8_t ascq) {
  std::vector<std::uint8_t> sense(18, 0);
  sense[0] = 0x70;
  sense[2] = key;
  sense[7] = 10;
  sense[12] = asc;
  sense[13] = ascq;
  return sense;
}

// The order must match the `scsi` array of each case, because the loops pair the two by index.
const char* const kScsiFields[] = {Names::ATTR_NAME_SCSI_COMMAND_STATUS, Names::ATTR_NAME_SCSI_STATUS,
                                   Names::ATTR_NAME_SCSI_SENSE_KEY, Names::ATTR_NAME_SCSI_ASC,
                                   Names::ATTR_NAME_SCSI_ASCQ};

TEST(ExecuteAndRecordScsiTest, RecordsEachKindOfOutcome) {
  struct Case {
    const char* what;
    bool taken;
    std::uint32_t lowLevel;
    std::uint16_t commandStatus;
    std::uint8_t scsiStatus;
    std::vector<std::uint8_t> sense;
    bool answer;
    const char* status;  // "" when nothing is recorded
    // Expected values are decimal text in the order of kScsiFields, so ASC 0x24 is written "36".
    // An empty string means that the attribute must be absent.
    const char* scsi[5];
    const char* lowLevelText;
  };
  // A transport error yields only the low-level field, and a device or controller error only the
  // five SCSI fields. The -5 travels as the unsigned 0xFFFFFFFB and must come back as the signed
  // text "-5".
  const Case cases[] = {
      {"success", true, 0, 0, 0, {}, true, "", {"", "", "", "", ""}, ""},
      {"data underrun counts as success", true, 0, 2, 0, {}, true, "", {"", "", "", "", ""}, ""},
      {"transport error -5", false, static_cast<std::uint32_t>(-5), 0, 0, {}, false,
       "ATTR_VALUE_STATUS_COMMUNICATION_ERROR", {"", "", "", "", ""}, "-5"},
      {"check condition, invalid field in CDB", true, 0, 1, 2, FixedSense(5, 0x24, 0), false,
       Names::ATTR_VALUE_STATUS_FAILURE, {"1", "2", "5", "36", "0"}, ""},
      {"controller status 4", true, 0, 4, 0, {}, false, Names::ATTR_VALUE_STATUS_FAILURE, {"4", "0", "0", "0", "0"},
       ""},
  };
  // Device, result and command are new for each case. A result that had failed in one case would
  // otherwise keep the next command from being sent.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedScsiDevice device;
    device.taken = c.taken;
    device.lowLevelStatus = c.lowLevel;
    device.commandStatus = c.commandStatus;
    device.scsiStatus = c.scsiStatus;
    device.sense = c.sense;
    Core::OperationReturn result(Names::ATTR_VALUE_STATUS_SUCCESS);
    TestUnitReady command;
    EXPECT_EQ(Operations::ExecuteAndRecordScsiCommand(command, device, result), c.answer);
    // Exactly one send is expected for the failing cases too, so a retry added to this path would
    // show up here.
    EXPECT_EQ(device.sends, 1);
    if (*c.status == '\0') {
      EXPECT_TRUE(result.IsSuccess());
      EXPECT_FALSE(result.HasAttribute(Names::ATTR_NAME_LOW_LEVEL_STATUS));
    } else {
      EXPECT_EQ(result.GetValueFor(Names::ATTR_NAME_STATUS), c.status);
    }
    // Both checks are needed: the value alone cannot tell a missing attribute from one recorded
    // with an empty text.
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(result.GetValueFor(kScsiFields[i]), c.scsi[i]) << kScsiFields[i];
      EXPECT_EQ(result.HasAttribute(kScsiFields[i]), *c.scsi[i] != '\0') << kScsiFields[i];
    }
    EXPECT_EQ(result.GetValueFor(Names::ATTR_NAME_LOW_LEVEL_STATUS), c.lowLevelText);
  }
}

// The caller returns the result with the failure it already carries.
TEST(ExecuteAndRecordScsiTest, FailedResultSendsNothingAndAnswersTrue) {
  // The default script would succeed, so a command sent by mistake would go unnoticed but for the
  // send count.
  ScriptedScsiDevice device;
  Core::OperationReturn result(Names::ATTR_VALUE_STATUS_FAILURE);
  // Stands in for a field left by an earlier failure; it must be neither cleared nor overwritten.
  result.SetAttribute(Core::Attribute(Names::ATTR_NAME_SCSI_ASC, "36"));
  TestUnitReady command;
  // The transport form and the device form alike.
  EXPECT_TRUE(Operations::ExecuteAndRecordScsiCommand(static_cast<ScsiCommand&>(command),
                                                      static_cast<SCSIDevice&>(device), result));
  // Without the casts, overload resolution sees the concrete types, so this call can reach a
  // different overload from the one above.
  EXPECT_TRUE(Operations::ExecuteAndRecordScsiCommand(command, device, result));
  EXPECT_EQ(device.sends, 0);
  EXPECT_EQ(result.GetValueFor(Names::ATTR_NAME_STATUS), Names::ATTR_VALUE_STATUS_FAILURE);
  EXPECT_EQ(result.GetValueFor(Names::ATTR_NAME_SCSI_ASC), "36");
  EXPECT_FALSE(result.HasAttribute(Names::ATTR_NAME_SCSI_STATUS));
}

TEST(ExecuteAndRecordScsiTest, RowMappedToSuccessKeepsFieldsAndGoesOn) {
  // The table of descriptions outlives this test. The same key (1, 2, 5, 0x24, 0) is expected to
  // mean failure in RecordsEachKindOfOutcome, so the row has to be deleted again before the test
  // ends.
  SCSIStatus::AddStatusDescription(1, 2, 5, 0x24, 0, Names::ATTR_VALUE_STATUS_SUCCESS);
  ScriptedScsiDevice device;
  device.commandStatus = 1;
  device.scsiStatus = 2;
  device.sense = FixedSense(5, 0x24, 0);
  Core::OperationReturn result(Names::ATTR_VALUE_STATUS_SUCCESS);
  TestUnitReady command;
  // The answer is stored so that the row can be removed before anything is checked.
  const bool answer = Operations::ExecuteAndRecordScsiCommand(command, device, result);
  SCSIStatus::DeleteStatusDescription(1, 2, 5, 0x24, 0);
  // The device did report a check condition; the answer follows the status text of the matching
  // row, not the raw statuses.
  EXPECT_TRUE(answer);
  EXPECT_EQ(result.GetValueFor(Names::ATTR_NAME_STATUS), Names::ATTR_VALUE_STATUS_SUCCESS);
  EXPECT_EQ(result.GetValueFor(Names::ATTR_NAME_SCSI_ASC), "36");
}

// A device that turns the command down without reporting any status is
// never read as having done it.
TEST(ExecuteAndRecordScsiTest, SendFailingWithNothingReportedIsAFailure) {
  ScriptedScsiDevice device;
  device.taken = false;
  Core::OperationReturn result(Names::ATTR_VALUE_STATUS_SUCCESS);
  TestUnitReady command;
  EXPECT_FALSE(Operations::ExecuteAndRecordScsiCommand(command, device, result));
  EXPECT_FALSE(result.IsSuccess());
  EXPECT_NE(result.GetValueFor(Names::ATTR_NAME_STATUS), Names::ATTR_VALUE_STATUS_SUCCESS);
}

// A failure whose statuses are all 0, as the record reads it: the five
// fields are "0" and the all-zero row describes it as success.
class ZeroStatus : public SCSIStatus {};

TEST(ExecuteAndRecordScsiTest, AllZeroFailureTakesTheAllZeroRow) {
  ZeroStatus outcome;
  Core::OperationReturn result(Names::ATTR_VALUE_STATUS_SUCCESS);
  // RecordFailure is called directly, with no send. Here the zeros alone decide, whereas a refused
  // send with the same zeros must fail, as the test above requires.
  EXPECT_TRUE(Schema::RecordFailure(outcome, result));
  EXPECT_EQ(result.GetValueFor(Names::ATTR_NAME_STATUS), Names::ATTR_VALUE_STATUS_SUCCESS);
  for (const char* field : kScsiFields) EXPECT_EQ(result.GetValueFor(field), "0") << field;
  EXPECT_FALSE(result.HasAttribute(Names::ATTR_NAME_LOW_LEVEL_STATUS));
}

// A command that turns down the answer the device gave back fails with
// every status 0: the command layer describes it as a failure.
class RefusingUnitReady : public TestUnitReady {
 protected:
  // The base call still sends the command, so the device counts one send and leaves its zero
  // statuses. Only the return value is replaced.
  bool Issue(SCSIDevice& device) override {
    TestUnitReady::Issue(device);
    return false;
  }
};

TEST(ExecuteAndRecordScsiTest, RefusedAnswerIsAFailure) {
  ScriptedScsiDevice device;
  Core::OperationReturn result(Names::ATTR_VALUE_STATUS_SUCCESS);
  RefusingUnitReady command;
  EXPECT_FALSE(Operations::ExecuteAndRecordScsiCommand(command, device, result));
  EXPECT_EQ(device.sends, 1);
  EXPECT_EQ(result.GetValueFor(Names::ATTR_NAME_STATUS), Names::ATTR_VALUE_STATUS_FAILURE);
  // The fields are recorded as "0", not left out as they are after a success.
  for (const char* field : kScsiFields) EXPECT_EQ(result.GetValueFor(field), "0") << field;
}

// A row registered with an empty text still leaves the failure in the
// result: the status is written, empty, and no longer reads as success.
TEST(ExecuteAndRecordScsiTest, EmptyDescriptionStillFailsTheResult) {
  // As above, the row is shared and must be deleted under the same five values.
  SCSIStatus::AddStatusDescription(1, 2, 3, 0x11, 0, "");
  ScriptedScsiDevice device;
  device.commandStatus = 1;
  device.scsiStatus = 2;
  device.sense = FixedSense(3, 0x11, 0);
  Core::OperationReturn result(Names::ATTR_VALUE_STATUS_SUCCESS);
  TestUnitReady command;
  const bool answer = Operations::ExecuteAndRecordScsiCommand(command, device, result);
  SCSIStatus::DeleteStatusDescription(1, 2, 3, 0x11, 0);
  EXPECT_FALSE(answer);
  EXPECT_FALSE(result.IsSuccess());
  // Presence is checked separately, since an empty status and a missing one would read the same.
  EXPECT_TRUE(result.HasAttribute(Names::ATTR_NAME_STATUS));
  // 0x11 in decimal.
  EXPECT_EQ(result.GetValueFor(Names::ATTR_NAME_SCSI_ASC), "17");
}

}  // namespace
