/*
 * Reads identify fields at fixed offsets and turns them into values ready to publish; it writes no
 * attributes itself and keeps no state. DecideStatus runs its tests in a fixed order, and the
 * first match settles the status, so moving a test changes which condition wins. Speed and
 * temperatures come back as an empty optional when the raw value is no usable reading.
 * DecideFirmwareRule compares trimmed fields in place and copies text only for its result.
 */
#include "operations/info/physical_drive_identify.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "common/device_text.h"
#include "common/string_utils.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_physical_drive_status.h"
#include "schema/array_controller.h"

namespace Operations::PhysicalDriveIdentify {

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;

constexpr std::uint32_t kAllOnes32 = 0xFFFFFFFFu;
constexpr std::uint8_t kDeviceFlagsUsable = 0x03;
constexpr std::uint8_t kDeviceTypeSas = 2;

// A drive being erased counts as usable even with both low device flags clear; otherwise
// DecideStatus would call it failed before reaching its erase test.
bool IsUsable(const StructureBytes& identify) {
  return (identify.U8(kDeviceFlags) & kDeviceFlagsUsable) != 0 ||
         (identify.U16(kExtraDeviceFlags) & kExtraFlagErasing) != 0;
}

// Both the failure-prediction bits 0 and 2 of the more device flags, and
// one of bits 1 and 3.
bool PredictsFailure(std::uint8_t moreFlags) {
  // 0x05 alone is not enough, while 0x07 and 0x0D are; 0x0E fails because bit 0 is missing.
  return (moreFlags & 0x05) == 0x05 && (moreFlags & 0x0A) != 0;
}

// The field's text as Common::Trim leaves it, read in place: bytes past
// the structure read as NULs, which the trim drops with the rest.
std::string_view TrimmedField(const StructureBytes& identify, std::size_t offset, std::size_t width) {
  // The view points into the identify buffer and must not outlive it.
  std::size_t available = 0;
  const unsigned char* bytes = identify.Span(offset, width, available);
  if (bytes == nullptr) return std::string_view();
  std::string_view text(reinterpret_cast<const char*>(bytes), available);
  while (!text.empty() && Common::IsTrimmable(text.back())) text.remove_suffix(1);
  while (!text.empty() && Common::IsTrimmable(text.front())) text.remove_prefix(1);
  return text;
}

}  // namespace

// The run of spaces is part of the text: trimming touches only the ends of the model field, so the
// inner gap must match exactly.
const char* const kFirmwareRuleModel = "ATA     CVX1TB7200S";

std::uint64_t BlockCount(const StructureBytes& identify, bool largeDrives) {
  const std::uint32_t blocks = identify.U32(kTotalBlocks);
  // All ones means "see the 64-bit field" only for large-drive controllers. There, a low half of 0
  // and a high half of 1 give 4294967296 blocks; otherwise 0xFFFFFFFF is taken as the count
  // itself.
  if (!largeDrives || blocks != kAllOnes32) return blocks;
  return static_cast<std::uint64_t>(identify.U32(kBigTotalBlockCount)) |
         (static_cast<std::uint64_t>(identify.U32(kBigTotalBlockCount + 4)) << 32);
}

const char* FailedStatus(const StructureBytes& identify) {
  return identify.U8(kLastFailureReason) == kFailureReasonSmartError ? PD::ATTR_VALUE_STATUS_FAILED_DUE_TO_PSA
                                                                     : PD::ATTR_VALUE_STATUS_FAILED;
}

StatusDecision DecideStatus(const StructureBytes& identify, const StatusInputs& inputs) {
  StatusDecision decision;
  const std::uint16_t extra = identify.U16(kExtraDeviceFlags);
  if (!IsUsable(identify)) {
    decision.status = FailedStatus(identify);
    return decision;
  }
  // The tripped bit counts only when the drive also reports wear support.
  if ((extra & kExtraFlagWearOutTripped) != 0 && (extra & kExtraFlagWearSupported) != 0) {
    decision.status = PD::ATTR_VALUE_STATUS_PREDICTIVE_FAILURE;
    return decision;
  }
  const std::uint8_t zrm = identify.U8(kZrmSupport);
  if (zrm != 0) {
    decision.status = PD::ATTR_VALUE_STATUS_NOT_SUPPORTED;
    decision.zrmSupport = Schema::ArrayController::GetExternalDriveSupportText(zrm);
    return decision;
  }
  if (inputs.transientDataDrive) {
    decision.status = PD::ATTR_VALUE_STATUS_TRANSIENT_DATA_DRIVE;
    return decision;
  }
  // The erase bit is passed over while a sanitize runs, so that the next test can leave the status
  // null and the published sanitize report in place.
  if ((extra & kExtraFlagErasing) != 0 && !inputs.sanitizeRunning) {
    decision.status = PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS;
    decision.erasing = true;
    return decision;
  }
  if (inputs.sanitizeRunning) return decision;
  if (PredictsFailure(identify.U8(kMoreDeviceFlags))) {
    decision.status = PD::ATTR_VALUE_STATUS_PREDICTIVE_FAILURE;
    return decision;
  }
  decision.status =
      BlockCount(identify, inputs.largeDrives) != 0 ? PD::ATTR_VALUE_STATUS_OK : PD::ATTR_VALUE_STATUS_SIZE_NOT_VALID;
  return decision;
}

std::optional<std::uint32_t> RotationalSpeed(const StructureBytes& identify) {
  const std::uint32_t rpm = identify.U32(kRpm);
  // The device type is tested as well as the speed, so a kind above 2 gives no speed even with a
  // plausible rpm. Rounding is half up: 7249 gives 7200 and 7250 gives 7300.
  if (rpm <= 1 || identify.U8(kDeviceType) > kDeviceTypeSas) return std::nullopt;
  return static_cast<std::uint32_t>((static_cast<std::uint64_t>(rpm) + 50) / 100 * 100);
}

std::uint32_t NativeBlockSize(const StructureBytes& identify) {
  // The remainder keeps the shift count below 32, since a wider shift of a 32-bit value is
  // undefined. 512 with a count of 3 gives 4096.
  return static_cast<std::uint32_t>(identify.U16(kLogicalBlockSize)) << (identify.U8(kLogicalBlocksPerPhysical) % 32);
}

std::optional<std::uint8_t> CurrentTemperature(const StructureBytes& identify) {
  const std::uint8_t value = identify.U8(kCurrentTemperature);
  if (value == 0 || value == 255) return std::nullopt;
  return value;
}

std::optional<std::uint8_t> TemperatureThreshold(const StructureBytes& identify) {
  const std::uint8_t value = identify.U8(kTemperatureThreshold);
  if (value == 0) return std::nullopt;
  return value;
}

std::optional<std::uint8_t> MaximumTemperature(const StructureBytes& identify) {
  const std::uint8_t value = identify.U8(kMaximumTemperature);
  if (value == 0) return std::nullopt;
  return value;
}

FirmwareRule DecideFirmwareRule(const StructureBytes& identify) {
  const std::string_view firmware = TrimmedField(identify, kFirmwareRevision, kFirmwareRevisionWidth);
  std::string_view minimum = TrimmedField(identify, kMinimumGoodFirmware, kFirmwareRevisionWidth);
  // The built-in minimum applies only when the drive names none, so a minimum from the drive takes
  // precedence.
  if (minimum.empty() && (firmware == "QMG1" || firmware == "QMG2" || firmware == "QMG3") &&
      TrimmedField(identify, kDriveModel, kDriveModelWidth) == kFirmwareRuleModel) {
    minimum = "QMG6";
  }
  FirmwareRule rule;
  // The order is by character, not by number: "QMG2" sorts before "QMG6", and so would "QMG10". An
  // empty firmware text sorts before any minimum and asks for an update.
  if (!minimum.empty()) rule.requiresUpdate = firmware < minimum;
  rule.minimum = Common::PrintableText(std::string(minimum));
  return rule;
}

std::string DeviceText(const StructureBytes& identify, std::size_t offset, std::size_t width) {
  return Common::PrintableText(identify.Text(offset, width));
}

std::string PortText(const StructureBytes& identify, bool longConnectorNames) {
  std::string port;
  if (longConnectorNames) port = Common::Trim(identify.Text(kLongConnectorName, kLongConnectorNameWidth));
  // Tested after trimming, so a long name of blanks also falls back to the short port.
  if (port.empty()) port = identify.Text(kPhysicalPort, kPhysicalPortWidth);
  return Common::PrintableText(port);
}

}  // namespace Operations::PhysicalDriveIdentify
