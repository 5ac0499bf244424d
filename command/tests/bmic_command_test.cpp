// Controller commands sent end to end through a concrete device, the
// command layer and the system access layer to a fake controller: the retry
// rule and the decoding of the answer into the status record.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "command/concrete_devices.h"
#include "command/controller_traits.h"
#include "command/tests/fake_controller.h"

namespace {

using qmvlk_test::Answer;
using qmvlk_test::Exchange;

struct RetryCase {
  const char* name;
  std::uint8_t senseKey;
  std::uint8_t asc;
  int retryLimit;  // -1: the default
  std::size_t sends;
  std::size_t retryLines;
};

TEST(BmicCommandTest, RetryRuleOnAControllerThatNeverRecovers) {
  const RetryCase cases[] = {
      {"unit attention, default limit", 0x06, 0x29, -1, 61, 61},
      {"unit attention, no retries", 0x06, 0x29, 0, 1, 0},
      {"unit attention, limit 255 does not wrap", 0x06, 0x29, 255, 256, 256},
      {"not ready, becoming ready", 0x02, 0x04, 2, 3, 3},
      {"not ready, other cause", 0x02, 0x3A, 2, 1, 0},
      {"illegal request, becoming ready", 0x05, 0x04, 2, 3, 3},
      {"illegal request, invalid field", 0x05, 0x24, 2, 1, 0},
      {"medium error", 0x03, 0x04, 2, 1, 0},
  };
  for (const RetryCase& c : cases) {
    qmvlk_test::FakeControllerScope scope;
    qmvlk_test::ScopedLog log(1);
    scope.controller->respond = [&](const Exchange&, std::uint8_t*) {
      Answer a;
      a.scsiStatus = 2;
      a.commandStatus = 1;
      a.senseKey = c.senseKey;
      a.asc = c.asc;
      return a;
    };
    ConcreteBMICDevice device(qmvlk_test::FakeAddress(), 32, 128);
    SenseControllerCommand<SenseControllerParametersTrait> command;
    if (c.retryLimit >= 0) command.SetRetryLimit(static_cast<unsigned char>(c.retryLimit));

    EXPECT_FALSE(command.Execute(&device)) << c.name;
    EXPECT_EQ(scope.controller->exchanges.size(), c.sends) << c.name;
    std::size_t lines = 0;
    for (const auto& line : log.lines()) lines += line == "BMIC COMMAND RETRY";
    EXPECT_EQ(lines, c.retryLines) << c.name;
    EXPECT_EQ(scope.controller->Now(), c.retryLines * 2000000ull) << c.name;
    // The last answer is the one reported.
    EXPECT_EQ(command.GetSCSIStatus(), 2) << c.name;
    EXPECT_EQ(command.GetSenseKey(), c.senseKey) << c.name;
    EXPECT_EQ(command.GetASC(), c.asc) << c.name;
  }
}

TEST(BmicCommandTest, UnitAttentionOnceThenSuccess) {
  qmvlk_test::FakeControllerScope scope;
  scope.controller->respond = [&](const Exchange&, std::uint8_t*) {
    Answer a;
    if (scope.controller->exchanges.size() == 1) {
      a.scsiStatus = 2;
      a.commandStatus = 1;
      a.senseKey = 0x06;
    }
    return a;
  };
  ConcreteBMICDevice device(qmvlk_test::FakeAddress(), 32, 128);
  SenseControllerCommand<SenseControllerParametersTrait> command;
  EXPECT_TRUE(command.Execute(&device));
  EXPECT_EQ(scope.controller->exchanges.size(), 2u);
  EXPECT_EQ(command.GetSCSIStatus(), 0);
  EXPECT_STREQ(command.GetStatusDescription(), SCSIStatus::DEFAULT_SUCCESS);
}

struct StatusCase {
  const char* name;
  Answer answer;
  bool result;
  bool delivered;
  std::uint32_t lowLevel;
  std::uint16_t commandStatus;
  std::uint8_t scsiStatus;
  std::uint8_t senseKey;
  std::uint8_t asc;
  const char* description;
};

TEST(BmicCommandTest, OutcomeDecodesIntoTheStatusRecord) {
  const StatusCase cases[] = {
      {"good", {}, true, true, 0, 0, 0, 0, 0, "ATTR_VALUE_STATUS_SUCCESS"},
      {"underrun", {0, 2, 0, 0, 0}, true, true, 0, 2, 0, 0, 0, "ATTR_VALUE_STATUS_SUCCESS"},
      {"overrun", {0, 3, 0, 0, 0}, true, true, 0, 3, 0, 0, 0, "ATTR_VALUE_STATUS_SUCCESS"},
      {"invalid command", {0, 4, 0, 0, 0}, false, true, 0, 4, 0, 0, 0, "ATTR_VALUE_STATUS_FAILURE"},
      {"check condition", {2, 1, 5, 0x24, 0}, false, true, 0, 1, 2, 5, 0x24, "ATTR_VALUE_STATUS_FAILURE"},
      {"driver refused", {0, 0, 0, 0, EIO}, false, false, EIO, 0, 0, 0, 0, "ATTR_VALUE_STATUS_COMMUNICATION_ERROR"},
  };
  for (const StatusCase& c : cases) {
    qmvlk_test::FakeControllerScope scope;
    scope.controller->respond = [&](const Exchange&, std::uint8_t*) { return c.answer; };
    ConcreteBMICDevice device(qmvlk_test::FakeAddress(), 32, 128);
    SenseControllerCommand<SenseControllerParametersTrait> command;
    command.SetRetryLimit(0);
    EXPECT_EQ(command.Execute(&device), c.result) << c.name;
    EXPECT_EQ(command.IsDelivered(), c.delivered) << c.name;
    EXPECT_EQ(command.GetLowLevelStatus(), c.lowLevel) << c.name;
    EXPECT_EQ(command.GetCommandStatus(), c.commandStatus) << c.name;
    EXPECT_EQ(command.GetSCSIStatus(), c.scsiStatus) << c.name;
    EXPECT_EQ(command.GetSenseKey(), c.senseKey) << c.name;
    EXPECT_EQ(command.GetASC(), c.asc) << c.name;
    EXPECT_EQ(command.GetSenseSpecific(), 0) << c.name;
    EXPECT_STREQ(command.GetStatusDescription(), c.description) << c.name;
  }
}

TEST(BmicCommandTest, AFailureWithoutAnyStatusNeverReadsAsSuccess) {
  // No device at all, and a node that cannot be opened.
  SenseControllerCommand<IdentifyControllerTrait> noDevice;
  EXPECT_FALSE(noDevice.Execute(nullptr));
  EXPECT_STRNE(noDevice.GetStatusDescription(), SCSIStatus::DEFAULT_SUCCESS);

  qmvlk_test::FakeControllerScope scope;
  scope.controller->openErrors["/dev/zr0"] = ENOENT;
  ConcreteBMICDevice device(qmvlk_test::FakeAddress(), 32, 128);
  SenseControllerCommand<IdentifyControllerTrait> command;
  EXPECT_FALSE(command.Execute(&device));
  EXPECT_FALSE(command.IsDelivered());
  EXPECT_EQ(command.GetLowLevelStatus(), static_cast<std::uint32_t>(ENOENT));
  EXPECT_STREQ(command.GetStatusDescription(), SCSIStatus::DEFAULT_COMMUNICATION_ERROR);
}

// A try whose ioctl fails writes no status: the UNIT ATTENTION of the try
// before it is not taken for its answer, so the failed try ends the loop.
TEST(BmicCommandTest, AFailedTryIsNotRetriedOnTheAnswerBeforeIt) {
  qmvlk_test::FakeControllerScope scope;
  qmvlk_test::ScopedLog log(1);
  scope.controller->respond = [&](const Exchange&, std::uint8_t*) {
    Answer a;
    if (scope.controller->exchanges.size() == 1) {
      a.scsiStatus = 2;
      a.commandStatus = 1;
      a.senseKey = 0x06;
    } else {
      a.ioctlError = EIO;
    }
    return a;
  };
  ConcreteBMICDevice device(qmvlk_test::FakeAddress(), 32, 128);
  SenseControllerCommand<SenseControllerParametersTrait> command;
  EXPECT_FALSE(command.Execute(&device));
  EXPECT_EQ(scope.controller->exchanges.size(), 2u);
  std::size_t lines = 0;
  for (const auto& line : log.lines()) lines += line == "BMIC COMMAND RETRY";
  EXPECT_EQ(lines, 1u);
  EXPECT_EQ(scope.controller->Now(), 2000000ull);
  EXPECT_FALSE(command.IsDelivered());
  EXPECT_STREQ(command.GetStatusDescription(), SCSIStatus::DEFAULT_COMMUNICATION_ERROR);
}

TEST(BmicCommandTest, ExecutingTwiceStartsFromAClearRecord) {
  qmvlk_test::FakeControllerScope scope;
  scope.controller->respond = [&](const Exchange&, std::uint8_t*) {
    Answer a;
    if (scope.controller->exchanges.size() == 1) a.ioctlError = EIO;
    return a;
  };
  ConcreteBMICDevice device(qmvlk_test::FakeAddress(), 32, 128);
  SenseControllerCommand<SenseControllerParametersTrait> command;
  EXPECT_FALSE(command.Execute(&device));
  EXPECT_TRUE(command.Execute(&device));
  EXPECT_TRUE(command.IsDelivered());
  EXPECT_EQ(command.GetLowLevelStatus(), 0u);
}

}  // namespace
