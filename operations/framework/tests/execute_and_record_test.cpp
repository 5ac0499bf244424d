/*
 * Runs ExecuteAndRecordCommand against a scripted controller and checks both its answer and what
 * it leaves in the result. Each test sets the controller's `outcome`, issues a command, then reads
 * the result's attributes and, where it matters, the list of requests that reached the controller.
 * The result carries state from one call to the next: once it holds a failure, later commands are
 * not sent and the call still answers true. Two tests replace the controller as the target with a
 * node that forwards to its parent, once with a parent and once without.
 */
#include "operations/framework/execute_and_record.h"

#include <string>

#include <gtest/gtest.h>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "command/scsi_status.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "operations/framework/tests/framework_test_tree.h"

namespace {

namespace Names = Interface::NIMBMod::OperationReturn;
using FrameworkTest::FixedSense;
using FrameworkTest::ScriptedOutcome;
using FrameworkTest::TestController;
using FrameworkTest::TestForwardingNode;

// Paired by index with `Case::scsi`, so the two orders must stay the same.
const char* const kScsiFields[] = {
    Names::ATTR_NAME_SCSI_COMMAND_STATUS, Names::ATTR_NAME_SCSI_STATUS,
    Names::ATTR_NAME_SCSI_SENSE_KEY, Names::ATTR_NAME_SCSI_ASC,
    Names::ATTR_NAME_SCSI_ASCQ};

typedef NoTransferControllerCommand<RecoverCacheModuleTrait> RecoverCache;

struct Case {
  const char* label;
  ScriptedOutcome outcome;
  bool expectedReturn;
  const char* expectedStatus;
  // "" for a field that must be absent; five SCSI fields then low level.
  const char* scsi[5];
  // Signed decimal text, such as "-5".
  const char* lowLevel;
};

// `sent` is what the transport returns and is independent of the three statuses, so a refused send
// can still carry a check condition.
ScriptedOutcome Outcome(bool sent, std::uint32_t lowLevel, std::uint16_t command,
                        std::uint8_t scsi, std::vector<std::uint8_t> sense = {}) {
  ScriptedOutcome o;
  o.delivered = sent;
  o.lowLevelStatus = lowLevel;
  o.commandStatus = command;
  o.scsiStatus = scsi;
  o.sense = sense;
  return o;
}

// The test framework builds a new fixture for each test, so the request list starts empty and the
// outcome starts at its default. Within one test both carry over from call to call.
class ExecuteAndRecordTest : public ::testing::Test {
 protected:
  // The controller hangs below a root, as in the real tree, so that the
  // devices below it can reach it.
  Common::shared_ptr<FrameworkTest::TestNode> root =
      FrameworkTest::MakeNode<FrameworkTest::TestNode>("ATTR_VALUE_TYPE_MOD_ROOT", "r");
  // Members are initialised in the order of their declaration, so `root` has to stay above this
  // one.
  Common::shared_ptr<TestController> controller =
      FrameworkTest::AddNode<TestController>(root, "ATTR_VALUE_TYPE_ARRAY_CONTROLLER", "c");
};

TEST_F(ExecuteAndRecordTest, RecordsEachKindOfOutcome) {
  // The last case is refused by the transport yet carries a check condition. The SCSI statuses
  // win: the record equals that of the delivered check condition, with no low-level field.
  const Case cases[] = {
      {"success", Outcome(true, 0, 0, 0), true, Names::ATTR_VALUE_STATUS_SUCCESS,
       {"", "", "", "", ""}, ""},
      {"data underrun counts as success", Outcome(true, 0, 2, 0), true,
       Names::ATTR_VALUE_STATUS_SUCCESS, {"", "", "", "", ""}, ""},
      {"transport error -5", Outcome(false, static_cast<std::uint32_t>(-5), 0, 0),
       false, "ATTR_VALUE_STATUS_COMMUNICATION_ERROR", {"", "", "", "", ""}, "-5"},
      {"check condition, illegal request", Outcome(true, 0, 1, 2, FixedSense(5, 0x24, 0)),
       false, Names::ATTR_VALUE_STATUS_FAILURE, {"1", "2", "5", "36", "0"}, ""},
      {"controller status 4 without sense", Outcome(true, 0, 4, 0), false,
       Names::ATTR_VALUE_STATUS_FAILURE, {"4", "0", "0", "0", "0"}, ""},
      {"refused send with a check condition", Outcome(false, 0, 1, 2, FixedSense(5, 0x24, 0)),
       false, Names::ATTR_VALUE_STATUS_FAILURE, {"1", "2", "5", "36", "0"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    controller->outcome = c.outcome;
    // A new result for each case, since a failed one would suppress the next send. A
    // default-constructed result already reads as success.
    Core::OperationReturn result;
    RecoverCache command;
    EXPECT_EQ(c.expectedReturn,
              Operations::ExecuteAndRecordCommand(command, *controller, result));
    EXPECT_EQ(c.expectedStatus, result.GetValueFor(Names::ATTR_NAME_STATUS));
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(kScsiFields[i]);
      // Absence is tested with HasAttribute, because an empty value would not prove that nothing
      // was written.
      if (*c.scsi[i] == '\0') {
        EXPECT_FALSE(result.HasAttribute(kScsiFields[i]));
      } else {
        EXPECT_EQ(c.scsi[i], result.GetValueFor(kScsiFields[i]));
      }
    }
    if (*c.lowLevel == '\0') {
      EXPECT_FALSE(result.HasAttribute(Names::ATTR_NAME_LOW_LEVEL_STATUS));
    } else {
      EXPECT_EQ(c.lowLevel, result.GetValueFor(Names::ATTR_NAME_LOW_LEVEL_STATUS));
    }
  }
}

TEST_F(ExecuteAndRecordTest, SuccessLeavesTheResultExactlyAsItWas) {
  Core::OperationReturn result;
  result.SetAttribute(Core::Attribute("ATTR_NAME_EARLIER", "kept"));
  RecoverCache command;
  ASSERT_TRUE(Operations::ExecuteAndRecordCommand(command, *controller, result));
  // The two attributes are the status that a new result starts with and the one set above.
  // Anything recorded on success, even an empty field, would raise the count.
  int count = 0;
  for (auto it = result.Begin(); it != result.End(); ++it) ++count;
  EXPECT_EQ(2, count);
  EXPECT_EQ("kept", result.GetValueFor("ATTR_NAME_EARLIER"));
  EXPECT_TRUE(result.IsSuccess());
}

TEST_F(ExecuteAndRecordTest, FailedResultSendsNothingWritesNothingAndAnswersTrue) {
  // A failure other than the general one, which shows that any text that is not success stops the
  // send and that the text itself is kept.
  Core::OperationReturn result(Names::ATTR_VALUE_STATUS_ARGUMENT_INVALID);
  RecoverCache command;
  EXPECT_TRUE(Operations::ExecuteAndRecordCommand(command, *controller, result));
  EXPECT_EQ(0u, controller->requests.size());
  EXPECT_EQ(Names::ATTR_VALUE_STATUS_ARGUMENT_INVALID,
            result.GetValueFor(Names::ATTR_NAME_STATUS));
  for (const char* field : kScsiFields) EXPECT_FALSE(result.HasAttribute(field));
  EXPECT_FALSE(result.HasAttribute(Names::ATTR_NAME_LOW_LEVEL_STATUS));
}

TEST_F(ExecuteAndRecordTest, OnlyTheFirstOfARowOfFailingCommandsIsSent) {
  controller->outcome = Outcome(true, 0, 1, 2, FixedSense(5, 0x24, 0));
  Core::OperationReturn result;
  RecoverCache first, second;
  EXPECT_FALSE(Operations::ExecuteAndRecordCommand(first, *controller, result));
  // The second outcome differs on purpose: if the command were sent after all, a low-level status
  // of -19 would appear in the result.
  controller->outcome = Outcome(false, static_cast<std::uint32_t>(-19), 0, 0);
  // True does not mean that the command ran. A caller that issues several commands in a row has to
  // look at the result itself to learn whether they succeeded.
  EXPECT_TRUE(Operations::ExecuteAndRecordCommand(second, *controller, result));
  EXPECT_FALSE(result.IsSuccess());
  EXPECT_EQ(1u, controller->requests.size());
  EXPECT_EQ("36", result.GetValueFor(Names::ATTR_NAME_SCSI_ASC));
  EXPECT_FALSE(result.HasAttribute(Names::ATTR_NAME_LOW_LEVEL_STATUS));
}

TEST_F(ExecuteAndRecordTest, SendFailingWithNothingReportedIsAFailure) {
  // The transport said no, but left every status at 0: that is not the
  // all-zero success outcome of the description table.
  controller->outcome = Outcome(false, 0, 0, 0);
  Core::OperationReturn result;
  RecoverCache command;
  EXPECT_FALSE(Operations::ExecuteAndRecordCommand(command, *controller, result));
  EXPECT_FALSE(result.IsSuccess());
  EXPECT_EQ("ATTR_VALUE_STATUS_COMMUNICATION_ERROR", result.GetValueFor(Names::ATTR_NAME_STATUS));
  // The script reports a low-level status of 0, so this 5 is filled in on the way to the record.
  // It is positive, unlike the scripted -5 in the table of cases.
  EXPECT_EQ("5", result.GetValueFor(Names::ATTR_NAME_LOW_LEVEL_STATUS));  // EIO
}

TEST_F(ExecuteAndRecordTest, RowMappedToSuccessKeepsFieldsAndGoesOn) {
  // The row gives 0xFF as its ASCQ while the device reports 7, and the row must still apply. It is
  // deleted under 0xFF, the value it was added with; left in place, it would turn the check
  // conditions of other tests into successes.
  SCSIStatus::AddStatusDescription(1, 2, 5, 0x24, 0xFF, Names::ATTR_VALUE_STATUS_SUCCESS);
  controller->outcome = Outcome(true, 0, 1, 2, FixedSense(5, 0x24, 7));
  Core::OperationReturn result;
  RecoverCache command;
  const bool sent = Operations::ExecuteAndRecordCommand(command, *controller, result);
  SCSIStatus::DeleteStatusDescription(1, 2, 5, 0x24, 0xFF);
  EXPECT_TRUE(sent);
  EXPECT_TRUE(result.IsSuccess());
  EXPECT_EQ("1", result.GetValueFor(Names::ATTR_NAME_SCSI_COMMAND_STATUS));
  // The device's own ASCQ is recorded, not the 0xFF of the row.
  EXPECT_EQ("7", result.GetValueFor(Names::ATTR_NAME_SCSI_ASCQ));

  // A real failure after it in the same result replaces the fields.
  controller->outcome = Outcome(true, 0, 1, 2, FixedSense(3, 0x11, 0));
  RecoverCache next;
  // This command is sent only because the mapped row left the status at success. Its sense key 3
  // and ASC 0x11, decimal 17, then take the place of the earlier 5 and 36.
  EXPECT_FALSE(Operations::ExecuteAndRecordCommand(next, *controller, result));
  EXPECT_EQ("3", result.GetValueFor(Names::ATTR_NAME_SCSI_SENSE_KEY));
  EXPECT_EQ("17", result.GetValueFor(Names::ATTR_NAME_SCSI_ASC));
  EXPECT_EQ(Names::ATTR_VALUE_STATUS_FAILURE, result.GetValueFor(Names::ATTR_NAME_STATUS));
}

TEST_F(ExecuteAndRecordTest, DeviceBelowTheControllerSendsThroughIt) {
  Common::shared_ptr<TestForwardingNode> drive = FrameworkTest::AddNode<TestForwardingNode>(
      controller, "ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "d");
  // The outcome is set on the controller, not on the drive, which has no script of its own and
  // passes the command to its parent.
  controller->outcome = Outcome(true, 0, 1, 2, FixedSense(5, 0x20, 0));
  Core::OperationReturn result;
  RecoverCache command;
  EXPECT_FALSE(Operations::ExecuteAndRecordCommand(command, *drive, result));
  // Fatal, because the next line indexes the first request.
  ASSERT_EQ(1u, controller->requests.size());
  EXPECT_EQ(RecoverCacheModuleTrait::kOpcode, controller->requests[0].opcode);
  // 0x20 in decimal.
  EXPECT_EQ("32", result.GetValueFor(Names::ATTR_NAME_SCSI_ASC));
}

TEST_F(ExecuteAndRecordTest, DeviceWithoutControllerRecordsAFailure) {
  // Made with MakeNode and not AddNode, so it has no parent to forward to.
  Common::shared_ptr<TestForwardingNode> orphan =
      FrameworkTest::MakeNode<TestForwardingNode>("ATTR_VALUE_TYPE_PHYSICAL_DRIVE", "o");
  Core::OperationReturn result;
  RecoverCache command;
  EXPECT_FALSE(Operations::ExecuteAndRecordCommand(command, *orphan, result));
  // Only the failure itself is required; the status text is left open.
  EXPECT_FALSE(result.IsSuccess());
}

}  // namespace
