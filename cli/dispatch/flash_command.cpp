// "flash": writes a firmware image from a file into one controller,
// physical drive or SEP. The parameters are checked for the device's kind,
// the operation is enabled for its type, the file is read whole and handed
// to the operation as a FirmwareImage (never as an address in text), drives
// and SEPs are confirmed unless "forced", and the device is read again
// after the flash so that the next command shows what it reports.
//
// One device only: a target that selects several is refused, nothing
// flashed. A file longer than the device takes is refused unread; one that
// cannot be read whole, or a component package that does not unpack, is
// refused, naming the file.
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cli/dispatch/parse_number.h"
#include "cli/dispatch/storage_cli.h"
#include "cli/dispatch/storage_utils.h"
#include "cli/facade/device_relations.h"
#include "cli/facade/mfacade.h"
#include "cli/session/operation_arguments.h"
#include "cli/words/cli_error.h"
#include "cli/words/command_words.h"
#include "cli/words/prompts.h"
#include "common/string_utils.h"
#include "core/attributes/flashmod_array_controller.h"
#include "core/attributes/flashmod_operation_return.h"
#include "core/attributes/flashmod_physical_drive.h"
#include "core/attributes/flashmod_sep.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_port.h"
#include "core/attributes/storagemod_sep.h"
#include "core/device_finder.h"
#include "core/operation_registration.h"
#include "operations/flash/firmware_image.h"
#include "operations/flash/flash_frame.h"
#include "operations/flash/flash_product_table.h"
#include "operations/flash/physical_drive_write_deferred_update.h"
#include "operations/flash/write_flash_array_controller_firmware.h"
#include "operations/flash/write_flash_sep_firmware.h"

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Port = Interface::StorageMod::Port;
namespace FPD = Interface::FlashMod::PhysicalDrive;
namespace FSEP = Interface::FlashMod::SEP;

typedef Common::shared_ptr<Core::Device> Handle;

constexpr char kModeOptions[] = "Available options are:\n   5\n   7\n   E\n   E+F";
constexpr char kDriveWarning[] =
    "WARNING: Please make sure you understand the risks inherent to flashing a physical drive. Attempting to flash "
    "a physical drive with incorrect parameters may make the drive unusable. Proceed at your own risk. Continue? "
    "(y/n)";
constexpr char kSepWarning[] =
    "WARNING: Please make sure you understand the risks inherent to flashing a SEP. Attempting to flash an "
    "active/online SEP with incorrect parameters may make the device unusable. Proceed at your own risk. "
    "Continue? (y/n)";

enum class Kind { kController, kDrive, kSep };

void Refuse(CLIPrinter& printer, bool& failed, const std::string& message) {
  CError::PrintError(printer, message, "", 1);
  failed = true;
}

// Deferred flashing needs a drive the controller configures itself.
bool DeferredAllowed(const Handle& drive) {
  std::string type = drive->GetValueFor(PD::ATTR_NAME_DRIVE_TYPE);
  if (type.empty()) type = PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED;
  const Handle port = GetPortAssociatedDevice(drive);
  std::string mode = port ? port->GetValueFor(Port::ATTR_NAME_PORT_MODE) : "";
  std::string pending = port ? port->GetValueFor(Port::ATTR_NAME_PENDING_PORT_MODE) : "";
  if (type == PD::ATTR_VALUE_DRIVE_TYPE_4KN || type == PD::ATTR_VALUE_DRIVE_TYPE_HBA_MODE ||
      type == PD::ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING)
    return false;
  if (mode == Port::ATTR_VALUE_PORT_MODE_HBA || pending == Port::ATTR_VALUE_PORT_MODE_HBA ||
      pending == Port::ATTR_VALUE_PENDING_PORT_MODE_HBA)
    return false;
  return !(type == PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED &&
           (mode == Port::ATTR_VALUE_PORT_MODE_MIXED || pending == Port::ATTR_VALUE_PENDING_PORT_MODE_MIXED));
}

// The write-buffer mode as the operations take it: 239 for "e+f", else the
// mode read as a hexadecimal digit.
int ModeValue(const std::string& mode) {
  if (mode == "e+f") return 0xEF;
  return mode == "e" ? 0x0E : std::stoi(mode);
}

void CheckMode(CLIPrinter& printer, bool& failed, const std::string& mode) {
  if (failed || mode == "5" || mode == "7" || mode == "e" || mode == "e+f") return;
  failed = true;
  if (mode != "?") CError::PrintError(printer, "Invalid parameters. mode ", "", 1);
  printer.PrintLine(kModeOptions);
}

void CheckTransferSize(CLIPrinter& printer, bool& failed, const std::string& mode, const std::string& size) {
  if (failed || size.empty()) return;
  if (mode == "5") {
    Refuse(printer, failed, "Invalid parameters. transfersize should not be specified with mode 5");
  } else if (std::to_string(ParseNumber(size)) != size || ParseNumber(size) == 0) {
    // A transfer size of 0 would never reach the end of the image.
    Refuse(printer, failed, "Invalid parameters. transfersize invalid");
  }
}

// The longest image each kind of device takes: a controller's 65535
// segments, a drive's or SEP's 24-bit WRITE BUFFER offsets.
std::uint64_t MaximumImageSize(Kind kind) {
  switch (kind) {
    case Kind::kController: return Operations::kMaximumControllerImageSize;
    case Kind::kDrive: return std::uint64_t{Operations::kWriteBufferFieldMax} + 1;
    case Kind::kSep: return Operations::kMaximumSEPImageSize;
  }
  return 0;
}

const char* DeviceWord(Kind kind) {
  switch (kind) {
    case Kind::kController: return "controller";
    case Kind::kDrive: return "physical drive";
    case Kind::kSep: return "SEP";
  }
  return "device";
}

// Reads the image once, after its length is checked against what the
// device takes; false after the refusal is printed.
bool ReadImage(CLIPrinter& printer, const std::string& file, Kind kind, std::vector<std::uint8_t>& bytes) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    CError::PrintError(printer, "Invalid parameters.  Regular file does not exist.", "", 1);
    return false;
  }
  const std::uint64_t maximum = MaximumImageSize(kind);
  StorageCLI::FileImage image(file, maximum);
  switch (image.Problem()) {
    case StorageCLI::FileImage::kNoProblem: break;
    case StorageCLI::FileImage::kTooLarge:
      CError::PrintError(printer,
                         "Invalid parameters. file " + file + " is too large for the " + DeviceWord(kind) + ": " +
                             std::to_string(image.FileSize()) + " bytes, of at most " + std::to_string(maximum) +
                             ".",
                         "", 1);
      return false;
    case StorageCLI::FileImage::kShortRead:
      CError::PrintError(printer, "Invalid parameters. file " + file + " could not be read whole.", "", 1);
      return false;
    default:
      CError::PrintError(printer, "Invalid parameters. file cannot be opened.", "", 1);
      return false;
  }
  if (!image.IsValid()) {
    CError::PrintError(printer, "Invalid parameters. file cannot be opened.", "", 1);
    return false;
  }
  if (image.HasPackageHeader() && !image.ExtractComponents()) {
    CError::PrintError(printer, "Invalid parameters. file " + file + " holds a component package that does not unpack.",
                       "", 1);
    return false;
  }
  bytes = image.TakeBytes();
  return true;
}

// Whether the image makes a deferred update package the controller takes;
// false after the refusal is printed. Counted before anything is built.
bool DeferredImageFits(CLIPrinter& printer, const std::string& file, std::size_t size, int mode,
                       const std::string& transferSize) {
  const std::uint32_t pieces =
      transferSize.empty() ? Operations::kDeferredChunkLength : static_cast<std::uint32_t>(ParseNumber(transferSize));
  switch (Operations::CheckDeferredImage(static_cast<std::uint32_t>(size), pieces, static_cast<std::uint8_t>(mode))) {
    case Operations::DeferredImageFit::kFits:
      return true;
    case Operations::DeferredImageFit::kTransferSize:
      if (pieces > Operations::kMaximumDeferredTransferSize) {
        CError::PrintError(printer,
                           "Invalid parameters. transfersize must be at most " +
                               std::to_string(Operations::kMaximumDeferredTransferSize) + " for deferred flashing.",
                           "", 1);
      } else {
        CError::PrintError(printer,
                           "Invalid parameters. transfersize " + transferSize +
                               " cuts the image into more pieces than a deferred update holds (at most " +
                               std::to_string(Operations::kMaximumDeferredChunks) + " chunks of " +
                               std::to_string(Operations::kDeferredChunkLength) +
                               " bytes); give a larger transfersize.",
                           "", 1);
      }
      return false;
    case Operations::DeferredImageFit::kImageSize:
      break;
  }
  CError::PrintError(printer,
                     "Invalid parameters. file " + file + " is too large for a deferred update of the physical drive.",
                     "", 1);
  return false;
}

// Whether a flash that succeeds puts the image's firmware to work at once
// on a device whose re-read shows its revision: a physical drive flashed
// immediately, unless by mode E alone, which leaves the activation for
// later. (A controller runs its new firmware after a restart; a SEP's
// case is SepTakesEffectNow.)
bool TakesEffectNow(Kind kind, const std::string& operationName, int driveMode) {
  return kind == Kind::kDrive && operationName == FPD::OPERATION_WRITE_FLASH_PHYSICAL_DRIVE && driveMode != 0x0E;
}

// Whether a SEP flash that succeeds runs the image's firmware once the
// command ends: a product flashed by mode 7, or by mode E then F with its
// reset asked for; a SES flash by mode 5, 7 or E+F. A mode E download
// alone (or an E then F product without the reset) leaves the activation
// pending.
bool SepTakesEffectNow(Handle sep, const std::string& operationName, int sesMode, bool reset) {
  if (operationName == FSEP::OPERATION_WRITE_FLASH_SES_FIRMWARE) return sesMode != 0x0E;
  FlashProductInfo info;
  GetFlashProductInfo(sep, info);
  return info.m_Mode == 0x07 || (info.m_Mode == 0xEF && reset);
}

// The firmware revision sep reports now. A SEP's own re-read keeps its
// revision; only its controller's discovery reads it, so the controller is
// discovered again and the SEP of the same number looked for. Empty when
// it is not found again.
std::string RereadSepRevision(const Handle& sep) {
  namespace SEP = Interface::StorageMod::SEP;
  const Handle controller = GetControllerOfDevice(sep);
  if (!controller || !sep->HasAttribute(SEP::ATTR_NAME_DEVICE_NUMBER)) return std::string();
  const std::string number = sep->GetValueFor(SEP::ATTR_NAME_DEVICE_NUMBER);
  Core::Device::ReenumeratePredicate everything;
  controller->Reenumerate(everything);
  Core::DeviceFinder finder(controller);
  finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE, SEP::ATTR_VALUE_TYPE_SEP));
  finder.AddCriterion(Core::Attribute(SEP::ATTR_NAME_DEVICE_NUMBER, number));
  const Handle found = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  return found ? found->GetValueFor(SEP::ATTR_NAME_FIRMWARE_REVISION) : std::string();
}

// What an argument the operation refused is to the user: the parameter
// it came from.
std::string ArgumentWords(const std::string& argument) {
  if (argument == FSEP::ATTR_NAME_BUFFER_ADDRESS || argument == FSEP::ATTR_NAME_FIRMWARE_FILE_NAME)
    return "the image in file";
  if (argument == FSEP::ATTR_NAME_BUFFER_SIZE) return "the size of the image in file";
  if (argument == FPD::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE) return "transfersize";
  if (argument == FPD::ATTR_NAME_SCSI_WRITE_BUFFER_MODE) return "mode";
  if (argument == FSEP::ATTR_NAME_RESET_SEP) return "immediate";
  return "a parameter of the flash";
}

// What the failing command reported, for the line after the error: the
// result's status and, when a controller command failed, its five status
// fields (or the transport error) and an enclosure processor's additional
// status; a file failure names its errno.
std::string FailureDetail(const Core::OperationReturn& result) {
  namespace Ret = Interface::NIMBMod::OperationReturn;
  std::string detail = "Status: " + result.GetValueFor(Ret::ATTR_NAME_STATUS);
  if (result.HasAttribute(Ret::ATTR_NAME_SCSI_COMMAND_STATUS)) {
    detail.append(" (command status ").append(result.GetValueFor(Ret::ATTR_NAME_SCSI_COMMAND_STATUS));
    detail.append(", SCSI status ").append(result.GetValueFor(Ret::ATTR_NAME_SCSI_STATUS));
    detail.append(", sense key ").append(result.GetValueFor(Ret::ATTR_NAME_SCSI_SENSE_KEY));
    detail.append(", ASC ").append(result.GetValueFor(Ret::ATTR_NAME_SCSI_ASC));
    detail.append(", ASCQ ").append(result.GetValueFor(Ret::ATTR_NAME_SCSI_ASCQ));
    detail.append(")");
  } else if (result.HasAttribute(Ret::ATTR_NAME_LOW_LEVEL_STATUS)) {
    detail.append(" (transport error ").append(result.GetValueFor(Ret::ATTR_NAME_LOW_LEVEL_STATUS)).append(")");
  } else if (result.HasAttribute(Ret::ATTR_NAME_ARGUMENT_NAME)) {
    detail.append(" (").append(ArgumentWords(result.GetValueFor(Ret::ATTR_NAME_ARGUMENT_NAME))).append(")");
  }
  // An enclosure processor's own reason for refusing its image, and bit 31
  // when it was not found again after its reset.
  const char* additional = Interface::FlashMod::OperationReturn::ATTR_NAME_ADDITIONAL_STATUS;
  if (result.HasAttribute(additional)) detail.append(", additional status ").append(result.GetValueFor(additional));
  return detail;
}

// What a flash left paused on the controller (or on an enclosure processor
// behind a host bus adapter) when it refused the resume, as a clause;
// empty when nothing was left.
std::string UnresumedActivity(const Core::OperationReturn& result) {
  namespace FRet = Interface::FlashMod::OperationReturn;
  if (!result.HasAttribute(FRet::ATTR_NAME_UNRESUMED_ACTIVITY)) return "";
  if (result.HasAttributeAndIs(FRet::ATTR_NAME_UNRESUMED_ACTIVITY, FRet::ATTR_VALUE_UNRESUMED_ACTIVITY_SEP_PAUSED))
    return "the enclosure processor refused to resume: its background activity is still paused.";
  const bool held = result.HasAttributeAndIs(FRet::ATTR_NAME_UNRESUMED_ACTIVITY,
                                             FRet::ATTR_VALUE_UNRESUMED_ACTIVITY_PAUSED_HOTPLUG_HELD);
  return std::string("the controller refused to resume: background activity is still paused") +
         (held ? " and hot-plug events are still held." : ".");
}

void PrintFlashFailure(CLIPrinter& printer, const Core::OperationReturn& result) {
  const std::string unresumed = UnresumedActivity(result);
  if (result.HasAttributeAndIs(Interface::NIMBMod::OperationReturn::ATTR_NAME_STATUS,
                               Interface::FlashMod::OperationReturn::ATTR_VALUE_STATUS_ACTIVITY_NOT_RESUMED)) {
    CError::PrintError(printer, "The image was flashed, but " + unresumed, "", 1);
    return;
  }
  CError::PrintError(printer, CMFacade::kCommandFailedMessage,
                     FailureDetail(result) + (unresumed.empty() ? "" : "\nAlso, " + unresumed), 1);
}

}  // namespace

void StorageCLI::Flash() {
  StorageUTILS& utils = *m_pUtils;
  CLIPrinter& printer = m_printer;
  bool failed = false;
  const std::string file = TakeParameterValue(utils.m_parameters, "file", "");
  if (utils.TargetDeviceCount() > 1) {
    CError::PrintError(printer,
                       "Invalid target syntax. Flashing works on one device at a time; the target names " +
                           std::to_string(utils.TargetDeviceCount()) + " devices.",
                       "", 1);
    return;
  }
  if (utils.m_selectedDevices.empty()) return;
  const Handle device = utils.m_selectedDevices.front().first;
  CMFacade facade(printer);

  Kind kind;
  std::string operationName;
  int driveMode = 0;         // a drive's WRITE BUFFER mode
  int sesMode = 0;           // a SES flash's WRITE BUFFER mode
  bool sepReset = false;     // a SEP flash asked for its activation reset
  std::string transferSize;  // as given; empty when not
  std::vector<std::pair<std::string, Core::AttributeValue>> own;  // the operation's own arguments, in order
  if (facade.IsDeviceOfType(device, Interface::StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) {
    kind = Kind::kController;
    operationName = Interface::FlashMod::ArrayController::OPERATION_WRITE_FLASH_ARRAY_CONTROLLER_FIRMWARE;
    Core::EnableDeviceOperation(Interface::StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER,
                                operationName);
  } else if (facade.IsDeviceOfType(device, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE) ||
             facade.IsDeviceOfType(device, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN)) {
    kind = Kind::kDrive;
    const bool deferredAllowed = DeferredAllowed(device);
    const std::string immediate = TakeParameterValue(utils.m_parameters, "immediate", "");
    std::string mode;
    const std::string deferredError =
        "Invalid parameters. Deferred flashing is not available for 4KN drives, drives in HBA mode, or drives in "
        "pending HBA mode. Please specify immediate='enable' and retry.";
    if (immediate == "enable") {
      operationName = FPD::OPERATION_WRITE_FLASH_PHYSICAL_DRIVE;
      mode = TakeParameterValue(utils.m_parameters, "mode", "7");
    } else if (immediate == "disable" || immediate.empty()) {
      operationName = FPD::OPERATION_PHYSICAL_DRIVE_WRITE_DEFERRED_UPDATE;
      mode = TakeParameterValue(utils.m_parameters, "mode", "e");
      if (mode == "e+f" && immediate == "disable") {
        Refuse(printer, failed, "Invalid parameters. mode E+F not valid for deferred flashing");
      } else if (mode == "e+f") {
        operationName = FPD::OPERATION_WRITE_FLASH_PHYSICAL_DRIVE;
      } else if (!deferredAllowed) {
        Refuse(printer, failed, deferredError);
      }
    } else {
      failed = true;
      if (immediate != "?") CError::PrintError(printer, "Invalid parameters. immediate ", "", 1);
      mode = TakeParameterValue(utils.m_parameters, "mode", "");
      printer.PrintLine(deferredAllowed && mode != "e+f" ? "Available options are:\n   disable\n   enable"
                                                         : "Available options are:\n   enable");
    }
    CheckMode(printer, failed, mode);
    if (!failed) {
      const std::string size = TakeParameterValue(utils.m_parameters, "transfersize", "");
      CheckTransferSize(printer, failed, mode, size);
      if (!failed) {
        own.emplace_back(FPD::ATTR_NAME_SCSI_WRITE_BUFFER_MODE, Core::AttributeValue::Of<int>(ModeValue(mode)));
        if (!size.empty()) own.emplace_back(FPD::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, Core::AttributeValue(size));
        Core::EnableDeviceOperation(PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, operationName);
        driveMode = ModeValue(mode);
        transferSize = size;
      }
    }
  } else if (facade.IsDeviceOfType(device, Interface::StorageMod::SEP::ATTR_VALUE_TYPE_SEP)) {
    kind = Kind::kSep;
    const std::string mode = TakeParameterValue(utils.m_parameters, "mode", "");
    if (mode.empty()) {
      operationName = FSEP::OPERATION_WRITE_FLASH_SEP_FIRMWARE;
      const std::string immediate = TakeParameterValue(utils.m_parameters, "immediate", "disable");
      if (immediate == "?") {
        failed = true;
        printer.PrintLine("Available options are:\n   disable\n   enable");
      } else if (immediate != "enable" && immediate != "disable") {
        Refuse(printer, failed, "Invalid parameters. immediate ");
      } else {
        sepReset = immediate == "enable";
        own.emplace_back(FSEP::ATTR_NAME_RESET_SEP, Core::AttributeValue(immediate == "enable"
                                                                             ? FSEP::ATTR_VALUE_RESET_SEP_TRUE
                                                                             : FSEP::ATTR_VALUE_RESET_SEP_FALSE));
      }
    } else {
      operationName = FSEP::OPERATION_WRITE_FLASH_SES_FIRMWARE;
      CheckMode(printer, failed, mode);
      const std::string size = failed ? "" : TakeParameterValue(utils.m_parameters, "transfersize", "");
      CheckTransferSize(printer, failed, mode, size);
      if (!failed && !TakeParameterValue(utils.m_parameters, "immediate", "").empty())
        Refuse(printer, failed, "Invalid parameters. immediate= should not be specified with mode=");
      if (!failed) {
        own.emplace_back(FSEP::ATTR_NAME_SCSI_WRITE_BUFFER_MODE, Core::AttributeValue::Of<int>(ModeValue(mode)));
        if (!size.empty()) own.emplace_back(FSEP::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, Core::AttributeValue(size));
        sesMode = ModeValue(mode);
      }
    }
    Core::EnableDeviceOperation(Interface::StorageMod::SEP::ATTR_VALUE_TYPE_SEP, operationName);
    device->Refresh();
  } else {
    CError::PrintError(printer,
                       "Invalid target syntax. Flashing is only supported for controllers, physical drives, or SEPs.",
                       "", 1);
    return;
  }

  const bool forced = TakeFlagParameter(utils.m_parameters, "forced");
  utils.CheckUnusedParameters(failed);
  if (failed) return;
  if (file.empty()) {
    CError::PrintError(printer, "Invalid parameters. file must be specified.", "", 1);
    return;
  }
  // An operation enabled just now enters the device's list on a re-read of
  // its write operations.
  device->RefreshWriteOperations();
  if (!device->HasOperation(operationName)) {
    CError::PrintOperationNotSupported(printer, device, operationName);
    return;
  }
  const Common::shared_ptr<Core::DeviceOperation> operation = device->GetOperation(operationName);
  std::vector<std::uint8_t> bytes;
  if (!ReadImage(printer, file, kind, bytes)) return;
  if (operationName == FPD::OPERATION_PHYSICAL_DRIVE_WRITE_DEFERRED_UPDATE &&
      !DeferredImageFits(printer, file, bytes.size(), driveMode, transferSize))
    return;
  const Operations::FirmwareImage image(std::move(bytes));
  SetExplicitArgument(*operation, FSEP::ATTR_NAME_BUFFER_ADDRESS, image.AsArgument());
  SetExplicitArgument(*operation, FSEP::ATTR_NAME_BUFFER_SIZE, Core::AttributeValue(std::to_string(image.Size())));
  for (const auto& [name, value] : own) SetExplicitArgument(*operation, name, value);
  if (kind != Kind::kController) {
    if (!ConfirmUnlessForced(failed, forced, kind == Kind::kDrive ? kDriveWarning : kSepWarning)) {
      operation->ClearArguments();
      return;
    }
  }
  const std::string before = device->GetValueFor(PD::ATTR_NAME_FIRMWARE_REVISION);
  const bool takesEffectNow = kind == Kind::kSep ? SepTakesEffectNow(device, operationName, sesMode, sepReset)
                                                 : TakesEffectNow(kind, operationName, driveMode);
  printer.PrintLine("Flashing in progress...");
  const Core::OperationReturn result = device->Perform(operation);
  operation->ClearArguments();
  // Whatever happened, the next command shows what the device reports.
  device->Refresh();
  if (!result.IsSuccess()) {
    PrintFlashFailure(printer, result);
    return;
  }
  // A download the device took without a word may still have left its
  // firmware as it was (an image that ended early).
  const std::string after = !takesEffectNow ? std::string()
                            : kind == Kind::kSep ? RereadSepRevision(device)
                                                 : device->GetValueFor(PD::ATTR_NAME_FIRMWARE_REVISION);
  if (takesEffectNow && !before.empty() && after == before) {
    CError::PrintError(printer,
                       std::string("The image was sent, but the ") + DeviceWord(kind) +
                           " still reports firmware revision " + Common::Trim(before) +
                           ": the flash did not take effect.",
                       "", 1);
    return;
  }
  printer.PrintLine("Done.");
}
