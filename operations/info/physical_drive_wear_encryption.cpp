/*
 * Turns fields of a drive's identify data into published attributes, in three independent groups:
 * wear, authentication and encryption. Each publisher reads its fields at fixed offsets, tests
 * them against the masks below and writes through the caller's attribute writer, with no state
 * kept between calls. The wear arithmetic sits in a function of plain numbers, which the wear
 * publisher calls after it has read the trip flag, the hours and the raw endurance word.
 */
#include "operations/info/physical_drive_wear_encryption.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "common/device_text.h"
#include "common/string_utils.h"
#include "core/attributes/storagemod_physical_drive_details.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_physical_drive_paths.h"
#include "operations/info/physical_drive_identify.h"

namespace Operations::PhysicalDriveWear {

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;

// The endurance word shares its 16 bits with the log-full flag. The low 15 bits hold the figure,
// so the most it can express is 32767, or 327.67 percent.
constexpr std::uint16_t kEnduranceMask = 0x7FFF;
constexpr std::uint16_t kLogFull = 0x8000;
constexpr std::uint32_t kMiscEncrypted = 0x02;
constexpr std::uint16_t kDataKeysVolatile = 0x0008;
constexpr std::uint16_t kDataKeysVolatileBackup = 0x0010;
constexpr double kWarningDays = 56;

// The name is held by reference, so the pointer a row binds to must live as long as the table.
struct FlagBit {
  std::uint8_t bit;
  const char* const& name;
};
// Bits without a row are ignored: flags of 0x15 publish the names for 0x04 and 0x10 and nothing
// for 0x01. A name added here belongs in the cleared list too, or a flag once set would outlast
// its bit.
const FlagBit kEncryptionBits[] = {
    {0x04, PD::ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_BAD_KEY},
    {0x10, PD::ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_KEY_SAVE_PENDING},
    {0x20, PD::ATTR_NAME_ENCRYPTION_UNABLE_TO_DECRYPT_KEK},
    {0x40, PD::ATTR_NAME_ENCRYPTION_KEK_NOT_FOUND},
    {0x80, PD::ATTR_NAME_ENCRYPTION_KEK_NOT_RETRIEVED_FROM_QVRN_CONNECTION_ISSUE},
};
const char* const kClearedEncryptionFlags[] = {
    PD::ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_NEEDS_KEY,
    PD::ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_KEY,
    PD::ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_BAD_KEY,
    PD::ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_HAS_NVRAM_KEY,
    PD::ATTR_NAME_ENCRYPTION_ENABLED_DRIVE_KEY_SAVE_PENDING,
    PD::ATTR_NAME_ENCRYPTION_UNABLE_TO_DECRYPT_KEK,
    PD::ATTR_NAME_ENCRYPTION_KEK_NOT_FOUND,
    PD::ATTR_NAME_ENCRYPTION_KEK_NOT_RETRIEVED_FROM_QVRN_CONNECTION_ISSUE,
};

void Flag(ControllerInfo::AttributeWriter& out, const char* name, bool value) {
  out.Publish(name, ControllerInfo::AttributeWriter::FlagValue(name, value));
}

}  // namespace

WearEstimate EstimateWear(std::uint16_t usedHundredths, std::uint16_t powerOnHours, bool tripped) {
  WearEstimate estimate;
  // The mask drops bit 15 before scaling: 0x84D2 becomes 0x04D2, which is 1234, or 12.34 percent.
  estimate.used = (usedHundredths & kEnduranceMask) / 100.0;
  // No wear or no hours would give a zero rate or a division by zero, and a tripped drive gets no
  // projection. The caller then sees an empty remainingDays, with used still filled in.
  if (tripped || estimate.used <= 0 || powerOnHours == 0) return estimate;
  const double u = std::min(estimate.used, 100.0);
  // Assumes wear goes on at its average rate so far: 25 percent in 6000 hours is 0.1 percent a
  // day, so the remaining 75 percent lasts 750 days.
  const double perDay = u / powerOnHours * 24;
  estimate.remainingDays = std::max(0.0, (100 - u) / perDay);
  // The steps are lower bounds: 94.99 gives no warning, 95 the 5-percent one, and 98 or more the
  // 2-percent one.
  estimate.utilizationWarning = u < 95   ? PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE
                                : u < 98 ? PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_5PERCENT
                                         : PD::ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_2PERCENT;
  return estimate;
}

void PublishSsdWear(ControllerInfo::AttributeWriter& out, const StructureBytes& identify) {
  const std::uint16_t extra = identify.U16(PhysicalDriveIdentify::kExtraDeviceFlags);
  const bool supported = (extra & PhysicalDriveIdentify::kExtraFlagWearSupported) != 0;
  // Published even when false, so an unsupported drive still gets an answer; the other wear
  // attributes are then not touched.
  Flag(out, PD::ATTR_NAME_EXINFO_SUPPORTED, supported);
  if (!supported) return;
  const std::uint16_t hours = identify.U16(kPowerOnHours);
  out.Publish(PD::ATTR_NAME_EXINFO_POWER_ON_HOURS, std::to_string(hours));
  const bool tripped = (extra & PhysicalDriveIdentify::kExtraFlagWearOutTripped) != 0;
  Flag(out, PD::ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT, tripped);
  const std::uint16_t raw = identify.U16(kPercentEnduranceUsed);
  const WearEstimate estimate = EstimateWear(raw, hours, tripped);
  char text[64];
  std::snprintf(text, sizeof text, "%f", estimate.used);
  out.Publish(PD::ATTR_NAME_EXINFO_SSD_UTILIZATION, text);
  // Tests that a projection exists, not that it is above zero: a drive at 100 percent has 0 days
  // left, which is published and raises the 56-day warning.
  if (estimate.remainingDays) {
    out.Publish(PD::ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT,
                std::to_string(static_cast<std::uint64_t>(*estimate.remainingDays)));
    // Compares the unrounded figure, while the published text drops the fraction: 56.9 days reads
    // as 56 but gives no warning.
    Flag(out, PD::ATTR_NAME_EXINFO_HAS_56DAY_WARNING, *estimate.remainingDays <= kWarningDays);
    out.Publish(PD::ATTR_NAME_EXINFO_HAS_UTILIZATION_WARNING, estimate.utilizationWarning);
  }
  // Taken from the raw word, since the estimate has masked this bit off, and published whether or
  // not there is a projection.
  Flag(out, PD::ATTR_NAME_EXINFO_LOG_FULL, (raw & kLogFull) != 0);
}

void PublishAuthentication(ControllerInfo::AttributeWriter& out, const StructureBytes& identify) {
  const std::uint8_t carrier = identify.U8(kCarrierAuthentication);
  if (carrier == 0) {
    // No authenticating carrier: neither is asked.
    out.Publish(PD::ATTR_NAME_CARRIER_AUTHENTICATION_STATUS, PD::ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_NOT_APPLICABLE_OK);
    out.Publish(PD::ATTR_NAME_DRIVE_AUTHENTICATION_STATUS, PD::ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_NOT_APPLICABLE_OK);
  } else {
    // Read only when the carrier byte is not 0. Just 0x80 counts as OK; 0 and 1 have failure
    // values of their own, and another value such as 2 gives the general failure.
    const std::uint8_t drive = identify.U8(kDriveAuthentication);
    out.Publish(PD::ATTR_NAME_DRIVE_AUTHENTICATION_STATUS,
                drive == 0      ? PD::ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_FAIL_RESULT0
                : drive == 1    ? PD::ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_FAIL_RESULT1
                : drive == 0x80 ? PD::ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_OK
                                : PD::ATTR_VALUE_DRIVE_AUTHENTICATION_STATUS_FAIL);
    out.Publish(PD::ATTR_NAME_CARRIER_AUTHENTICATION_STATUS,
                carrier == 1   ? PD::ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_OK
                : carrier == 2 ? PD::ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_NO_COMMUNICATION
                               : PD::ATTR_VALUE_CARRIER_AUTHENTICATION_STATUS_FAIL);
  }
  // Both versions are published even when the carrier byte is 0. The byte is promoted to an
  // integer, so 7 gives the text "7".
  out.Publish(PD::ATTR_NAME_CARRIER_APPLICATION_VERSION, std::to_string(identify.U8(kCarrierApplicationVersion)));
  out.Publish(PD::ATTR_NAME_CARRIER_BOOTLOADER_VERSION, std::to_string(identify.U8(kCarrierBootloaderVersion)));
}

void PublishEncryption(ControllerInfo::AttributeWriter& out, const StructureBytes& identify) {
  // The loop below only ever sets flags to true, so the earlier ones must go first or a condition
  // that has ended would still show.
  for (const char* name : kClearedEncryptionFlags) out.Remove(name);
  const std::uint8_t flags = identify.U8(kEncryptionFlags);
  const bool encrypted = (identify.U32(kMiscDriveFlags) & kMiscEncrypted) != 0;
  // The condition bits count only on an encrypted drive: flags of 0x40 with the encrypted bit
  // clear publish none of them.
  if (flags != 0 && encrypted) {
    for (const FlagBit& bit : kEncryptionBits) {
      if ((flags & bit.bit) != 0) Flag(out, bit.name, true);
    }
  }
  Flag(out, PD::ATTR_NAME_ENCRYPTION_ENCRYPTED_DRIVE, encrypted);
  if (encrypted) {
    out.Publish(PD::ATTR_NAME_ENCRYPTION_DRIVE_KEY_NAME,
                Common::PrintableText(
                    Common::Trim(identify.Text(kEncryptionKeyName, kEncryptionKeyNameWidth))));
  }
  // A separate 16-bit field from the flags byte above, reported for unencrypted drives too; 0x0018
  // sets both attributes.
  const std::uint16_t driveFlags = identify.U16(kDriveEncryptionFlags);
  Flag(out, PD::ATTR_NAME_ENCRYPTION_DATA_KEYS_VOLATILE, (driveFlags & kDataKeysVolatile) != 0);
  out.SetFlag(PD::ATTR_NAME_ENCRYPTION_DATA_KEYS_VOLATILE_BACKUP, (driveFlags & kDataKeysVolatileBackup) != 0);
}

}  // namespace Operations::PhysicalDriveWear
