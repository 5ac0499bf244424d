// The sanitize engine's decoders: the information page rule, identify word
// 59, the supported-pages list, the log directory, REPORT SUPPORTED
// OPERATION CODES answers, the percent rule, the ATA sanitize status and
// SCSI sense, and the controller's erase-state words.

#include "operations/framework/sanitize_decoders.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/attributes/storagemod_physical_drive_erase.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_physical_drive_status.h"

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Decode = Operations::SanitizeDecoders;

// A 60-byte information page with a valid length byte.
struct Page {
  std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(60, 0);
  Page() { bytes[3] = 0x38; }
  Page& Methods(std::uint8_t bits) {
    bytes[42] = bits;
    return *this;
  }
  Page& Time(std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<std::uint8_t>(value >> 8);
    bytes[at + 1] = static_cast<std::uint8_t>(value);
    return *this;
  }
  Page& Unrestricted(std::size_t at) {
    bytes[at] = 0x01;
    return *this;
  }
};

TEST(SanitizeDecodersTest, InformationPageRuleByKindOfDrive) {
  struct Case {
    const char* what;
    Page page;
    bool solidState;
    bool crypto, block, overwrite, unrestricted;
    std::uint16_t time, cryptoTime;
  };
  const Case cases[] = {
      {"rotating: overwrite only, never block erase", Page().Methods(0x06).Time(28, 600).Time(30, 60), false, false,
       false, true, false, 600, 0},
      {"solid state: block erase only, never overwrite", Page().Methods(0x06).Time(28, 600).Time(30, 60), true, false,
       true, false, false, 60, 0},
      {"crypto scramble on both, its own time and unrestricted bit",
       Page().Methods(0x08).Time(32, 5).Unrestricted(48), false, true, false, false, true, 0, 5},
      {"unrestricted overwrite", Page().Methods(0x02).Unrestricted(46), false, false, false, true, true, 0, 0},
      {"unrestricted block erase on a rotating drive counts nothing", Page().Methods(0x04).Unrestricted(47), false,
       false, false, false, false, 0, 0},
      {"no method", Page(), true, false, false, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Decode::Support support;
    ASSERT_TRUE(Decode::ApplyInformationPage(c.page.bytes.data(), c.page.bytes.size(), c.solidState, support));
    EXPECT_TRUE(support.infoPageValid);
    EXPECT_EQ(support.cryptoScrambleSupported, c.crypto);
    EXPECT_EQ(support.blockEraseSupported, c.block);
    EXPECT_EQ(support.overwriteSupported, c.overwrite);
    EXPECT_EQ(support.sanitizeSupported, c.crypto || c.block || c.overwrite);
    EXPECT_EQ(support.unrestrictedSupported, c.unrestricted);
    EXPECT_EQ(support.estimatedTime, c.time);
    EXPECT_EQ(support.cryptoScrambleEstimatedTime, c.cryptoTime);
  }
  // A page of another length, or fewer bytes than a page, is not used.
  Page wrongLength = Page().Methods(0x0E);
  wrongLength.bytes[3] = 0x3C;
  Decode::Support untouched;
  EXPECT_FALSE(Decode::ApplyInformationPage(wrongLength.bytes.data(), 60, false, untouched));
  EXPECT_FALSE(Decode::ApplyInformationPage(Page().Methods(0x0E).bytes.data(), 59, false, untouched));
  EXPECT_FALSE(untouched.infoPageValid);
  EXPECT_FALSE(untouched.sanitizeSupported);
}

TEST(SanitizeDecodersTest, IdentifyWord59Methods) {
  struct Case {
    std::uint8_t byte119;
    bool crypto, overwrite, block;
  };
  const Case cases[] = {
      {0x80, false, false, true}, {0x40, false, true, false}, {0x20, true, false, false},
      {0xE0, true, true, true},   {0x1F, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.byte119));
    std::vector<std::uint8_t> identify(512, 0);
    identify[119] = c.byte119;
    Decode::Support support;
    Decode::ApplyIdentifyMethods(identify.data(), identify.size(), support);
    EXPECT_EQ(support.cryptoScrambleSupported, c.crypto);
    EXPECT_EQ(support.overwriteSupported, c.overwrite);
    EXPECT_EQ(support.blockEraseSupported, c.block);
    const bool any = c.crypto || c.overwrite || c.block;
    EXPECT_EQ(support.sanitizeSupported, any);
    EXPECT_EQ(support.unrestrictedSupported, any);
    EXPECT_EQ(support.estimatedTime, 0u);
    EXPECT_FALSE(support.infoPageValid);
  }
  // No identify data: nothing supported, unrestricted follows.
  Decode::Support none;
  Decode::ApplyIdentifyMethods(nullptr, 512, none);
  EXPECT_FALSE(none.sanitizeSupported);
  EXPECT_FALSE(none.unrestrictedSupported);
}

TEST(SanitizeDecodersTest, ListsAreReadWithinTheirLengthAndTheBytesReceived) {
  std::vector<std::uint8_t> list(96, 0);
  list[3] = 3;
  list[4] = 0x00, list[5] = 0x80, list[6] = 0x83, list[7] = 0xD0;  // 0xD0 lies past the length
  EXPECT_FALSE(Decode::ListsVpdPage(list.data(), list.size(), 0xD0));
  list[3] = 4;
  EXPECT_TRUE(Decode::ListsVpdPage(list.data(), list.size(), 0xD0));
  // A length beyond the buffer is cut to the 92 entries the buffer holds.
  list[2] = 0xFF, list[3] = 0xFF, list[7] = 0;
  list[95] = 0xD0;
  EXPECT_TRUE(Decode::ListsVpdPage(list.data(), list.size(), 0xD0));
  EXPECT_FALSE(Decode::ListsVpdPage(list.data(), 95, 0xD0));
  EXPECT_FALSE(Decode::ListsVpdPage(list.data(), 4, 0x00));

  std::vector<std::uint8_t> directory(512, 0);
  EXPECT_FALSE(Decode::DirectoryListsLog(directory.data(), directory.size(), 0xD0));
  directory[0x1A1] = 1;
  EXPECT_TRUE(Decode::DirectoryListsLog(directory.data(), directory.size(), 0xD0));
  EXPECT_FALSE(Decode::DirectoryListsLog(directory.data(), 0x1A1, 0xD0));
}

TEST(SanitizeDecodersTest, SupportedOperationCodeAnswers) {
  struct Case {
    std::uint8_t support;
    std::uint8_t usage1;
    bool supported, unrestricted;
  };
  const Case cases[] = {
      {0x03, 0x20, true, true}, {0x03, 0x00, true, false}, {0x83, 0x20, true, true},
      {0x01, 0x20, false, false}, {0x05, 0x20, false, false}, {0x00, 0x00, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.support));
    std::vector<std::uint8_t> reply(512, 0);
    reply[1] = c.support;
    reply[5] = c.usage1;
    const Decode::OperationCodeAnswer answer = Decode::DecodeSupportedOperationCode(reply.data(), reply.size());
    EXPECT_EQ(answer.supported, c.supported);
    EXPECT_EQ(answer.unrestricted, c.unrestricted);
  }
}

TEST(SanitizeDecodersTest, PercentRuleRoundsToTheNearestWholePercent) {
  const std::pair<std::uint16_t, std::uint16_t> cases[] = {
      {0x0000, 0}, {0x8000, 50}, {0xFFFF, 100}, {0x0147, 0}, {0x0148, 1}, {0x4000, 25}, {0xFEB8, 99}, {0xFF00, 100},
  };
  for (const auto& [progress, percent] : cases) EXPECT_EQ(Decode::SanitizePercent(progress), percent) << progress;
}

TEST(SanitizeDecodersTest, AtaSanitizeStatusCases) {
  struct Case {
    const char* what;
    Decode::AtaSanitizeStatus status;
    const char* expectedStatus;
    const char* eraseStatus;
    const char* pattern;
    std::uint16_t percent;
  };
  const std::string keep = "kept";
  const Case cases[] = {
      {"aborted, failure mode clearable", {true, false, false, 0, 0x0001}, PD::ATTR_VALUE_STATUS_ERASE_FAILED,
       PD::ATTR_VALUE_ERASE_STATUS_SANITIZE_FAILED, "kept", 7},
      {"aborted, other bits", {true, false, false, 0x8000, 0x0011}, PD::ATTR_VALUE_STATUS_ERASE_FAILED,
       PD::ATTR_VALUE_ERASE_STATUS_SANITIZE_FAILED, "kept", 7},
      {"descriptor, completed", {false, false, false, 0x8000, 0}, PD::ATTR_VALUE_STATUS_OK,
       PD::ATTR_VALUE_ERASE_STATUS_COMPLETED, "kept", 7},
      {"descriptor, in progress", {false, false, false, 0x4000, 0x8000}, PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS,
       PD::ATTR_VALUE_ERASE_STATUS_ERASING, PD::ATTR_VALUE_ERASE_PATTERN_SANITIZE_UNKNOWN, 50},
      {"descriptor, nothing known", {false, false, false, 0x0000, 0x8000}, "kept", PD::ATTR_VALUE_ERASE_STATUS_UNKNOWN,
       "kept", 7},
      {"fixed format, upper count set", {false, true, true, 0, 0x4000}, PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS,
       PD::ATTR_VALUE_ERASE_STATUS_ERASING, PD::ATTR_VALUE_ERASE_PATTERN_SANITIZE_UNKNOWN, 25},
      {"fixed format, upper count clear", {false, true, false, 0x8000, 0x4000}, "kept", "kept", "kept", 7},
      {"fixed format, no progress", {false, true, true, 0, 0xFFFF}, "kept", "kept", "kept", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Decode::EraseProgress progress{keep, keep, keep, 7};
    Decode::ApplyAtaSanitizeStatus(c.status, progress);
    EXPECT_EQ(progress.status, c.expectedStatus);
    EXPECT_EQ(progress.eraseStatus, c.eraseStatus);
    EXPECT_EQ(progress.pattern, c.pattern);
    EXPECT_EQ(progress.percent, c.percent);
  }
}

TEST(SanitizeDecodersTest, ScsiSenseCases) {
  struct Case {
    const char* what;
    std::uint8_t key, asc, ascq, progressHigh, progressLow;
    const char* status;
    const char* eraseStatus;
    std::uint16_t percent;
  };
  const Case cases[] = {
      {"in progress, half", 0x02, 0x04, 0x1B, 0x80, 0x00, PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS,
       PD::ATTR_VALUE_ERASE_STATUS_ERASING, 50},
      {"in progress, key with flags above it", 0xF2, 0x04, 0x1B, 0xFF, 0xFF, PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS,
       PD::ATTR_VALUE_ERASE_STATUS_ERASING, 100},
      {"failed", 0x03, 0x31, 0x03, 0, 0, PD::ATTR_VALUE_STATUS_ERASE_FAILED,
       PD::ATTR_VALUE_ERASE_STATUS_SANITIZE_FAILED, 7},
      {"not ready for another reason", 0x02, 0x04, 0x00, 0x80, 0, "kept", "kept", 7},
      {"medium error of another kind", 0x03, 0x31, 0x00, 0, 0, "kept", "kept", 7},
      {"no sense: a completed sanitize", 0x00, 0x00, 0x00, 0, 0, "kept", "kept", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> sense(32, 0);
    sense[0] = 0x70;
    sense[2] = c.key;
    sense[12] = c.asc;
    sense[13] = c.ascq;
    sense[16] = c.progressHigh;
    sense[17] = c.progressLow;
    Decode::EraseProgress progress{"kept", "kept", "kept", 7};
    Decode::ApplyScsiSanitizeSense(sense.data(), sense.size(), progress);
    EXPECT_EQ(progress.status, c.status);
    EXPECT_EQ(progress.eraseStatus, c.eraseStatus);
    EXPECT_EQ(progress.percent, c.percent);
  }
}

TEST(SanitizeDecodersTest, ControllerEraseWordsDecodeToStatusPatternAndPercent) {
  struct Case {
    std::optional<std::uint16_t> word;
    const char* status;
    const char* eraseStatus;
    const char* pattern;
    std::uint16_t percent;
  };
  const Case cases[] = {
      {0x3222, PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS, PD::ATTR_VALUE_ERASE_STATUS_ERASING,
       PD::ATTR_VALUE_ERASE_PATTERN_2, 50},
      {0x0061, PD::ATTR_VALUE_STATUS_QUEUED_FOR_ERASE, PD::ATTR_VALUE_ERASE_STATUS_QUEUED_FOR_ERASE,
       PD::ATTR_VALUE_ERASE_PATTERN_4, 0},
      {0x0A8A, PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS, PD::ATTR_VALUE_ERASE_STATUS_ERASING,
       PD::ATTR_VALUE_ERASE_PATTERN_BLOCK_ERASE, 10},
      {0x00BA, PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS, PD::ATTR_VALUE_ERASE_STATUS_ERASING,
       PD::ATTR_VALUE_ERASE_PATTERN_SANITIZE_UNKNOWN, 0},
      {0x00C2, PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS, PD::ATTR_VALUE_ERASE_STATUS_ERASING,
       PD::ATTR_VALUE_ERASE_PATTERN_UNMAP, 0},
      {0x00E2, PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS, PD::ATTR_VALUE_ERASE_STATUS_ERASING,
       PD::ATTR_VALUE_ERASE_PATTERN_2, 0},
      // Completed, failed and aborted erases tell no pattern.
      {0x6423, PD::ATTR_VALUE_STATUS_ERASE_COMPLETED, PD::ATTR_VALUE_ERASE_STATUS_COMPLETED, "", 100},
      {0x0024, PD::ATTR_VALUE_STATUS_ERASE_FAILED, PD::ATTR_VALUE_ERASE_STATUS_FAILED, "", 0},
      // Seven bits of percent, as reported; bit 15 is none of them.
      {0xFF25, PD::ATTR_VALUE_STATUS_ERASE_ABORTED, PD::ATTR_VALUE_ERASE_STATUS_ABORTED, "", 127},
      {0x6522, PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS, PD::ATTR_VALUE_ERASE_STATUS_ERASING,
       PD::ATTR_VALUE_ERASE_PATTERN_2, 101},
      // A word without a state of its own still reads as erasing.
      {0x0506, PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS, PD::ATTR_VALUE_ERASE_STATUS_ERASING, "", 5},
      // No word: the failed query's result.
      {std::nullopt, PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS, "", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word ? *c.word : -1);
    Decode::EraseProgress progress;
    Decode::ApplyEraseWord(c.word, progress);
    EXPECT_EQ(progress.status, c.status);
    EXPECT_EQ(progress.eraseStatus, c.eraseStatus);
    EXPECT_EQ(progress.pattern, c.pattern);
    EXPECT_EQ(progress.percent, c.percent);
  }
}

TEST(SanitizeDecodersTest, TheDrivesWordIsReadOnlyInsideTheRecord) {
  std::vector<std::uint8_t> record(512 + 2 * 256, 0);
  record[0] = 0x00;
  record[1] = 0x02;  // the words at 512
  record[12] = 0x00;
  record[13] = 0x04;  // 1024 bytes in all
  record[512 + 2 * 5] = 0x22;
  record[512 + 2 * 5 + 1] = 0x32;
  EXPECT_EQ(Decode::DriveEraseWord(record.data(), record.size(), 256, 5), std::optional<std::uint16_t>(0x3222));
  EXPECT_EQ(Decode::DriveEraseWord(record.data(), record.size(), 256, 255), std::optional<std::uint16_t>(0));
  // A controller of 128 drives: the array the header states, with its
  // count; none while the header states no drive.
  EXPECT_FALSE(Decode::DriveEraseWord(record.data(), record.size(), 128, 5));
  record[8] = 128;
  EXPECT_EQ(Decode::DriveEraseWord(record.data(), record.size(), 128, 5), std::optional<std::uint16_t>(0x3222));
  EXPECT_FALSE(Decode::DriveEraseWord(record.data(), record.size(), 128, 128));
  // None past the controller's count, none unless the whole array lies
  // inside the bytes received and the stated length, none inside the
  // fixed part.
  EXPECT_FALSE(Decode::DriveEraseWord(record.data(), record.size(), 256, 256));
  EXPECT_FALSE(Decode::DriveEraseWord(record.data(), 512 + 2 * 5 + 2, 256, 5));
  EXPECT_FALSE(Decode::DriveEraseWord(record.data(), 3, 256, 5));
  record[13] = 0x03;
  EXPECT_FALSE(Decode::DriveEraseWord(record.data(), record.size(), 256, 5));
  record[13] = 0x04;
  record[1] = 0x00;
  record[0] = 0x10;
  EXPECT_FALSE(Decode::DriveEraseWord(record.data(), record.size(), 256, 5));
  EXPECT_FALSE(Decode::DriveEraseWord(record.data(), record.size(), 128, 5));
  record[0] = 0xFF;
  record[1] = 0xFF;
  record[2] = 0xFF;
  record[3] = 0xFF;
  EXPECT_FALSE(Decode::DriveEraseWord(record.data(), record.size(), 256, 5));
}

}  // namespace
