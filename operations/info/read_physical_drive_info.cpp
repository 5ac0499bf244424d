#include "operations/info/read_physical_drive_info.h"

#include <cstdint>
#include <string>

#include "common/bytes.h"
#include "common/device_text.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller_features.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_details.h"
#include "core/attributes/storagemod_physical_drive_erase.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_physical_drive_status.h"
#include "core/attributes/nimbmod_read_failure.h"
#include "core/global_capability_mask.h"
#include "core/read_failures.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/ris_reader.h"
#include "operations/framework/sanitize.h"
#include "operations/info/controller_info_groups.h"
#include "operations/info/location_hint.h"
#include "operations/info/nominal_capacity.h"
#include "operations/info/physical_drive_connectors.h"
#include "operations/info/physical_drive_mnp_statistics.h"
#include "operations/info/physical_drive_wear_encryption.h"
#include "operations/info/physical_drive_identify.h"

namespace Operations {

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;
namespace AC = Interface::StorageMod::ArrayController;
namespace Id = PhysicalDriveIdentify;
using ControllerInfo::AttributeWriter;
typedef Common::shared_ptr<Core::Device> Handle;

constexpr std::uint8_t kDeviceTypeSata = 1;
constexpr std::uint8_t kNcqCapable = 0x40;
constexpr std::uint8_t kNcqEnabled = 0x80;

// What a run may not set again: cleared first, so that no progress,
// temperature or boot mark of an earlier run stays as current.
const char* const kClearedEachRun[] = {
    PD::ATTR_NAME_ERASE_STATUS,
    PD::ATTR_NAME_ERASE_PATTERN,
    PD::ATTR_NAME_ERASE_PERCENT_COMPLETE,
    PD::ATTR_NAME_SANITIZE_ESTIMATED_TIME,
    PD::ATTR_NAME_SANITIZE_CRYPTO_SCRAMBLE_ESTIMATED_TIME,
    AC::ATTR_NAME_ZRM_SUPPORT,
    PD::ATTR_NAME_CURRENT_TEMPERATURE,
    PD::ATTR_NAME_TEMPERATURE_THRESHOLD,
    PD::ATTR_NAME_MAXIMUM_TEMPERATURE,
    PD::ATTR_NAME_BOOT_TARGET,
};

// The controller attribute holds its own _TRUE value.
bool ControllerFlag(const Handle& controller, const char* name) {
  return controller.get() != nullptr && AttributeWriter::HoldsFlag(*controller, name, true);
}

std::string Number(std::uint64_t value) { return std::to_string(value); }

void PublishInterface(AttributeWriter& out, const Common::copy_ptr<PHYSICAL_DRIVE_STATUS>& identify) {
  out.Publish(PD::ATTR_NAME_INTERFACE, Schema::PhysicalDrive::AdjustInterfaceText(identify));
  out.Publish(PD::ATTR_NAME_SHINGLED_MAGNETIC_RECORDING_SUPPORT, Schema::PhysicalDrive::GetShingledRecordingText());
}

void PublishPlace(AttributeWriter& out, const StructureBytes& identify, const Handle& owningController) {
  const bool longNames = owningController.get() != nullptr &&
                         owningController->IsTrue(AC::ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED);
  const std::string port = Id::PortText(identify, longNames);
  out.Publish(PD::ATTR_NAME_PORT, port == "??" ? std::string(PD::ATTR_VALUE_PORT_UNKNOWN) : port);
  const std::uint8_t box = identify.U8(Id::kPhysicalBox);
  const std::uint8_t bay = identify.U8(Id::kPhysicalBay);
  out.Publish(PD::ATTR_NAME_BOX, box == Id::kUnknownPlace ? std::string(PD::ATTR_VALUE_BOX_UNKNOWN) : Number(box));
  out.Publish(PD::ATTR_NAME_BAY, bay == Id::kUnknownPlace ? std::string(PD::ATTR_VALUE_BAY_UNKNOWN) : Number(bay));
}

// A drive the controller lists but whose identify failed, and that no
// earlier read placed: the bus and target under which the controller's
// physical device list reports drive number (buses count from 1, drive
// number = (bus - 1) * 256 + target), so that it is still named.
void PublishListedPlace(AttributeWriter& out, std::uint16_t number) {
  const Core::Device& drive = out.Device();
  if (drive.HasAttribute(PD::ATTR_NAME_BOX) && drive.HasAttribute(PD::ATTR_NAME_BAY)) return;
  out.Publish(PD::ATTR_NAME_SCSI_BUS, Number(number / 256 + 1));
  out.Publish(PD::ATTR_NAME_SCSI_ID, Number(number % 256));
}

// Publishes the four values of a progress report (empty texts are left
// out).
void PublishEraseProgress(AttributeWriter& out, const SanitizeDecoders::EraseProgress& progress) {
  out.Publish(PD::ATTR_NAME_STATUS, progress.status);
  out.Publish(PD::ATTR_NAME_ERASE_STATUS, progress.eraseStatus);
  out.Publish(PD::ATTR_NAME_ERASE_PATTERN, progress.pattern);
  out.Publish(PD::ATTR_NAME_ERASE_PERCENT_COMPLETE, Core::AttributeValue::Of<unsigned short>(progress.percent));
}

// The methods the drive can be sanitized by, as the sanitize engine found
// them when it was built.
void PublishSanitizeCapability(AttributeWriter& out, const Sanitize& sanitize, const StructureBytes& identify) {
  if (!sanitize.SanitizeSupported()) {
    out.SetFlag(PD::ATTR_NAME_SANITIZE_ERASE_SUPPORTED, false);
    return;
  }
  std::string model = identify.WholeText(Id::kDriveModel, Id::kDriveModelWidth);
  out.SetFlag(PD::ATTR_NAME_SANITIZE_WHITELISTED_DRIVE, sanitize.IsWhiteListed(model));
  out.SetFlag(PD::ATTR_NAME_SANITIZE_ERASE_SUPPORTED, true);
  out.SetFlag(PD::ATTR_NAME_SANITIZE_METHOD_CRYPTO_SCRAMBLE_SUPPORTED, sanitize.CryptoScrambleSupported());
  out.SetFlag(PD::ATTR_NAME_SANITIZE_METHOD_BLOCK_ERASE_SUPPORTED, sanitize.BlockEraseSupported());
  out.SetFlag(PD::ATTR_NAME_SANITIZE_METHOD_OVERWRITE_SUPPORTED, sanitize.OverwriteSupported());
  out.SetFlag(PD::ATTR_NAME_SANITIZE_UNRESTRICTED_SUPPORTED, sanitize.UnrestrictedSupported());
  if (sanitize.EstimatedTime() != 0) {
    out.Publish(PD::ATTR_NAME_SANITIZE_ESTIMATED_TIME, Core::AttributeValue::Of<unsigned short>(sanitize.EstimatedTime()));
  }
  const std::uint16_t crypto = sanitize.CryptoScrambleEstimatedTime();
  if (crypto != 0 && crypto != 0xFFFF) {
    out.Publish(PD::ATTR_NAME_SANITIZE_CRYPTO_SCRAMBLE_ESTIMATED_TIME, Core::AttributeValue::Of<unsigned short>(crypto));
  }
}

void PublishStatus(AttributeWriter& out, Sanitize& sanitize, const StructureBytes& identify, bool largeDrives,
                   Schema::PhysicalDrive& drive, const Handle& controller) {
  out.Remove(PD::ATTR_NAME_SANITIZE_ERASE_RUNNING);
  Id::StatusInputs inputs;
  inputs.largeDrives = largeDrives;
  inputs.transientDataDrive =
      out.Device().HasAttributeAndIs(PD::ATTR_NAME_TRANSIENT_DATA_DRIVE, PD::ATTR_VALUE_TRANSIENT_DATA_DRIVE_TRUE);
  // A sanitize the tool runs on the drive reports its own progress; the
  // report is asked for only while host-driven sanitize is allowed. The
  // engine asks only SAS and SATA drives, the kinds it can sanitize.
  if (!sanitize.ControllerErases() && sanitize.SanitizeAllowed()) {
    SanitizeDecoders::EraseProgress progress;
    sanitize.GetEraseProgress(progress);
    if (progress.status == PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS) {
      out.Publish(PD::ATTR_NAME_SANITIZE_ERASE_RUNNING, PD::ATTR_VALUE_SANITIZE_ERASE_RUNNING_TRUE);
      PublishEraseProgress(out, progress);
      inputs.sanitizeRunning = true;
    }
  }
  const Id::StatusDecision decision = Id::DecideStatus(identify, inputs);
  if (decision.erasing) {
    // The controller erases the drive: its status is the erase's own, read
    // through an engine of its own, whose construction probes the drive again.
    Sanitize controllerErase(drive, controller);
    SanitizeDecoders::EraseProgress progress;
    // An unanswered query still gives its report: the erase in progress
    // at 0%, with no erase status or pattern, so that the drive's status
    // is always decided. The failed read is marked, and told after the
    // listing.
    if (!controllerErase.GetControllerEraseProgress(progress)) {
      Core::MarkReadFailure(out.Device(), Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_ERASE_PROGRESS,
                            "The erase progress (SENSE DRIVE ERASE PROGRESS)");
      progress = SanitizeDecoders::EraseProgress();
      progress.status = PD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS;
    } else {
      Core::ClearReadFailure(out.Device(), Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_ERASE_PROGRESS);
    }
    PublishEraseProgress(out, progress);
    return;
  }
  if (decision.status != nullptr) out.Publish(PD::ATTR_NAME_STATUS, decision.status);
  out.Publish(AC::ATTR_NAME_ZRM_SUPPORT, decision.zrmSupport);
}

void PublishIdentity(AttributeWriter& out, const StructureBytes& identify, bool largeDrives, const Handle& owningController) {
  Core::Device& drive = out.Device();
  const std::uint64_t totalBlocks = Id::BlockCount(identify, largeDrives);
  const std::uint16_t blockSize = identify.U16(Id::kLogicalBlockSize);
  out.Publish(PD::ATTR_NAME_TOTAL_BLOCKS, Number(totalBlocks));
  out.Publish(PD::ATTR_NAME_RIS_BLOCKS, Number(identify.U32(Id::kReservedBlocks)));
  out.Publish(PD::ATTR_NAME_BLOCK_SIZE, Number(blockSize));
  // From the two numbers just written, as the drive's attributes read.
  out.Publish(PD::ATTR_NAME_MARKETING_BLOCKS, GetNominalBlockCount(totalBlocks, blockSize));
  out.Publish(PD::ATTR_NAME_LOCATION_HINT, GetLocationHint(owningController, drive));
  out.Publish(PD::ATTR_NAME_NATIVE_BLOCK_SIZE, Number(Id::NativeBlockSize(identify)));
  out.Publish(PD::ATTR_NAME_DRIVE_MODEL, Id::DeviceText(identify, Id::kDriveModel, Id::kDriveModelWidth));
  out.Publish(PD::ATTR_NAME_SERIAL_NUMBER, Id::DeviceText(identify, Id::kSerialNumber, Id::kSerialNumberWidth));
  const Id::FirmwareRule rule = Id::DecideFirmwareRule(identify);
  out.Publish(PD::ATTR_NAME_MIN_GOOD_FIRMWARE_REVISION, rule.minimum);
  out.Publish(PD::ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE, AttributeWriter::FlagValue(PD::ATTR_NAME_DRIVE_REQUIRES_FW_UPDATE,
                                                                                   rule.requiresUpdate));
  std::size_t available = 0;
  const unsigned char* wwid = identify.Span(Id::kWorldWideId, Id::kWorldWideIdUsed, available);
  out.Publish(PD::ATTR_NAME_WWID, Common::JoinBytes(wwid, available, ""));
  out.Publish(PD::ATTR_NAME_FIRMWARE_REVISION,
              Id::DeviceText(identify, Id::kFirmwareRevision, Id::kFirmwareRevisionWidth));
  out.Publish(PD::ATTR_NAME_STAMPED,
              identify.U8(Id::kStamped) != 0 ? PD::ATTR_VALUE_STAMPED_YES : PD::ATTR_VALUE_STAMPED_NO);
  out.Publish(PD::ATTR_NAME_LAST_FAILURE_REASON,
              Schema::PhysicalDrive::GetLastFailureReasonText(identify.U8(Id::kLastFailureReason)));
  out.Publish(PD::ATTR_NAME_PHY_COUNT, Number(identify.U16(Id::kPhyCount)));
  const std::uint32_t rpm = identify.U32(Id::kRpm);
  const std::uint8_t deviceType = identify.U8(Id::kDeviceType);
  const bool otherKind = rpm > 1 && deviceType > 2;
  if (!otherKind) {
    if (const std::optional<std::uint32_t> speed = Id::RotationalSpeed(identify)) {
      out.Publish(PD::ATTR_NAME_ROTATIONAL_SPEED, Number(*speed));
    }
    if (deviceType == kDeviceTypeSata) {
      const std::uint8_t flags = identify.U8(Id::kEvenMoreDeviceFlags);
      const bool capable = (flags & kNcqCapable) != 0;
      out.SetFlag(PD::ATTR_NAME_NCQ_CAPABLE, capable);
      if (capable) out.SetFlag(PD::ATTR_NAME_NCQ_ENABLED, (flags & kNcqEnabled) != 0);
    }
  }
  PhysicalDriveConnectors::PublishMultiDomainStatus(out, identify);
  out.SetFlag(PD::ATTR_NAME_UNSUPPORTED_CONFIG_MEMBER,
              (identify.U16(Id::kExtraDeviceFlags) & Id::kExtraFlagUnsupportedConfigMember) != 0);
}

void PublishTemperatures(AttributeWriter& out, const StructureBytes& identify, const Handle& controller) {
  if (const auto value = Id::CurrentTemperature(identify)) {
    out.Set(PD::ATTR_NAME_CURRENT_TEMPERATURE, Core::AttributeValue::Of<unsigned char>(*value));
  }
  if (const auto value = Id::TemperatureThreshold(identify)) {
    out.Set(PD::ATTR_NAME_TEMPERATURE_THRESHOLD, Core::AttributeValue::Of<unsigned char>(*value));
  }
  if (const auto value = Id::MaximumTemperature(identify)) {
    out.Set(PD::ATTR_NAME_MAXIMUM_TEMPERATURE, Core::AttributeValue::Of<unsigned char>(*value));
  }
  if (ControllerFlag(controller, AC::ATTR_NAME_RAPID_PARITY_INITIALIZATION_SUPPORTED)) {
    out.Publish(PD::ATTR_NAME_RPI_CAPABLE,
                AttributeWriter::FlagValue(PD::ATTR_NAME_RPI_CAPABLE,
                                           (identify.U16(Id::kExtraDeviceFlags) & Id::kExtraFlagRapidParityInit) != 0));
  }
}

// Which controller created the drive's configuration, from the drive's
// reserved information sector. An invalid sector marks only that: what an
// earlier valid read published stays.
void PublishConfigurationOrigin(AttributeWriter& out, Schema::PhysicalDrive& drive) {
  const RISReader ris(&drive);
  if (!ris.IsValid()) {
    out.Set(PD::ATTR_NAME_RIS_VALID, PD::ATTR_VALUE_RIS_VALID_FALSE);
    return;
  }
  out.Set(PD::ATTR_NAME_CREATING_CONTROLLER_SERIAL_NUMBER, Common::PrintableText(ris.GetCreatingControllerSerialNumber()));
  out.Set(PD::ATTR_NAME_CREATING_CONTROLLER_DRIVE_BOX,
          Core::AttributeValue::Of<unsigned char>(ris.GetCreatingControllerDriveBox()));
  out.Set(PD::ATTR_NAME_CREATING_CONTROLLER_DRIVE_BAY,
          Core::AttributeValue::Of<unsigned char>(ris.GetCreatingControllerDriveBay()));
  out.Set(PD::ATTR_NAME_CREATING_CONTROLLER_DRIVE_INDEX,
          Core::AttributeValue::Of<unsigned char>(ris.GetCreatingControllerDriveIndex()));
  out.Set(PD::ATTR_NAME_RIS_VALID, PD::ATTR_VALUE_RIS_VALID_TRUE);
}

void PublishBootTarget(AttributeWriter& out, const Handle& controller) {
  Core::Device& drive = out.Device();
  if (controller.get() == nullptr || !controller->HasAttribute(AC::ATTR_NAME_BOOT_VOLUME_PRIMARY) ||
      !drive.HasAttribute(PD::ATTR_NAME_DRIVE_UNIQUE_ID)) {
    return;
  }
  const std::string id = drive.GetValueFor(PD::ATTR_NAME_DRIVE_UNIQUE_ID);
  if (id == controller->GetValueFor(AC::ATTR_NAME_BOOT_VOLUME_PRIMARY) ||
      id == controller->GetValueFor(AC::ATTR_NAME_BOOT_VOLUME_SECONDARY)) {
    out.Publish(PD::ATTR_NAME_BOOT_TARGET, PD::ATTR_VALUE_BOOT_TARGET_TRUE);
  }
}

}  // namespace

std::string ReadPhysicalDriveInfo::nameImpl() const { return PD::OPERATION_READ_PHYSICAL_DRIVE_INFO; }

Core::OperationReturn ReadPhysicalDriveInfo::visit(Schema::PhysicalDrive& drive) {
  AttributeWriter out(drive);
  for (const char* name : kClearedEachRun) out.Remove(name);

  const Handle owningController = FindParentController(drive.GetParent());
  const Handle controller = FindParentArrayController(drive.GetParent());
  const bool largeDrives =
      controller.get() != nullptr && controller->HasAttributeAndIs(AC::ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED,
                                                                   AC::ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_TRUE);

  Common::copy_ptr<PHYSICAL_DRIVE_STATUS> buffer;
  const bool identified = Schema::PhysicalDrive::ReadIdentify(drive, drive.GetDriveNumber(), buffer);
  const StructureBytes identify(buffer);

  if (identified) {
    PublishInterface(out, buffer);
    const Core::AttributeValue* interface = drive.FindValue(PD::ATTR_NAME_INTERFACE);
    if (ControllerFlag(controller, AC::ATTR_NAME_DRIVE_AND_CARRIER_AUTHENTICATION_SUPPORT)) {
      PhysicalDriveWear::PublishAuthentication(out, identify);
    }
    if (ControllerFlag(controller, AC::ATTR_NAME_GASGAUGE_SUPPORTED) &&
        interface != nullptr &&
        (interface->TextIs(PD::ATTR_VALUE_INTERFACE_SATA_SSD) || interface->TextIs(PD::ATTR_VALUE_INTERFACE_SAS_SSD))) {
      PhysicalDriveWear::PublishSsdWear(out, identify);
    }
    if (ControllerFlag(controller, AC::ATTR_NAME_ENCRYPTION_ENABLED)) PhysicalDriveWear::PublishEncryption(out, identify);
    const bool masked = PhysicalDriveConnectors::PublishWriteBufferModes(out, identify);
    PhysicalDriveConnectors::PublishExposure(out, identify, drive, controller, masked);
    // Its probes run here, and the status step reads the drive's own erase
    // progress through it.
    Sanitize sanitize(drive, controller);
    PublishSanitizeCapability(out, sanitize, identify);
    PublishPlace(out, identify, owningController);
    PhysicalDriveConnectors::PublishPaths(out, identify, owningController);
    PublishMNPStatistics(drive, identify);
    PublishStatus(out, sanitize, identify, largeDrives, drive, controller);
    PublishIdentity(out, identify, largeDrives, owningController);
    PublishTemperatures(out, identify, controller);
    // Off unless a command asks for the drives' origin: it costs a read of
    // every drive's reserved sector.
    if (Interface::StorageMod::GlobalCapabilityMaskClass::m_PDriveControllerInfo) {
      PublishConfigurationOrigin(out, drive);
    }
    Core::ClearReadFailure(drive, Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_IDENTIFY);
  } else {
    // Only the failure is known: the drive keeps what its last good read
    // published rather than values derived from an unfilled block. Read
    // from the zero-filled block, an IDENTIFY PHYSICAL DRIVE refused once
    // would turn a SAS drive at 1I:1:2 into a parallel SCSI drive at box 0
    // bay 0 (the failed read shown as its state, its true place lost, and
    // every such drive of the controller under the one address), and clear
    // its write-buffer modes and connectors. Its status is set empty, never
    // Failed: taken from the refused identify, every drive of ssd-caching-lab's
    // slot 0 would show "Failed" with 0x15 refused, healthy as they are. The
    // empty status is shown as a missing one, and every check that refuses
    // a failed drive refuses it too.
    out.Set(PD::ATTR_NAME_STATUS, "");
    PublishListedPlace(out, drive.GetDriveNumber());
    Core::MarkReadFailure(drive, Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_IDENTIFY,
                          "The identify data (IDENTIFY PHYSICAL DRIVE)");
  }
  PublishBootTarget(out, controller);
  return Core::OperationReturn(Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
}

}  // namespace Operations
