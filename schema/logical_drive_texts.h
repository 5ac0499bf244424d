// LogicalDriveTexts: the rules that turn a logical drive's controller codes
// into attribute values, and the time stamps that configuration records
// carry. Schema::LogicalDrive offers them as its own static operations
// (Schema::LogicalDrive::GetStatusText and so on); the code-to-value tables
// are in logical_drive_texts.cpp.
//
// Every code outside a table gives the table's fallback value, so a newer
// controller's code never yields an empty or foreign text.

#ifndef QMVLK_SCHEMA_LOGICAL_DRIVE_TEXTS_H_
#define QMVLK_SCHEMA_LOGICAL_DRIVE_TEXTS_H_

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

#include "command/structures/logical_drive_status.h"

namespace Schema {

class LogicalDriveTexts {
 public:
  // Byte of the status record whose bit 7 marks an erase in progress.
  static constexpr std::size_t kUnitFlagsOffset = 538;
  static constexpr std::uint8_t kUnitFlagEraseInProgress = 0x80;

  // An ATTR_VALUE_STATUS_ value from bUnitStatus; an OK drive whose erase
  // flag is set reads ATTR_VALUE_STATUS_ERASE_IN_PROGRESS.
  static std::string GetStatusText(const _LOGICAL_DRIVE_STATUS& status);
  // An ATTR_VALUE_DATA_DISTRIBUTION_MODE_ value.
  static std::string GetDataDistributionModeText(const unsigned char& mode);
  // An ATTR_VALUE_EXPAND_FAILURE_REASON_ value.
  static std::string GetExpandFailureReasonText(const unsigned char& code);
  // An ATTR_VALUE_TRANSFORMATION_CAPABILITY_STATUS_ value.
  static std::string GetTransformationCapabilityStatusText(
      const unsigned char& code);

  // The current local time packed with value into a 32-bit stamp (the
  // signature of a new volume): seconds in bits 0-5, minutes 6-11, hours
  // 12-16, day of the month 17-21, month (0 for January) 22-25 and the low
  // six bits of value in 26-31.
  static std::uint32_t MakeTimeStamp(const std::uint16_t& value);
  // The current local date and time: minutes in bits 0-5, hours 6-10, day
  // of the month 11-15, month (1 for January) 16-19, full year 20-31.
  // The device class names it `Schema::LogicalDrive::MakeDateStamp`.
  static void MakeBackupDateStamp(std::uint32_t& stamp);

  // The same packings for a given broken-down local time.
  static std::uint32_t MakeTimeStamp(const std::tm& now,
                                     const std::uint16_t& value);
  static std::uint32_t MakeBackupDateStamp(const std::tm& now);
};

}  // namespace Schema

#endif  // QMVLK_SCHEMA_LOGICAL_DRIVE_TEXTS_H_
