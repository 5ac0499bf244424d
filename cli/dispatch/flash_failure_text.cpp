#include "cli/dispatch/flash_failure_text.h"

#include <cstdint>
#include <cstdlib>

#include "cli/facade/mfacade.h"
#include "cli/words/cli_error.h"
#include "core/attributes/flashmod_operation_return.h"
#include "core/attributes/nimbmod_operation_return.h"

namespace {

namespace FRet = Interface::FlashMod::OperationReturn;
namespace Ret = Interface::NIMBMod::OperationReturn;

constexpr std::uint32_t kNotFoundBit = 0x80000000u;

// Whether the result is that of a SEP not found again after its reset:
// bit 31 of its additional status, whatever the SEP said before.
bool SepNotFoundAgain(const Core::OperationReturn& result) {
  return result.HasAttribute(FRet::ATTR_NAME_ADDITIONAL_STATUS) &&
         (static_cast<std::uint32_t>(std::strtoul(result.GetValueFor(FRet::ATTR_NAME_ADDITIONAL_STATUS).c_str(),
                                                  nullptr, 10)) &
          kNotFoundBit) != 0;
}

// What a flash left paused on the controller (or on an enclosure processor
// behind a host bus adapter) when it refused the resume, as a clause;
// empty when nothing was left.
std::string UnresumedActivity(const Core::OperationReturn& result) {
  if (!result.HasAttribute(FRet::ATTR_NAME_UNRESUMED_ACTIVITY)) return "";
  if (result.HasAttributeAndIs(FRet::ATTR_NAME_UNRESUMED_ACTIVITY, FRet::ATTR_VALUE_UNRESUMED_ACTIVITY_SEP_PAUSED))
    return "the enclosure processor refused to resume: its background activity is still paused.";
  const bool held = result.HasAttributeAndIs(FRet::ATTR_NAME_UNRESUMED_ACTIVITY,
                                             FRet::ATTR_VALUE_UNRESUMED_ACTIVITY_PAUSED_HOTPLUG_HELD);
  return std::string("the controller refused to resume: background activity is still paused") +
         (held ? " and hot-plug events are still held." : ".");
}

}  // namespace

bool OnlyTheResumeFailed(const Core::OperationReturn& result) {
  return result.HasAttributeAndIs(Ret::ATTR_NAME_STATUS, FRet::ATTR_VALUE_STATUS_ACTIVITY_NOT_RESUMED);
}

// The command failure alone ("This command did not complete properly...")
// would hide a change the failed flash left behind. "ctrl slot=0 flash
// file=ctrl-170.bin" on flash-lab whose controller refuses the resume
// (BMIC 0x99) has written the image and leaves the controller's background
// activity paused; a drive that refuses the activation (mode E then F)
// holds an image it does not run; a SEP reset and not found again may run
// either firmware. Each is named, and a paused controller (or enclosure
// processor behind a host bus adapter) after any other failure on the line
// after it.
void PrintFlashFailure(CLIPrinter& printer, const Core::OperationReturn& result, FlashKind kind,
                       const std::string& uncertainRefusal, const std::string& refusalAfterwards) {
  const std::string unresumed = UnresumedActivity(result);
  if (OnlyTheResumeFailed(result)) {
    // A cut image the SEP refuses on the command after the download
    // ("sep 15872 flash file=s60.bin" on sep-flash-lab with 0x99 refused)
    // was not flashed: the refusal is told, and the pause left after it.
    if (!refusalAfterwards.empty())
      CError::PrintError(printer, refusalAfterwards, "Also, " + unresumed, 1);
    else
      CError::PrintError(printer, "The image was flashed, but " + unresumed, "", 1);
    return;
  }
  const std::string also = unresumed.empty() ? "" : "Also, " + unresumed;
  if (result.HasAttribute(FRet::ATTR_NAME_ACTIVATION_REFUSED)) {
    CError::PrintError(printer,
                       std::string("The image was downloaded to the ") + FlashDeviceWord(kind) +
                           ", but not activated: the " + FlashDeviceWord(kind) +
                           " refused the activation and runs the firmware it ran before.",
                       also, 1);
    return;
  }
  if (!uncertainRefusal.empty() && result.HasAttributeAndIs(Ret::ATTR_NAME_STATUS, FRet::ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR)) {
    CError::PrintError(printer, uncertainRefusal, also, 1);
    return;
  }
  if (SepNotFoundAgain(result)) {
    CError::PrintError(printer,
                       "The image was sent and the SEP was reset, but the SEP was not found again after its reset: "
                       "the firmware it runs is not known.",
                       also, 1);
    return;
  }
  if (!also.empty()) {
    CError::PrintError(printer, CMFacade::kCommandFailedMessage, also, 1);
    return;
  }
  CMFacade(printer).CheckOperationReturn(result);
}
