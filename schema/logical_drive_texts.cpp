/*
 * Translates status and reason codes of a logical drive into attribute texts, and packs dates into
 * 32-bit stamps. The text methods share one path: MakeTable wraps a constant array with its length
 * and a fallback, and Lookup picks the entry, so an unlisted code still yields a text.
 * GetStatusText also consults a flag byte, and GetExpandFailureReasonText shifts its code first.
 * Each stamp has an overload that packs a given std::tm and one that feeds it the current local
 * time.
 */
#include "schema/logical_drive_texts.h"

#include <cstring>

#include "core/attributes/storagemod_logical_drive_values.h"

namespace Schema {

namespace {

namespace LD = Interface::StorageMod::LogicalDrive;

// A table of values indexed by code; codes past its end give the fallback.
// The entries point at the constants, so the table is fixed before any
// code runs.
struct CodeTable {
  // Holds addresses of the constants, not their texts; the text pointer is fetched when Lookup
  // runs. A null entry marks a gap in the codes.
  const char* const* const* entries;
  std::size_t count;
  // Must not be null: Lookup dereferences it without a test.
  const char* const* fallback;

  std::string Lookup(unsigned int code) const {
    // The bounds test has to come first, as codes arrive unchecked from the callers.
    if (code < count && entries[code] != nullptr) return *entries[code];
    return *fallback;
  }
};

// bUnitStatus 0 to 27; 28 and above are unknown.
const char* const* const kStatus[] = {
    &LD::ATTR_VALUE_STATUS_OK,
    &LD::ATTR_VALUE_STATUS_FAILED,
    &LD::ATTR_VALUE_STATUS_NOT_CONFIGURED,
    &LD::ATTR_VALUE_STATUS_INTERIM_RECOVERY,
    &LD::ATTR_VALUE_STATUS_READY_FOR_RECOVERY,
    &LD::ATTR_VALUE_STATUS_RECOVERING,
    &LD::ATTR_VALUE_STATUS_WRONG_DRIVE_REPLACED,
    &LD::ATTR_VALUE_STATUS_DRIVE_IMPROPERLY_CONNECTED,
    &LD::ATTR_VALUE_STATUS_HARDWARE_IS_OVERHEATING,
    &LD::ATTR_VALUE_STATUS_HARDWARE_HAS_OVERHEATED,
    &LD::ATTR_VALUE_STATUS_EXPANDING,
    &LD::ATTR_VALUE_STATUS_NOT_YET_AVAILABLE,
    &LD::ATTR_VALUE_STATUS_QUEUED_FOR_EXPANSION,
    &LD::ATTR_VALUE_STATUS_DISABLED_FROM_SCSI_ID_CONFLICT,
    &LD::ATTR_VALUE_STATUS_EJECTED,
    &LD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS,
    &LD::ATTR_VALUE_STATUS_UNKNOWN,
    &LD::ATTR_VALUE_STATUS_UNKNOWN,
    &LD::ATTR_VALUE_STATUS_RPI_IN_PROGRESS,
    &LD::ATTR_VALUE_STATUS_RPI_QUEUED,
    &LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_WITHOUT_KEY,
    &LD::ATTR_VALUE_STATUS_PLAINTEXT_VOLUME_REJECTED_IN_ENCRYPTING_MODE,
    &LD::ATTR_VALUE_STATUS_ENCRYPTION_MIGRATION,
    &LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEYING,
    &LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_ENCRYPTION_OFF,
    &LD::ATTR_VALUE_STATUS_VOLUME_ENCODE_REQUESTED,
    &LD::ATTR_VALUE_STATUS_ENCRYPTED_VOLUME_REKEY_REQUESTED,
    &LD::ATTR_VALUE_STATUS_UNSUPPORTED_ON_THIS_CONTROLLER,
};

// Modes 0 to 10; 8, 9 and above 10 are unknown.
const char* const* const kDistributionMode[] = {
    &LD::ATTR_VALUE_DATA_DISTRIBUTION_MODE_OS_MAPPING,
    &LD::ATTR_VALUE_DATA_DISTRIBUTION_MODE_DIRECT_MAPPING,
    &LD::ATTR_VALUE_DATA_DISTRIBUTION_MODE_MULTIPLE_BLOCK_INTERLEAVE_MAPPING,
    &LD::ATTR_VALUE_DATA_DISTRIBUTION_MODE_BLOCK_INTERLEAVE_MAPPING,
    &LD::ATTR_VALUE_DATA_DISTRIBUTION_MODE_DUAL_PARITY_BLOCK_INTERLEAVE_MAPPING,
    &LD::
        ATTR_VALUE_DATA_DISTRIBUTION_MODE_DUAL_PARITY_MULTI_BLOCK_INTERLEAVE_MAPPING,
    &LD::ATTR_VALUE_DATA_DISTRIBUTION_MODE_MIXED_DRIVE_CAPACITY_MAPPING,
    &LD::ATTR_VALUE_DATA_DISTRIBUTION_MODE_MULTIPLE_PARITY_GROUP_MAPPING,
    nullptr,
    nullptr,
    &LD::ATTR_VALUE_DATA_DISTRIBUTION_MODE_DUAL_PARITY_GROUP_INTERLEAVE_MAPPING,
};

// Transformation capability codes 0 to 3; every other code is OK.
const char* const* const kTransformationCapability[] = {
    &LD::ATTR_VALUE_TRANSFORMATION_CAPABILITY_STATUS_OK,
    &LD::ATTR_VALUE_TRANSFORMATION_CAPABILITY_STATUS_DRIVE_NOT_CONFIGURED,
    &LD::ATTR_VALUE_TRANSFORMATION_CAPABILITY_STATUS_DRIVE_FAILED,
    &LD::ATTR_VALUE_TRANSFORMATION_CAPABILITY_STATUS_NO_RESERVED_SECTORS,
};

// Expand failure codes 129 to 133 (0 is success); every other code is
// "any".
const char* const* const kExpandFailure[] = {
    &LD::ATTR_VALUE_EXPAND_FAILURE_REASON_CACHE_BOARD_MISSING,
    &LD::ATTR_VALUE_EXPAND_FAILURE_REASON_PROGRESS_DATA_INVALID,
    &LD::ATTR_VALUE_EXPAND_FAILURE_REASON_FATAL_ERROR,
    &LD::ATTR_VALUE_EXPAND_FAILURE_REASON_SET_CONFIG_ISSUED,
    &LD::ATTR_VALUE_EXPAND_FAILURE_REASON_FATAL_CACHE_ERROR,
};
// Code 129 is index 0 of kExpandFailure, so entries there must stay in code order without gaps.
constexpr unsigned int kFirstExpandFailureCode = 129;

// N is deduced from the array, so a table that grows carries its new length along.
template <std::size_t N>
constexpr CodeTable MakeTable(const char* const* const (&entries)[N],
                              const char* const* fallback) {
  return CodeTable{entries, N, fallback};
}

std::tm LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // Fills the caller's buffer, unlike localtime, whose shared result another thread could
  // overwrite.
  localtime_r(&now, &local);
  return local;
}

}  // namespace

std::string LogicalDriveTexts::GetStatusText(
    const _LOGICAL_DRIVE_STATUS& status) {
  // Stops the build if the flag byte would lie outside the structure, since the copy below goes by
  // a raw offset.
  static_assert(kUnitFlagsOffset < sizeof(_LOGICAL_DRIVE_STATUS));
  const std::string text =
      MakeTable(kStatus, &LD::ATTR_VALUE_STATUS_UNKNOWN)
          .Lookup(status.bUnitStatus);
  std::uint8_t flags = 0;
  std::memcpy(&flags,
              reinterpret_cast<const unsigned char*>(&status) +
                  kUnitFlagsOffset,
              sizeof flags);
  // The flag refines an OK status alone. bUnitStatus 0 with the flag set reads as erase in
  // progress, while 5 with the flag still reads as recovering.
  if (text == LD::ATTR_VALUE_STATUS_OK &&
      (flags & kUnitFlagEraseInProgress) != 0) {
    return LD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS;
  }
  return text;
}

std::string LogicalDriveTexts::GetDataDistributionModeText(
    const unsigned char& mode) {
  // Modes 8 and 9 meet null entries and 11 upwards lies past the end; both routes give the unknown
  // text.
  return MakeTable(kDistributionMode,
                   &LD::ATTR_VALUE_DATA_DISTRIBUTION_MODE_UNKNOWN)
      .Lookup(mode);
}

std::string LogicalDriveTexts::GetExpandFailureReasonText(
    const unsigned char& code) {
  if (code == 0) return LD::ATTR_VALUE_EXPAND_FAILURE_REASON_SUCCESS;
  // Keeps the unsigned subtraction below from wrapping for codes 1 to 128.
  if (code < kFirstExpandFailureCode) {
    return LD::ATTR_VALUE_EXPAND_FAILURE_REASON_ANY;
  }
  // 131 becomes index 2, the fatal error text; 134 becomes 5, past the five entries, and gives the
  // "any" text.
  return MakeTable(kExpandFailure, &LD::ATTR_VALUE_EXPAND_FAILURE_REASON_ANY)
      .Lookup(code - kFirstExpandFailureCode);
}

std::string LogicalDriveTexts::GetTransformationCapabilityStatusText(
    const unsigned char& code) {
  // The fallback equals the text of code 0, so a caller cannot tell an unlisted code from a real
  // OK.
  return MakeTable(kTransformationCapability,
                   &LD::ATTR_VALUE_TRANSFORMATION_CAPABILITY_STATUS_OK)
      .Lookup(code);
}

// From bit 0 upwards: second (6 bits), minute (6), hour (5), day (5), month (4), value (6). The
// year is not stored. 5 March, 10:30:15 with value 1 gives 15 + 1920 + 40960 + 655360 + 8388608 +
// 67108864 = 76195727.
std::uint32_t LogicalDriveTexts::MakeTimeStamp(const std::tm& now,
                                               const std::uint16_t& value) {
  std::uint32_t stamp = 0;
  stamp += static_cast<std::uint32_t>(now.tm_sec) & 0x3F;
  stamp += (static_cast<std::uint32_t>(now.tm_min) & 0x3F) << 6;
  // The hour has no mask; it relies on tm_hour being 0 to 23, as a larger one would carry into the
  // day bits.
  stamp += static_cast<std::uint32_t>(now.tm_hour) << 12;
  stamp += (static_cast<std::uint32_t>(now.tm_mday) & 0x1F) << 17;
  // Months count from 0 here, so March is stored as 2; MakeBackupDateStamp stores it as 3.
  stamp += (static_cast<std::uint32_t>(now.tm_mon) & 0x0F) << 22;
  // Six bits remain above bit 26, so the upper bits of value are shifted out: 65 is stored as 1.
  stamp += static_cast<std::uint32_t>(value) << 26;
  return stamp;
}

std::uint32_t LogicalDriveTexts::MakeTimeStamp(const std::uint16_t& value) {
  return MakeTimeStamp(LocalNow(), value);
}

// From bit 0 upwards: minute (6 bits), hour (5), day (5), month (4), year (12). With the year on
// top, a later date and time gives a larger number. 5 March 2024, 10:30 gives 30 + 640 + 10240 +
// 196608 + 2122317824 = 2122525342.
std::uint32_t LogicalDriveTexts::MakeBackupDateStamp(const std::tm& now) {
  std::uint32_t stamp = 0;
  stamp += static_cast<std::uint32_t>(now.tm_min) & 0x3F;
  stamp += (static_cast<std::uint32_t>(now.tm_hour) & 0x1F) << 6;
  stamp += (static_cast<std::uint32_t>(now.tm_mday) & 0x1F) << 11;
  stamp += (static_cast<std::uint32_t>(now.tm_mon + 1) & 0x0F) << 16;
  // tm_year counts from 1900; the full year is stored, and 12 bits hold it up to 4095.
  stamp += static_cast<std::uint32_t>(now.tm_year + 1900) << 20;
  return stamp;
}

// stamp is output alone; its earlier value is not read.
void LogicalDriveTexts::MakeBackupDateStamp(std::uint32_t& stamp) {
  stamp = MakeBackupDateStamp(LocalNow());
}

}  // namespace Schema
