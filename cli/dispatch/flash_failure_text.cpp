#include "cli/dispatch/flash_failure_text.h"

#include <string>

#include "cli/facade/mfacade.h"
#include "cli/words/cli_error.h"
#include "core/attributes/flashmod_operation_return.h"
#include "core/attributes/flashmod_physical_drive.h"
#include "core/attributes/flashmod_sep.h"
#include "core/attributes/nimbmod_operation_return.h"

namespace {

namespace FPD = Interface::FlashMod::PhysicalDrive;
namespace FSEP = Interface::FlashMod::SEP;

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

}  // namespace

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
