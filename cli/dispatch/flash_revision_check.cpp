#include "cli/dispatch/flash_revision_check.h"

#include "cli/dispatch/storage_utils.h"
#include "cli/facade/device_relations.h"
#include "common/string_utils.h"
#include "core/attributes/flashmod_physical_drive.h"
#include "core/attributes/flashmod_sep.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_sep.h"
#include "core/device_finder.h"
#include "operations/flash/flash_product_table.h"
#include "operations/flash/microcode_activation.h"

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;
namespace SEP = Interface::StorageMod::SEP;
namespace FPD = Interface::FlashMod::PhysicalDrive;
namespace FSEP = Interface::FlashMod::SEP;

typedef Common::shared_ptr<Core::Device> Handle;

constexpr int kDeferredMode = 0x0E;
constexpr int kDownloadAndActivate = 0xEF;

// Whether a flash that succeeds puts the image's firmware to work at once
// on a device whose re-read shows its revision: a physical drive flashed
// immediately, unless by mode E alone, which leaves the activation for
// later. (A controller runs its new firmware after a restart; a SEP's
// case is SepTakesEffectNow.)
bool TakesEffectNow(FlashKind kind, const std::string& operationName, int driveMode) {
  return kind == FlashKind::kDrive && operationName == FPD::OPERATION_WRITE_FLASH_PHYSICAL_DRIVE &&
         driveMode != kDeferredMode;
}

// The download mode of sep's flash product (0 when it has none).
int ProductMode(Handle sep) {
  FlashProductInfo info;
  GetFlashProductInfo(sep, info);
  return info.m_Mode;
}

// Whether a SEP flash that succeeds runs the image's firmware, found
// again, once the command ends: a product flashed by mode 7, or by mode E
// then F with its reset asked for (the flash waits for the SEP to come
// back); a SES flash by mode 5 or 7. A mode E download alone (or an E then
// F product without the reset) leaves the activation pending; a SES flash
// by mode E+F restarts the SEP and does not wait for it, so only its
// answers tell.
bool SepTakesEffectNow(Handle sep, const FlashRequest& request) {
  if (request.operationName == FSEP::OPERATION_WRITE_FLASH_SES_FIRMWARE)
    return request.sesMode == 0x05 || request.sesMode == 0x07;
  const int mode = ProductMode(sep);
  return mode == 0x07 || (mode == kDownloadAndActivate && request.sepReset);
}

bool IsZeroWwid(const std::string& wwid) { return wwid.find_first_not_of("0 ") == std::string::npos; }

// The SEP as its controller reports it now. A SEP's own re-read keeps its
// revision; only its controller's discovery reads it, so the controller is
// discovered again and the SEP looked for by what identifies it: its WWID
// (a SEP that restarts may come back under another number, as the flash's
// own search allows), or its number where it has no WWID. Empty when it is
// not found again.
Handle RereadSep(const Handle& sep, const std::string& wwid) {
  const Handle controller = GetControllerOfDevice(sep);
  if (!controller) return Handle();
  const bool byWwid = !IsZeroWwid(wwid);
  if (!byWwid && !sep->HasAttribute(SEP::ATTR_NAME_DEVICE_NUMBER)) return Handle();
  const std::string number = sep->GetValueFor(SEP::ATTR_NAME_DEVICE_NUMBER);
  Core::Device::ReenumeratePredicate everything;
  controller->Reenumerate(everything);
  Core::DeviceFinder finder(controller);
  finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE, SEP::ATTR_VALUE_TYPE_SEP));
  if (byWwid)
    finder.AddCriterion(Core::Attribute(SEP::ATTR_NAME_WWID, wwid));
  else
    finder.AddCriterion(Core::Attribute(SEP::ATTR_NAME_DEVICE_NUMBER, number));
  return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
}

}  // namespace

FlashRevisionCheck::FlashRevisionCheck(const Handle& device, const FlashRequest& request)
    : m_device(device),
      m_request(request),
      m_before(Common::Trim(device->GetValueFor(PD::ATTR_NAME_FIRMWARE_REVISION))),
      m_wwid(request.kind == FlashKind::kSep ? Common::Trim(device->GetValueFor(SEP::ATTR_NAME_WWID)) : ""),
      m_takesEffectNow(request.kind == FlashKind::kSep
                           ? SepTakesEffectNow(device, request)
                           : TakesEffectNow(request.kind, request.operationName, request.driveMode)) {}

bool FlashRevisionCheck::ActivationIsTheDevicesWord() const {
  // A mode 0x0F activation the device took, or a SEP that restarted with
  // it and was found again, is a report of its own.
  if (m_request.kind == FlashKind::kDrive) return m_request.driveMode != kDownloadAndActivate;
  return !(m_request.operationName == FSEP::OPERATION_WRITE_FLASH_SEP_FIRMWARE &&
           ProductMode(m_device) == kDownloadAndActivate);
}

void FlashRevisionCheck::AskActivation(bool succeeded) {
  if (!succeeded || !m_takesEffectNow || !ActivationIsTheDevicesWord()) return;
  auto* scsi = dynamic_cast<SCSIDevice*>(m_device.get());
  m_activation = static_cast<int>(scsi != nullptr ? Operations::ReadMicrocodeActivation(*scsi)
                                                  : Operations::MicrocodeActivation::kUnreadable);
}

bool FlashRevisionCheck::ActivationReported(std::string& why) const {
  using Operations::MicrocodeActivation;
  if (!ActivationIsTheDevicesWord()) return true;
  const std::string word = FlashDeviceWord(m_request.kind);
  const auto activation = static_cast<MicrocodeActivation>(m_activation);
  if (m_activation >= 0 && activation == MicrocodeActivation::kAtLastWriteBuffer) return true;
  if (m_activation >= 0 && activation == MicrocodeActivation::kImageRefused)
    why = "The " + word + " refused the image when it was to activate it (a cut or foreign image): it runs the "
          "firmware it ran before.";
  else if (m_activation >= 0 && activation == MicrocodeActivation::kAfterResetOrPowerOn)
    why = "The " + word +
          " puts new firmware to work after a reset or a power-on: until then nothing shows that it took the image.";
  else
    why = "The " + word +
          " did not report the image active: nothing shows that it runs it (a cut or foreign image looks the same).";
  return false;
}

FlashRevisionCheck::Effect FlashRevisionCheck::Check(bool succeeded) const {
  Effect effect;
  // A flash whose image starts later is what the device's answers said.
  effect.confirmed = !m_takesEffectNow;
  if (!m_takesEffectNow) return effect;
  const Handle now = m_request.kind == FlashKind::kSep ? RereadSep(m_device, m_wwid) : m_device;
  if (!now) {
    effect.problem = "the SEP was not found when its controller was read again: the firmware it runs is not known.";
    return effect;
  }
  const std::string after = Common::Trim(now->GetValueFor(PD::ATTR_NAME_FIRMWARE_REVISION));
  effect.confirmed = !after.empty() && after != m_before;
  if (effect.confirmed || !succeeded) return effect;
  effect.unchanged = std::string("The ") + FlashDeviceWord(m_request.kind) + " accepted the image and still reports " +
                     (after.empty() ? "no firmware revision" : after) + ".";
  std::string why;
  if (!ActivationReported(why)) effect.problem = why;
  return effect;
}
