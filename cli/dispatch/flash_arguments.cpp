/*
 * Turns the parameters of a flash command into a FlashRequest: which operation to run, on what
 * kind of device, with which arguments. ReadFlashArguments picks the reader by device type; the
 * reader takes its parameters out of the shared list, checks them, fills the request and enables
 * the operation for that type. FlashRequestOfOperation goes the other way and rebuilds the kind
 * and mode from an operation that already has its arguments. Either way MaximumFlashImageSize can
 * then tell the size limit, which depends on the kind and, for WRITE BUFFER flashes, on the mode.
 * Errors are printed where they are found and kept in a "failed" flag that this code sets but does
 * not clear, so later checks stay silent after the first one.
 */
#include "cli/dispatch/flash_arguments.h"

#include "cli/dispatch/parse_number.h"
#include "cli/facade/device_relations.h"
#include "cli/facade/mfacade.h"
#include "cli/words/cli_error.h"
#include "cli/words/command_words.h"
#include "common/string_utils.h"
#include "core/attributes/flashmod_array_controller.h"
#include "core/attributes/flashmod_physical_drive.h"
#include "core/attributes/flashmod_sep.h"
#include "core/attributes/flashmod_tape_drive.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_port.h"
#include "core/attributes/storagemod_sep.h"
#include "core/operation_registration.h"
#include "operations/flash/flash_frame.h"
#include "operations/flash/write_flash_array_controller_firmware.h"
#include "operations/flash/write_flash_sep_firmware.h"

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Port = Interface::StorageMod::Port;
namespace FPD = Interface::FlashMod::PhysicalDrive;
namespace FSEP = Interface::FlashMod::SEP;

typedef Common::shared_ptr<Core::Device> Handle;

constexpr char kModeOptions[] = "Available options are:\n   5\n   7\n   E\n   E+F";

// The message and the flag go together, so a check that refuses cannot leave the request looking
// usable.
void Refuse(CLIPrinter& printer, bool& failed, const std::string& message) {
  CError::PrintError(printer, message, "", 1);
  failed = true;
}

// Deferred flashing needs a drive the controller configures itself.
bool DeferredAllowed(const Handle& drive) {
  // An empty drive type counts as unassigned, which matters for the mixed-port test at the end.
  std::string type = drive->GetValueFor(PD::ATTR_NAME_DRIVE_TYPE);
  if (type.empty()) type = PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED;
  const Handle port = GetPortAssociatedDevice(drive);
  // A drive without an associated port gets two empty modes, which leaves the decision to the
  // drive type.
  std::string mode = port ? port->GetValueFor(Port::ATTR_NAME_PORT_MODE) : "";
  std::string pending = port ? port->GetValueFor(Port::ATTR_NAME_PENDING_PORT_MODE) : "";
  if (type == PD::ATTR_VALUE_DRIVE_TYPE_4KN || type == PD::ATTR_VALUE_DRIVE_TYPE_HBA_MODE ||
      type == PD::ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING)
    return false;
  // A port whose pending mode is HBA is refused as well: pending HBA on
  // port 2I, "pd 2I:1:1 flash" would queue an image for the restart that
  // hands the drive to the host, so that the update told as queued never
  // runs.
  if (mode == Port::ATTR_VALUE_PORT_MODE_HBA || pending == Port::ATTR_VALUE_PORT_MODE_HBA ||
      pending == Port::ATTR_VALUE_PENDING_PORT_MODE_HBA)
    return false;
  // On a port that is mixed, or about to be, an unassigned drive is refused while one of another
  // type that passed the tests above is allowed. Elsewhere an unassigned drive may be deferred
  // too.
  return !(type == PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED &&
           (mode == Port::ATTR_VALUE_PORT_MODE_MIXED || pending == Port::ATTR_VALUE_PENDING_PORT_MODE_MIXED));
}

// The write-buffer mode as the operations take it: 239 for "e+f", else the
// mode read as a hexadecimal digit.
int ModeValue(const std::string& mode) {
  // Call this after CheckMode has passed the text: std::stoi throws on anything that does not
  // start with a number. "e+f" gives 239, "e" gives 14, "5" gives 5.
  if (mode == "e+f") return 0xEF;
  return mode == "e" ? 0x0E : std::stoi(mode);
}

// A mode of "?" is a request for help: it prints the options without an error, yet still sets
// failed so that nothing is flashed. An empty mode is refused, so callers supply their default
// first.
void CheckMode(CLIPrinter& printer, bool& failed, const std::string& mode) {
  if (failed || mode == "5" || mode == "7" || mode == "e" || mode == "e+f") return;
  failed = true;
  if (mode != "?") CError::PrintError(printer, "Invalid parameters. mode ", "", 1);
  printer.PrintLine(kModeOptions);
}

// An empty size means the parameter was not given and passes with any mode. Mode 5 refuses a size
// however well formed.
void CheckTransferSize(CLIPrinter& printer, bool& failed, const std::string& mode, const std::string& size) {
  if (failed || size.empty()) return;
  if (mode == "5") {
    // The number is written back and compared with the text, which catches what parsing alone may
    // let through: "0512" is refused because std::to_string writes no leading zero.
    Refuse(printer, failed, "Invalid parameters. transfersize should not be specified with mode 5");
  } else if (std::to_string(ParseNumber(size)) != size) {
    // Only the text's form is checked here: a size of 0, or for a flash at
    // once one past the 24 bits of a WRITE BUFFER length, reaches the flash
    // operation, which refuses it before anything is sent.
    Refuse(printer, failed, "Invalid parameters. transfersize invalid");
  }
}

// "immediate" chooses between flashing at once and queueing a deferred update, and each choice has
// its own default mode: "7" at once, "e" deferred. Leaving it out means deferred, except that mode
// "e+f" then turns the request into a flash at once. The request gets its arguments, and the
// operation is enabled, after all checks have passed.
void ReadDriveArguments(StorageUTILS& utils, CLIPrinter& printer, const Handle& device, FlashRequest& request,
                        bool& failed) {
  const bool deferredAllowed = DeferredAllowed(device);
  const std::string immediate = TakeParameterValue(utils.m_parameters, "immediate", "");
  std::string mode;
  const std::string deferredError =
      "Invalid parameters. Deferred flashing is not available for 4KN drives, drives in HBA mode, or drives in "
      "pending HBA mode. Please specify immediate='enable' and retry.";
  if (immediate == "enable") {
    request.operationName = FPD::OPERATION_WRITE_FLASH_PHYSICAL_DRIVE;
    mode = TakeParameterValue(utils.m_parameters, "mode", "7");
  } else if (immediate == "disable" || immediate.empty()) {
    request.operationName = FPD::OPERATION_PHYSICAL_DRIVE_WRITE_DEFERRED_UPDATE;
    mode = TakeParameterValue(utils.m_parameters, "mode", "e");
    if (mode == "e+f" && immediate == "disable") {
      Refuse(printer, failed, "Invalid parameters. mode E+F not valid for deferred flashing");
    } else if (mode == "e+f") {
      // Since this flashes at once, deferredAllowed is not asked: "mode=e+f" without "immediate"
      // also works on a drive that cannot be deferred.
      request.operationName = FPD::OPERATION_WRITE_FLASH_PHYSICAL_DRIVE;
    } else if (!deferredAllowed) {
      Refuse(printer, failed, deferredError);
    }
  } else {
    failed = true;
    if (immediate != "?") CError::PrintError(printer, "Invalid parameters. immediate ", "", 1);
    // The mode is read here just to choose the list of options: "disable" is offered when the
    // drive can be deferred and the mode is not "e+f". CheckMode stays silent afterwards because
    // failed is already set.
    mode = TakeParameterValue(utils.m_parameters, "mode", "");
    printer.PrintLine(deferredAllowed && mode != "e+f" ? "Available options are:\n   disable\n   enable"
                                                       : "Available options are:\n   enable");
  }
  CheckMode(printer, failed, mode);
  if (failed) return;
  const std::string size = TakeParameterValue(utils.m_parameters, "transfersize", "");
  CheckTransferSize(printer, failed, mode, size);
  if (failed) return;
  request.own.emplace_back(FPD::ATTR_NAME_SCSI_WRITE_BUFFER_MODE, Core::AttributeValue::Of<int>(ModeValue(mode)));
  if (!size.empty()) request.own.emplace_back(FPD::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, Core::AttributeValue(size));
  Core::EnableDeviceOperation(PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE, request.operationName);
  // The mode is kept as a number beside the operation's own argument because MaximumFlashImageSize
  // reads it from the request.
  request.driveMode = ModeValue(mode);
  request.transferSize = size;
}

// The presence of "mode" decides the operation: without it the SEP firmware flash runs, with it
// the SES flash. "immediate" belongs to the first alone, where it says whether the SEP is reset,
// not when the flash happens.
void ReadSepArguments(StorageUTILS& utils, CLIPrinter& printer, const Handle& device, FlashRequest& request,
                      bool& failed) {
  const std::string mode = TakeParameterValue(utils.m_parameters, "mode", "");
  if (mode.empty()) {
    request.operationName = FSEP::OPERATION_WRITE_FLASH_SEP_FIRMWARE;
    const std::string immediate = TakeParameterValue(utils.m_parameters, "immediate", "disable");
    if (immediate == "?") {
      failed = true;
      printer.PrintLine("Available options are:\n   disable\n   enable");
    } else if (immediate != "enable" && immediate != "disable") {
      Refuse(printer, failed, "Invalid parameters. immediate ");
    } else {
      request.sepReset = immediate == "enable";
      // The argument is passed for "disable" as well, because an operation without it resets the
      // SEP.
      request.own.emplace_back(FSEP::ATTR_NAME_RESET_SEP,
                               Core::AttributeValue(request.sepReset ? FSEP::ATTR_VALUE_RESET_SEP_TRUE
                                                                     : FSEP::ATTR_VALUE_RESET_SEP_FALSE));
    }
  } else {
    request.operationName = FSEP::OPERATION_WRITE_FLASH_SES_FIRMWARE;
    CheckMode(printer, failed, mode);
    const std::string size = failed ? "" : TakeParameterValue(utils.m_parameters, "transfersize", "");
    CheckTransferSize(printer, failed, mode, size);
    if (!failed && !TakeParameterValue(utils.m_parameters, "immediate", "").empty())
      Refuse(printer, failed, "Invalid parameters. immediate= should not be specified with mode=");
    if (!failed) {
      request.own.emplace_back(FSEP::ATTR_NAME_SCSI_WRITE_BUFFER_MODE,
                               Core::AttributeValue::Of<int>(ModeValue(mode)));
      if (!size.empty())
        request.own.emplace_back(FSEP::ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE, Core::AttributeValue(size));
      request.sesMode = ModeValue(mode);
      request.transferSize = size;
    }
  }
  Core::EnableDeviceOperation(Interface::StorageMod::SEP::ATTR_VALUE_TYPE_SEP, request.operationName);
  device->Refresh();
}

}  // namespace

// The return value tells whether the device type can be flashed, not whether the arguments were
// good: a drive with a wrong mode returns true with failed set, and an unsupported device returns
// false without touching failed. Callers have to look at both.
bool ReadFlashArguments(StorageUTILS& utils, CLIPrinter& printer, const Handle& device, FlashRequest& request,
                        bool& failed) {
  CMFacade facade(printer);
  namespace AC = Interface::StorageMod::ArrayController;
  if (facade.IsDeviceOfType(device, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) {
    // A controller takes no parameters here, so a "mode" given for one stays in the parameter
    // list.
    request.kind = FlashKind::kController;
    request.operationName = Interface::FlashMod::ArrayController::OPERATION_WRITE_FLASH_ARRAY_CONTROLLER_FIRMWARE;
    Core::EnableDeviceOperation(AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, request.operationName);
    return true;
  }
  if (facade.IsDeviceOfType(device, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE) ||
      facade.IsDeviceOfType(device, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN)) {
    request.kind = FlashKind::kDrive;
    ReadDriveArguments(utils, printer, device, request, failed);
    return true;
  }
  if (facade.IsDeviceOfType(device, Interface::StorageMod::SEP::ATTR_VALUE_TYPE_SEP)) {
    request.kind = FlashKind::kSep;
    ReadSepArguments(utils, printer, device, request, failed);
    return true;
  }
  CError::PrintError(printer,
                     "Invalid target syntax. Flashing is only supported for controllers, physical drives, or SEPs.",
                     "", 1);
  return false;
}

const char* FlashDeviceWord(FlashKind kind) {
  switch (kind) {
    case FlashKind::kController: return "controller";
    case FlashKind::kDrive: return "physical drive";
    case FlashKind::kSep: return "SEP";
    case FlashKind::kTape: return "tape drive";
  }
  // Reached for a value outside the enumeration. With no default label, a compiler can warn when a
  // new FlashKind has no case.
  return "device";
}

// Fills the kind, the operation name and the mode or reset choice, and leaves own and transferSize
// as they came. On false the operation name has already been written, so the request should not be
// used.
bool FlashRequestOfOperation(const std::string& operationName, const std::string& deviceType,
                             const Core::DeviceOperation& operation, FlashRequest& request) {
  namespace FSEP = Interface::FlashMod::SEP;
  namespace FPD = Interface::FlashMod::PhysicalDrive;
  constexpr int kDefaultMode = 0x07;
  // A mode as the operation reads it: the low byte of its number.
  const auto mode = [&operation](const char* name, int fallback) {
    // Masking keeps the result within 0 to 255, so 263 is read as 7, and a fallback of -1 cannot
    // be mistaken for a given mode.
    return operation.HasArgument(name) ? static_cast<int>(Common::StringToNumber(operation.GetArgument(name)) & 0xFF)
                                       : fallback;
  };
  request.operationName = operationName;
  if (operationName == FPD::OPERATION_WRITE_FLASH_PHYSICAL_DRIVE) {
    request.kind = FlashKind::kDrive;
    // An ATA subcommand stands for the WRITE BUFFER mode of the same form.
    const int ata = mode(FPD::ATTR_NAME_ATA_PASSTHRU_DOWNLOAD_MICROCODE_SUBCOMMAND, -1);
    // Subcommand 0x03 becomes mode 0x07 and 0x07 becomes 0x05; another one is kept as it is. With
    // no subcommand (-1) the SCSI mode counts, or 0x07 if that is missing too. So subcommand 0x07
    // gets the whole-image limit in MaximumFlashImageSize.
    request.driveMode = ata == 0x03 ? 0x07 : ata == 0x07 ? 0x05 : ata >= 0 ? ata
                                                         : mode(FPD::ATTR_NAME_SCSI_WRITE_BUFFER_MODE, kDefaultMode);
  } else if (operationName == FPD::OPERATION_PHYSICAL_DRIVE_WRITE_DEFERRED_UPDATE) {
    request.kind = FlashKind::kDrive;
    request.driveMode = mode(FPD::ATTR_NAME_SCSI_WRITE_BUFFER_MODE, kDefaultMode);
  } else if (deviceType != Interface::StorageMod::SEP::ATTR_VALUE_TYPE_SEP &&
             (operationName == FSEP::OPERATION_WRITE_FLASH_SEP_FIRMWARE ||
              operationName == FSEP::OPERATION_WRITE_FLASH_SES_FIRMWARE)) {
    // This test stands before the two SEP branches so that they can take the device to be a SEP.
    return false;
  } else if (operationName == FSEP::OPERATION_WRITE_FLASH_SEP_FIRMWARE) {
    request.kind = FlashKind::kSep;
    // Without the argument the operation resets the SEP.
    request.sepReset = !operation.HasArgument(FSEP::ATTR_NAME_RESET_SEP) ||
                       operation.GetArgument(FSEP::ATTR_NAME_RESET_SEP) == FSEP::ATTR_VALUE_RESET_SEP_TRUE;
  } else if (operationName == FSEP::OPERATION_WRITE_FLASH_SES_FIRMWARE) {
    request.kind = FlashKind::kSep;
    request.sesMode = mode(FSEP::ATTR_NAME_SCSI_WRITE_BUFFER_MODE, 0);
  } else if (operationName == Interface::FlashMod::TapeDrive::OPERATION_WRITE_FLASH_TAPE_DRIVE) {
    request.kind = FlashKind::kTape;
    request.driveMode = mode(Interface::FlashMod::TapeDrive::ATTR_NAME_SCSI_WRITE_BUFFER_MODE, kDefaultMode);
  } else if (operationName == Interface::FlashMod::ArrayController::OPERATION_WRITE_FLASH_ARRAY_CONTROLLER_FIRMWARE) {
    request.kind = FlashKind::kController;
  } else {
    return false;
  }
  return true;
}

// For WRITE BUFFER flashes the limit depends on whether the mode is 0x05, which carries the whole
// image in one command. A SEP has two limits, chosen by operation name, because sesMode has a
// meaning for the SES flash alone.
std::uint64_t MaximumFlashImageSize(const FlashRequest& request) {
  constexpr int kWholeImageMode = 0x05;
  switch (request.kind) {
    case FlashKind::kController: return Operations::kMaximumControllerImageSize;
    case FlashKind::kDrive: return Operations::MaximumWriteBufferImageSize(request.driveMode == kWholeImageMode);
    case FlashKind::kSep:
      if (request.operationName == Interface::FlashMod::SEP::OPERATION_WRITE_FLASH_SES_FIRMWARE)
        return Operations::MaximumWriteBufferImageSize(request.sesMode == kWholeImageMode);
      return Operations::kMaximumSEPImageSize;
    case FlashKind::kTape: return Operations::MaximumWriteBufferImageSize(request.driveMode == kWholeImageMode);
  }
  // A kind outside the enumeration gets a limit of 0, which no image with content fits.
  return 0;
}
