#include "cli/dispatch/flash_failure_text.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/facade/mfacade.h"
#include "cli/strings/string_mapper.h"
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

constexpr std::uint32_t kNotFoundBit = 0x80000000u;

// The additional status of an enclosure processor's result (0 when none).
std::uint32_t AdditionalStatus(const Core::OperationReturn& result) {
  return static_cast<std::uint32_t>(
      std::strtoul(result.GetValueFor(Interface::FlashMod::OperationReturn::ATTR_NAME_ADDITIONAL_STATUS).c_str(),
                   nullptr, 10));
}

// Whether the result is that of a SEP not found again after its reset:
// bit 31 of its additional status, whatever the SEP said before.
bool SepNotFoundAgain(const Core::OperationReturn& result) {
  return result.HasAttribute(Interface::FlashMod::OperationReturn::ATTR_NAME_ADDITIONAL_STATUS) &&
         (AdditionalStatus(result) & kNotFoundBit) != 0;
}

// A sense code of the result (a decimal text) as the standard tables
// write it: "0x2C"; a text that is no number stays as it is.
std::string SenseCodeText(const std::string& decimal) {
  char* end = nullptr;
  const unsigned long code = std::strtoul(decimal.c_str(), &end, 10);
  if (decimal.empty() || *end != '\0' || code > 0xFF) return decimal;
  char text[8];
  std::snprintf(text, sizeof text, "0x%02lX", code);
  return text;
}

// The words of the result's status: its display text, or for a device's
// refusal of its image that refusal; empty for a status without words.
std::string StatusWords(const Core::OperationReturn& result) {
  namespace Ret = Interface::NIMBMod::OperationReturn;
  const std::string status = result.GetValueFor(Ret::ATTR_NAME_STATUS);
  if (status == Interface::FlashMod::OperationReturn::ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR)
    return SepNotFoundAgain(result) ? std::string() : "Image refused by the device";
  const std::string text = MapString(status);
  return text == status ? std::string() : text;
}

// What the failing command reported, for the line after the error: the
// words of the result's status and, when a controller command failed, its
// five status fields (or the transport error) and an enclosure processor's
// additional status; a refused argument is named by its parameter.
std::string FailureDetail(const Core::OperationReturn& result) {
  namespace Ret = Interface::NIMBMod::OperationReturn;
  const std::string words = StatusWords(result);
  std::string detail = words.empty() ? std::string() : "Status: " + words;
  // Alone, a clause is a sentence of its own.
  const auto clause = [&detail](std::string text) {
    if (!detail.empty()) {
      detail.append(" (" + text + ")");
      return;
    }
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    detail = text;
  };
  if (result.HasAttribute(Ret::ATTR_NAME_SCSI_COMMAND_STATUS)) {
    clause("command status " + result.GetValueFor(Ret::ATTR_NAME_SCSI_COMMAND_STATUS) + ", SCSI status " +
           result.GetValueFor(Ret::ATTR_NAME_SCSI_STATUS) + ", sense key " +
           result.GetValueFor(Ret::ATTR_NAME_SCSI_SENSE_KEY) + ", ASC " + SenseCodeText(result.GetValueFor(Ret::ATTR_NAME_SCSI_ASC)) +
           ", ASCQ " + SenseCodeText(result.GetValueFor(Ret::ATTR_NAME_SCSI_ASCQ)));
  } else if (result.HasAttribute(Ret::ATTR_NAME_LOW_LEVEL_STATUS)) {
    clause("transport error " + result.GetValueFor(Ret::ATTR_NAME_LOW_LEVEL_STATUS));
  } else if (result.HasAttribute(Ret::ATTR_NAME_ARGUMENT_NAME)) {
    clause(ArgumentWords(result.GetValueFor(Ret::ATTR_NAME_ARGUMENT_NAME)));
  }
  // An enclosure processor's own reason for refusing its image, and bit 31
  // when it was not found again after its reset.
  const char* additional = Interface::FlashMod::OperationReturn::ATTR_NAME_ADDITIONAL_STATUS;
  if (SepNotFoundAgain(result)) {
    // Bit 31 is the flash's own "not found"; the bits below it what the SEP
    // said of its image before its reset.
    const std::uint32_t said = AdditionalStatus(result) & ~kNotFoundBit;
    if (said != 0)
      detail.append(detail.empty() ? "" : "\n")
          .append("Before its reset the SEP answered the image with additional status " + std::to_string(said) + ".");
  } else if (result.HasAttribute(additional)) {
    detail.append(detail.empty() ? "Additional status " : ", additional status ")
        .append(result.GetValueFor(additional));
  }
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

void PrintFlashFailure(CLIPrinter& printer, const Core::OperationReturn& result, FlashKind kind,
                       const FlashRevisionCheck::Effect& effect) {
  namespace FRet = Interface::FlashMod::OperationReturn;
  const std::string unresumed = UnresumedActivity(result);
  const std::string notTaken = effect.problem;
  if (result.HasAttributeAndIs(Interface::NIMBMod::OperationReturn::ATTR_NAME_STATUS,
                               FRet::ATTR_VALUE_STATUS_ACTIVITY_NOT_RESUMED)) {
    // The flash itself went through; whether the image took is what the
    // device shows now.
    if (!notTaken.empty())
      CError::PrintError(printer, notTaken + "\nAlso, " + unresumed, "", 1);
    else
      CError::PrintError(printer, std::string(effect.confirmed ? "The image was flashed" : "The image was sent") +
                                      ", but " + unresumed,
                         "", 1);
    return;
  }
  const std::string detail = FailureDetail(result);
  std::string lines = detail;
  const auto add = [&lines](const std::string& line) {
    if (line.empty()) return;
    lines.append(lines.empty() ? "" : "\n").append(line);
  };
  add(unresumed.empty() ? "" : "Also, " + unresumed);
  if (result.HasAttribute(FRet::ATTR_NAME_ACTIVATION_REFUSED)) {
    CError::PrintError(printer,
                       std::string("The image was downloaded to the ") + FlashDeviceWord(kind) +
                           ", but not activated: the " + FlashDeviceWord(kind) +
                           " refused the activation and runs the firmware it ran before.",
                       lines, 1);
    return;
  }
  if (!effect.uncertainRefusal.empty() &&
      result.HasAttributeAndIs(Interface::NIMBMod::OperationReturn::ATTR_NAME_STATUS,
                               FRet::ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR)) {
    CError::PrintError(printer, effect.uncertainRefusal, lines, 1);
    return;
  }
  if (SepNotFoundAgain(result)) {
    // Not found is not refused: what the SEP runs is not known.
    if (!effect.notFound && !effect.now.empty())
      add("Read again, its controller lists the SEP with firmware " + effect.now + ".");
    CError::PrintError(printer,
                       "The image was sent and the SEP was reset, but the SEP was not found again after its reset: "
                       "the firmware it runs is not known.",
                       lines, 1);
    return;
  }
  add(effect.problem);
  CError::PrintError(printer, CMFacade::kCommandFailedMessage, lines, 1);
}
