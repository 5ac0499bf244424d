#include "cli/dispatch/flash_revision_check.h"

#include "cli/dispatch/storage_utils.h"
#include "cli/facade/device_relations.h"
#include "command/firmware_download_commands.h"
#include "common/string_utils.h"
#include "core/attributes/flashmod_physical_drive.h"
#include "core/attributes/flashmod_sep.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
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

// Whether a SEP flash that succeeds runs the image's firmware, found
// again, once the command ends: a product flashed by mode 7, or by mode E
// then F with its reset asked for (the flash waits for the SEP to come
// back); a SES flash by mode 5 or 7. A mode E download alone (or an E then
// F product without the reset) leaves the activation pending; a SES flash
// by mode E+F restarts the SEP and does not wait for it, so only its
// answers tell.
bool SepTakesEffectNow(Handle sep, const std::string& operationName, int sesMode, bool reset) {
  if (operationName == FSEP::OPERATION_WRITE_FLASH_SES_FIRMWARE) return sesMode == 0x05 || sesMode == 0x07;
  FlashProductInfo info;
  GetFlashProductInfo(sep, info);
  return info.m_Mode == 0x07 || (info.m_Mode == 0xEF && reset);
}

// The firmware revision sep reports now. A SEP's own re-read keeps its
// revision; only its controller's discovery reads it, so the controller is
// discovered again and the SEP of the same number looked for. false when
// it is not found again.
bool RereadSepRevision(const Handle& sep, std::string& revision) {
  namespace SEP = Interface::StorageMod::SEP;
  const Handle controller = GetControllerOfDevice(sep);
  if (!controller || !sep->HasAttribute(SEP::ATTR_NAME_DEVICE_NUMBER)) return false;
  const std::string number = sep->GetValueFor(SEP::ATTR_NAME_DEVICE_NUMBER);
  Core::Device::ReenumeratePredicate everything;
  controller->Reenumerate(everything);
  Core::DeviceFinder finder(controller);
  finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE, SEP::ATTR_VALUE_TYPE_SEP));
  finder.AddCriterion(Core::Attribute(SEP::ATTR_NAME_DEVICE_NUMBER, number));
  const Handle found = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  if (!found) return false;
  revision = found->GetValueFor(SEP::ATTR_NAME_FIRMWARE_REVISION);
  return true;
}

// The revision a text image names in its header record: the last word of
// the header's text ("CVX EPS 12G 3.10"). Empty for a raw image.
std::string CarriedRevision(const std::vector<std::uint8_t>& image) {
  const std::string header =
      Common::Trim(TextImageHeader(image.data(), static_cast<std::uint32_t>(image.size())));
  const std::size_t blank = header.find_last_of(" \t");
  return blank == std::string::npos ? header : header.substr(blank + 1);
}

}  // namespace

FlashRevisionCheck::FlashRevisionCheck(const Handle& device, const FlashRequest& request,
                                       const std::vector<std::uint8_t>& image)
    : m_device(device),
      m_kind(request.kind),
      m_before(Common::Trim(device->GetValueFor(PD::ATTR_NAME_FIRMWARE_REVISION))),
      m_carried(CarriedRevision(image)),
      m_takesEffectNow(request.kind == FlashKind::kSep
                           ? SepTakesEffectNow(device, request.operationName, request.sesMode, request.sepReset)
                           : TakesEffectNow(request.kind, request.operationName, request.driveMode)) {}

FlashRevisionCheck::Effect FlashRevisionCheck::Check() const {
  Effect effect;
  // A flash whose image starts later is what the device's answers said.
  effect.confirmed = !m_takesEffectNow;
  if (!m_takesEffectNow) return effect;
  std::string after;
  if (m_kind != FlashKind::kSep) {
    after = m_device->GetValueFor(PD::ATTR_NAME_FIRMWARE_REVISION);
  } else if (!RereadSepRevision(m_device, after)) {
    effect.problem = "the SEP was not found when its controller was read again: the firmware it runs is not known.";
    return effect;
  }
  after = Common::Trim(after);
  if (!m_carried.empty() && after != m_carried) {
    effect.problem = std::string("the ") + FlashDeviceWord(m_kind) + " reports firmware revision " + after +
                     ", not " + m_carried + " that the image carries: the flash did not take effect.";
    return effect;
  }
  effect.confirmed = !m_carried.empty() || (!after.empty() && after != m_before);
  return effect;
}
