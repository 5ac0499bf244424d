/*
 * Feeds made-up transport results to SCSIStatus and checks the verdict, the decoded sense fields
 * and the description that come out, with no device involved. Each test records an outcome through
 * Probe and then queries it. Descriptions are looked up when asked for, so a row added after
 * recording changes the answer for an outcome already held. The rows sit in tables shared by the
 * whole process, which is why the tests that add rows one by one delete them again.
 */
#include "command/scsi_status.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A command that records outcomes the way the sending commands do.
class Probe : public SCSIStatus {
 public:
  bool Record(bool sent, std::uint32_t lowLevel, std::uint16_t commandStatus, std::uint8_t scsiStatus,
              const std::uint8_t* sense = nullptr, std::uint32_t senseLength = 0, bool withSpecific = false) {
    // Clears the previous outcome first, so one probe can record several in a row without old
    // sense fields showing through.
    ResetStatus();
    return RecordOutcome(sent, lowLevel, commandStatus, scsiStatus, sense, senseLength, withSpecific);
  }
};

// Returns a std::string so that EXPECT_EQ compares the text and not two pointers.
std::string Describe(const Probe& probe) { return probe.GetStatusDescription(); }

// Fixed-format sense data with the given key, ASC, ASCQ and specific bytes.
void FixedSense(std::uint8_t* sense, std::uint8_t key, std::uint8_t asc, std::uint8_t ascq) {
  // The array arrives as a pointer, so its size is spelled out; callers must pass at least 32
  // bytes.
  std::memset(sense, 0, 32);
  sense[0] = 0x70;
  sense[2] = key;
  sense[12] = asc;
  sense[13] = ascq;
  sense[15] = 0x80;
  sense[16] = 0x12;
  sense[17] = 0x34;
}

// Every row carries the same sense data, so the two statuses alone decide. HasStatusDescription
// separates rows that share a text: {4, 0} finds a failure row, while {1, 2} falls back to the
// same words with no match.
TEST(SCSIStatusTest, BuiltInRowsDescribeDeliveredOutcomes) {
  std::uint8_t sense[32];
  FixedSense(sense, 0x05, 0x24, 0x00);
  const struct {
    std::uint16_t commandStatus;
    std::uint8_t scsiStatus;
    bool verdict;
    const char* description;
    bool described;
  } cases[] = {
      {0, 0, true, "ATTR_VALUE_STATUS_SUCCESS", true},
      {2, 2, true, "ATTR_VALUE_STATUS_SUCCESS", true},  // underrun counts as success
      {3, 0, true, "ATTR_VALUE_STATUS_SUCCESS", true},
      {4, 0, false, "ATTR_VALUE_STATUS_FAILURE", true},
      {1, 2, false, "ATTR_VALUE_STATUS_FAILURE", false},  // no row matches
      {0, 2, false, "ATTR_VALUE_STATUS_FAILURE", false},
  };
  for (const auto& c : cases) {
    Probe probe;
    EXPECT_EQ(probe.Record(true, 0, c.commandStatus, c.scsiStatus, sense, 32), c.verdict) << c.commandStatus;
    EXPECT_TRUE(probe.IsDelivered());
    // The cast makes the status print as a number; a std::uint8_t would be streamed as a
    // character.
    EXPECT_EQ(Describe(probe), c.description) << c.commandStatus << "/" << int(c.scsiStatus);
    EXPECT_EQ(probe.HasStatusDescription(), c.described) << c.commandStatus << "/" << int(c.scsiStatus);
  }
}

TEST(SCSIStatusTest, SenseFieldsAreDecodedOnlyWithAStatusAndEnoughBytes) {
  std::uint8_t sense[32];
  FixedSense(sense, 0xF6, 0x29, 0x02);  // the key is the low four bits
  Probe probe;
  probe.Record(true, 0, 1, 2, sense, 32, true);
  EXPECT_EQ(probe.GetSenseKey(), 6);
  EXPECT_EQ(probe.GetASC(), 0x29);
  EXPECT_EQ(probe.GetASCQ(), 0x02);
  EXPECT_EQ(probe.GetSenseSpecific(), 0x1234);

  probe.Record(true, 0, 1, 2, sense, 32, false);  // controller commands
  EXPECT_EQ(probe.GetSenseSpecific(), 0);
  // With a length of 1 the key in byte 2 lies past the end, so it stays 0 although the array holds
  // it.
  probe.Record(true, 0, 1, 2, sense, 1);
  EXPECT_EQ(probe.GetSenseKey(), 0);
  // Full sense data is passed, but both statuses are zero, so it is not decoded.
  probe.Record(true, 0, 0, 0, sense, 32);
  EXPECT_EQ(probe.GetASC(), 0);
}

TEST(SCSIStatusTest, UndeliveredCommandsUseTheLowLevelTable) {
  Probe probe;
  // The send itself returned true here; the low-level code 19 alone makes the command undelivered.
  EXPECT_FALSE(probe.Record(true, 19, 0, 0));
  EXPECT_FALSE(probe.IsDelivered());
  EXPECT_EQ(probe.GetLowLevelStatus(), 19u);
  EXPECT_EQ(Describe(probe), "ATTR_VALUE_STATUS_COMMUNICATION_ERROR");
  EXPECT_TRUE(probe.HasStatusDescription());

  SCSIStatus::AddLowLevelStatusDescription(19, "ATTR_VALUE_STATUS_NO_DEVICE");
  EXPECT_EQ(Describe(probe), "ATTR_VALUE_STATUS_NO_DEVICE");
  SCSIStatus::DeleteLowLevelStatusDescription(19);
  EXPECT_EQ(Describe(probe), "ATTR_VALUE_STATUS_COMMUNICATION_ERROR");
}

// A send that failed while its transport reported nothing must not read as
// success: it is marked undelivered with a low-level code.
TEST(SCSIStatusTest, FailedSendWithoutAnyStatusIsNeverSuccess) {
  Probe probe;
  EXPECT_FALSE(probe.Record(false, 0, 0, 0));
  EXPECT_FALSE(probe.IsDelivered());
  EXPECT_NE(probe.GetLowLevelStatus(), 0u);
  EXPECT_EQ(Describe(probe), "ATTR_VALUE_STATUS_COMMUNICATION_ERROR");

  // A successful send with nothing reported keeps its own verdict.
  EXPECT_TRUE(probe.Record(true, 0, 0, 0));
  EXPECT_EQ(Describe(probe), "ATTR_VALUE_STATUS_SUCCESS");
  // A failed send that did report a status keeps that status.
  EXPECT_FALSE(probe.Record(false, 0, 0x7F00, 0));
  // The command status shows that an answer came back, so the outcome counts as delivered although
  // the send returned false.
  EXPECT_TRUE(probe.IsDelivered());
  EXPECT_EQ(probe.GetCommandStatus(), 0x7F00);
  EXPECT_EQ(Describe(probe), "ATTR_VALUE_STATUS_FAILURE");
}

TEST(SCSIStatusTest, AddedRowsReplaceTheirKeysAndComeAfterBuiltInRows) {
  std::uint8_t sense[32];
  FixedSense(sense, 0x05, 0x3A, 0x01);
  Probe probe;
  probe.Record(true, 0, 1, 2, sense, 32);
  ASSERT_FALSE(probe.HasStatusDescription());

  // 0xFF stands for any ASCQ, so the row matches the recorded 0x01. The second call has the same
  // key and must replace the first: had it been appended, FIRST would show up again after the
  // single delete.
  SCSIStatus::AddStatusDescription(1, 0x02, 0x05, 0x3A, 0xFF, "FIRST");
  SCSIStatus::AddStatusDescription(1, 0x02, 0x05, 0x3A, 0xFF, "SECOND");
  EXPECT_EQ(Describe(probe), "SECOND");
  SCSIStatus::DeleteStatusDescription(1, 0x02, 0x05, 0x3A, 0xFF);
  EXPECT_FALSE(probe.HasStatusDescription());

  // A wildcard row never overrides a built-in one.
  SCSIStatus::AddStatusDescription(0xFFFF, 0xFF, 0xFF, 0xFF, 0xFF, "ANYTHING");
  Probe good;
  good.Record(true, 0, 0, 0);
  EXPECT_EQ(Describe(good), "ATTR_VALUE_STATUS_SUCCESS");
  EXPECT_EQ(Describe(probe), "ANYTHING");
  // Left in place, this row would match outcomes that other tests expect to have no description.
  SCSIStatus::DeleteStatusDescription(0xFFFF, 0xFF, 0xFF, 0xFF, 0xFF);
}

TEST(SCSIStatusTest, FlashRowMatchesInvalidFieldChecksOnEveryPath) {
  // Requires that nothing in the process has registered the flash rows yet; this test leaves them
  // registered.
  EXPECT_FALSE(AreFlashStatusDescriptionsRegistered());
  EXPECT_TRUE(RegisterFlashStatusDescriptions());
  EXPECT_TRUE(AreFlashStatusDescriptionsRegistered());
  std::uint8_t sense[32];
  FixedSense(sense, 0x05, 0x2C, 0x00);
  for (std::uint16_t commandStatus : {0, 1}) {  // SCSI generic, controller
    Probe probe;
    probe.Record(true, 0, commandStatus, 2, sense, 32);
    EXPECT_EQ(Describe(probe), "ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR") << commandStatus;
  }
}

}  // namespace
