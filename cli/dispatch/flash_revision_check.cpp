#include "cli/dispatch/flash_revision_check.h"

#include "cli/dispatch/storage_utils.h"
#include "cli/facade/device_relations.h"
#include "cli/words/cli_error.h"
#include "common/string_utils.h"
#include "core/attributes/flashmod_physical_drive.h"
#include "core/attributes/flashmod_sep.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_sep.h"
#include "core/device_finder.h"
#include "operations/flash/flash_product_table.h"

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;
namespace FPD = Interface::FlashMod::PhysicalDrive;
namespace FSEP = Interface::FlashMod::SEP;

typedef Common::shared_ptr<Core::Device> Handle;

// Whether a flash that succeeds puts the image's firmware to work at once
// on a device whose re-read shows its revision: a physical drive flashed
// immediately, unless by mode E alone, which leaves the activation for
// later. (A controller runs its new firmware after a restart; a SEP's
// case is SepTakesEffectNow.)
bool TakesEffectNow(FlashKind kind, const std::string& operationName, int driveMode) {
  return kind == FlashKind::kDrive && operationName == FPD::OPERATION_WRITE_FLASH_PHYSICAL_DRIVE && driveMode != 0x0E;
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

}  // namespace

FlashRevisionCheck::FlashRevisionCheck(const Handle& device, const FlashRequest& request)
    : m_device(device),
      m_kind(request.kind),
      m_before(device->GetValueFor(PD::ATTR_NAME_FIRMWARE_REVISION)),
      m_takesEffectNow(request.kind == FlashKind::kSep
                           ? SepTakesEffectNow(device, request.operationName, request.sesMode, request.sepReset)
                           : TakesEffectNow(request.kind, request.operationName, request.driveMode)) {}

bool FlashRevisionCheck::Confirm(CLIPrinter& printer) const {
  // A download the device took without a word may still have left its
  // firmware as it was (an image that ended early).
  if (!m_takesEffectNow) return true;
  const std::string after = m_kind == FlashKind::kSep ? RereadSepRevision(m_device)
                                                      : m_device->GetValueFor(PD::ATTR_NAME_FIRMWARE_REVISION);
  if (m_before.empty() || after != m_before) return true;
  CError::PrintError(printer,
                     std::string("The image was sent, but the ") + FlashDeviceWord(m_kind) +
                         " still reports firmware revision " + Common::Trim(m_before) +
                         ": the flash did not take effect.",
                     "", 1);
  return false;
}
