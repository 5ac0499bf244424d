// Logical-drive value texts and time stamps, by tables of cases.

#include "schema/logical_drive_texts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>

#include "core/attributes/storagemod_logical_drive_values.h"
#include "schema/logical_drive.h"

namespace {

namespace LD = Interface::StorageMod::LogicalDrive;
using Schema::LogicalDrive;

_LOGICAL_DRIVE_STATUS Status(std::uint8_t code, std::uint8_t unitFlags) {
  _LOGICAL_DRIVE_STATUS status;
  std::memset(&status, 0, sizeof status);
  status.bUnitStatus = code;
  reinterpret_cast<unsigned char*>(&status)[538] = unitFlags;
  return status;
}

TEST(StatusTextTest, EveryCodeAndTheEraseFlag) {
  struct Case {
    std::uint8_t code;
    std::uint8_t flags;
    const char* text;
  } cases[] = {
      {0, 0x00, LD::ATTR_VALUE_STATUS_OK},
      {0, 0x80, LD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS},
      {0, 0x7F, LD::ATTR_VALUE_STATUS_OK},
      {1, 0x80, LD::ATTR_VALUE_STATUS_FAILED},
      {2, 0, LD::ATTR_VALUE_STATUS_NOT_CONFIGURED},
      {3, 0, LD::ATTR_VALUE_STATUS_INTERIM_RECOVERY},
      {4, 0, LD::ATTR_VALUE_STATUS_READY_FOR_RECOVERY},
      {5, 0, LD::ATTR_VALUE_STATUS_RECOVERING},
      {6, 0, LD::ATTR_VALUE_STATUS_WRONG_DRIVE_REPLACED},
      {7, 0, LD::ATTR_VALUE_STATUS_DRIVE_IMPROPERLY_CONNECTED},
      {8, 0, LD::ATTR_VALUE_STATUS_HARDWARE_IS_OVERHEATING},
      {9, 0, LD::ATTR_VALUE_STATUS_HARDWARE_HAS_OVERHEATED},
      {10, 0, LD::ATTR_VALUE_STATUS_EXPANDING},
      {11, 0, LD::ATTR_VALUE_STATUS_NOT_YET_AVAILABLE},
      {12, 0, LD::ATTR_VALUE_STATUS_QUEUED_FOR_EXPANSION},
      {13, 0, LD::ATTR_VALUE_STATUS_DISABLED_FROM_SCSI_ID_CONFLICT},
      {14, 0, LD::ATTR_VALUE_STATUS_EJECTED},
      {15, 0, LD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS},
      {16, 0, LD::ATTR_VALUE_STATUS_UNKNOWN},
      {17, 0, LD::ATTR_VALUE_STATUS_UNKNOWN},
      {18, 0, LD::ATTR_VALUE_STATUS_RPI_IN_PROGRESS},
      {19, 0, LD::ATTR_VALUE_STATUS_RPI_QUEUED},
      {20, 0, LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY},
      {21, 0, LD::ATTR_VALUE_STATUS_PLAINTEXT_VOLUME_REJECTED_IN_ENCRYPTING_MODE},
      {22, 0, LD::ATTR_VALUE_STATUS_ENCRYPTION_MIGRATION},
      {23, 0, LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEYING},
      {24, 0, LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_ENCRYPTION_OFF},
      {25, 0, LD::ATTR_VALUE_STATUS_VOLUME_ENCODE_REQUESTED},
      {26, 0, LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEY_REQUESTED},
      {27, 0, LD::ATTR_VALUE_STATUS_UNSUPPORTED_ON_THIS_CONTROLLER},
      {28, 0, LD::ATTR_VALUE_STATUS_UNKNOWN},
      {200, 0x80, LD::ATTR_VALUE_STATUS_UNKNOWN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LogicalDrive::GetStatusText(Status(c.code, c.flags)), c.text)
        << int(c.code) << "/" << int(c.flags);
  }
}

TEST(CodeTextTest, DistributionExpandAndTransformationCodes) {
  struct Case {
    int table;  // 0 distribution, 1 expand failure, 2 transformation
    unsigned char code;
    const char* text;
  } cases[] = {
      {0, 0, LD::ATTR_VALUE_DATA_DISTRIBUTION_MODE_OS_MAPPING},
      {0, 1, LD::ATTR_VALUE_DATA_DISTRIBUTION_MODE_DIRECT_MAPPING},
      {0, 2, LD::ATTR_VALUE_DATA_DISTRIBUTION_MODE_MULTIPLE_BLOCK_INTERLEAVE_MAPPING},
      {0, 3, LD::ATTR_VALUE_DATA_DISTRIBUTION_MODE_BLOCK_INTERLEAVE_MAPPING},
      {0, 4, LD::ATTR_VALUE_DATA_DISTRIBUTION_MODE_DUAL_PARITY_BLOCK_INTERLEAVE_MAPPING},
      {0, 5, LD::ATTR_VALUE_DATA_DISTRIBUTION_MODE_DUAL_PARITY_MULTI_BLOCK_INTERLEAVE_MAPPING},
      {0, 6, LD::ATTR_VALUE_DATA_DISTRIBUTION_MODE_MIXED_DRIVE_CAPACITY_MAPPING},
      {0, 7, LD::ATTR_VALUE_DATA_DISTRIBUTION_MODE_MULTIPLE_PARITY_GROUP_MAPPING},
      {0, 8, LD::ATTR_VALUE_DATA_DISTRIBUTION_MODE_UNKNOWN},
      {0, 9, LD::ATTR_VALUE_DATA_DISTRIBUTION_MODE_UNKNOWN},
      {0, 10, LD::ATTR_VALUE_DATA_DISTRIBUTION_MODE_DUAL_PARITY_GROUP_INTERLEAVE_MAPPING},
      {0, 11, LD::ATTR_VALUE_DATA_DISTRIBUTION_MODE_UNKNOWN},
      {0, 255, LD::ATTR_VALUE_DATA_DISTRIBUTION_MODE_UNKNOWN},
      {1, 0, LD::ATTR_VALUE_EXPAND_FAILURE_REASON_SUCCESS},
      {1, 1, LD::ATTR_VALUE_EXPAND_FAILURE_REASON_ANY},
      {1, 128, LD::ATTR_VALUE_EXPAND_FAILURE_REASON_ANY},
      {1, 129, LD::ATTR_VALUE_EXPAND_FAILURE_REASON_CACHE_BOARD_MISSING},
      {1, 130, LD::ATTR_VALUE_EXPAND_FAILURE_REASON_PROGRESS_DATA_INVALID},
      {1, 131, LD::ATTR_VALUE_EXPAND_FAILURE_REASON_FATAL_ERROR},
      {1, 132, LD::ATTR_VALUE_EXPAND_FAILURE_REASON_SET_CONFIG_ISSUED},
      {1, 133, LD::ATTR_VALUE_EXPAND_FAILURE_REASON_FATAL_CACHE_ERROR},
      {1, 134, LD::ATTR_VALUE_EXPAND_FAILURE_REASON_ANY},
      {2, 0, LD::ATTR_VALUE_TRANSFORMATION_CAPABILITY_STATUS_OK},
      {2, 1, LD::ATTR_VALUE_TRANSFORMATION_CAPABILITY_STATUS_DRIVE_NOT_CONFIGURED},
      {2, 2, LD::ATTR_VALUE_TRANSFORMATION_CAPABILITY_STATUS_DRIVE_FAILED},
      {2, 3, LD::ATTR_VALUE_TRANSFORMATION_CAPABILITY_STATUS_NO_RESERVED_SECTORS},
      {2, 9, LD::ATTR_VALUE_TRANSFORMATION_CAPABILITY_STATUS_OK},
  };
  for (const Case& c : cases) {
    std::string text;
    if (c.table == 0) text = LogicalDrive::GetDataDistributionModeText(c.code);
    if (c.table == 1) text = LogicalDrive::GetExpandFailureReasonText(c.code);
    if (c.table == 2) {
      text = LogicalDrive::GetTransformationCapabilityStatusText(c.code);
    }
    EXPECT_EQ(text, c.text) << c.table << "/" << int(c.code);
  }
}

std::tm Time(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

TEST(StampTest, FieldsArePackedIntoTheirBits) {
  struct Case {
    std::tm time;
    std::uint16_t value;
    std::uint32_t timeStamp;
    std::uint32_t dateStamp;
  } cases[] = {
      // 31 December, 23:59:58, value 65 (only its low six bits, 1, stay).
      {Time(2013, 12, 31, 23, 59, 58), 65,
       58u | 59u << 6 | 23u << 12 | 31u << 17 | 11u << 22 | 1u << 26,
       59u | 23u << 6 | 31u << 11 | 12u << 16 | 2013u << 20},
      {Time(2026, 1, 1, 0, 0, 0), 0, 1u << 17, 1u << 11 | 1u << 16 | 2026u << 20},
      {Time(2000, 6, 15, 12, 30, 7), 0x3F,
       7u | 30u << 6 | 12u << 12 | 15u << 17 | 5u << 22 | 0x3Fu << 26,
       30u | 12u << 6 | 15u << 11 | 6u << 16 | 2000u << 20},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LogicalDrive::MakeTimeStamp(c.time, c.value), c.timeStamp);
    EXPECT_EQ(LogicalDrive::MakeBackupDateStamp(c.time), c.dateStamp);
  }
}

TEST(StampTest, CurrentTimeStampsCarryTheCurrentDate) {
  std::uint32_t date = 0;
  LogicalDrive::MakeBackupDateStamp(date);
  const std::uint32_t stamp = LogicalDrive::MakeTimeStamp(std::uint16_t{5});
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  EXPECT_EQ(date >> 20, static_cast<std::uint32_t>(local.tm_year + 1900));
  EXPECT_EQ(stamp >> 26, 5u);
}

}  // namespace
