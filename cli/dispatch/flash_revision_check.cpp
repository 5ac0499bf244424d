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
#include "core/attributes/storagemod_tape_drive.h"
#include "core/device_finder.h"
#include "operations/flash/flash_product_table.h"
#include "operations/flash/microcode_activation.h"
#include "operations/framework/product_identification.h"

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;
namespace SEP = Interface::StorageMod::SEP;
namespace FPD = Interface::FlashMod::PhysicalDrive;
namespace FSEP = Interface::FlashMod::SEP;

typedef Common::shared_ptr<Core::Device> Handle;
typedef FlashRevisionCheck::Form Form;

constexpr int kDeferredMode = 0x0E;
constexpr int kDownloadAndActivate = 0xEF;

// The download mode of sep's flash product (0 when it has none).
int ProductMode(Handle sep) {
  FlashProductInfo info;
  GetFlashProductInfo(sep, info);
  return info.m_Mode;
}

// How the flash of request on device meets the image's activation. A
// drive: a deferred update is queued with its controller; a download by
// mode E alone waits for a later activation; every other form activates.
// A SEP: a product flashed by mode 7, or by mode E then F with its reset
// asked for (the flash waits for the SEP to come back), activates; a mode
// E product, or an E then F one without the reset, holds the image, and
// when the reset was asked for its activation did not happen; a SES flash
// by mode 5 or 7 activates, by mode E holds, by mode E+F restarts the SEP
// without waiting for it.
Form FormOf(const Handle& device, const FlashRequest& request) {
  switch (request.kind) {
    case FlashKind::kController:
      return Form::kLater;
    case FlashKind::kDrive:
      if (request.operationName == FPD::OPERATION_PHYSICAL_DRIVE_WRITE_DEFERRED_UPDATE) return Form::kQueued;
      [[fallthrough]];
    case FlashKind::kTape:
      return request.driveMode == kDeferredMode ? Form::kHeld : Form::kNow;
    case FlashKind::kSep:
      break;
  }
  if (request.operationName == FSEP::OPERATION_WRITE_FLASH_SES_FIRMWARE) {
    if (request.sesMode == kDeferredMode) return Form::kHeld;
    return request.sesMode == 0x05 || request.sesMode == 0x07 ? Form::kNow : Form::kLater;
  }
  switch (ProductMode(device)) {
    case 0x07: return Form::kNow;
    case kDownloadAndActivate: return request.sepReset ? Form::kNow : Form::kHeld;
    case kDeferredMode: return request.sepReset ? Form::kAskedNotPerformed : Form::kHeld;
    default: return Form::kLater;
  }
}

// The revision a device of kind reports.
std::string RevisionOf(const Core::Device& device, FlashKind kind) {
  return Common::Trim(device.GetValueFor(kind == FlashKind::kTape ? Interface::StorageMod::TapeDrive::ATTR_NAME_REVISION_LEVEL
                                                                  : PD::ATTR_NAME_FIRMWARE_REVISION));
}

// What identifies a SEP of the tree, as its attributes give it.
Operations::SepIdentity IdentityOf(const Handle& sep) {
  Operations::SepIdentity identity;
  identity.product = GetProductID(sep);
  identity.wwid = Common::Trim(sep->GetValueFor(SEP::ATTR_NAME_WWID));
  identity.port = Common::Trim(sep->GetValueFor(SEP::ATTR_NAME_PORT));
  const int box = Common::StringToNumber(sep->GetValueFor(SEP::ATTR_NAME_BOX));
  identity.box = box >= 1 && box <= 254 ? static_cast<std::uint8_t>(box) : 0;
  return identity;
}

// The SEP as its controller reports it now. A SEP's own re-read keeps its
// revision; only its controller's discovery reads it, so the controller is
// discovered again and the SEP looked for by the rule the flash's own
// search uses: its WWID, or its product at its port and box (a SEP that
// restarts may come back under another number and, where its WWID follows
// its number, another WWID). Empty when it is not found again.
Handle RereadSep(const Handle& sep, const Operations::SepIdentity& before) {
  const Handle controller = GetControllerOfDevice(sep);
  if (!controller) return Handle();
  Core::Device::ReenumeratePredicate everything;
  controller->Reenumerate(everything);
  Core::DeviceFinder finder(controller);
  finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE, SEP::ATTR_VALUE_TYPE_SEP));
  Common::list<Handle> seps;
  finder.Find(seps, Core::DeviceFinder::kDepthFirst);
  for (const Handle& candidate : seps)
    if (Operations::IsSameSep(before, IdentityOf(candidate))) return candidate;
  return Handle();
}

// The tape drive as its controller reports it now: a tape drive's own
// re-read keeps its revision, so its controller is discovered again and
// the drive found by its number. Empty when it is not found again.
Handle RereadTape(const Handle& tape) {
  namespace TD = Interface::StorageMod::TapeDrive;
  const Handle controller = GetControllerOfDevice(tape);
  if (!controller) return tape;
  const std::string number = tape->GetValueFor(TD::ATTR_NAME_DEVICE_NUMBER);
  Core::Device::ReenumeratePredicate everything;
  controller->Reenumerate(everything);
  Core::DeviceFinder finder(controller);
  finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE, TD::ATTR_VALUE_TYPE_TAPE_DRIVE));
  finder.AddCriterion(Core::Attribute(TD::ATTR_NAME_DEVICE_NUMBER, number));
  return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
}

}  // namespace

FlashRevisionCheck::FlashRevisionCheck(const Handle& device, const FlashRequest& request)
    : m_device(device),
      m_request(request),
      m_before(RevisionOf(*device, request.kind)),
      m_form(FormOf(device, request)) {
  if (request.kind == FlashKind::kSep) m_sep = IdentityOf(device);
}

bool FlashRevisionCheck::ActivationIsTheDevicesWord() const {
  // A mode 0x0F activation the device took, or a SEP that restarted with
  // it and was found again, is a report of its own.
  if (m_request.kind == FlashKind::kDrive || m_request.kind == FlashKind::kTape)
    return m_request.driveMode != kDownloadAndActivate;
  return !(m_request.operationName == FSEP::OPERATION_WRITE_FLASH_SEP_FIRMWARE &&
           ProductMode(m_device) == kDownloadAndActivate);
}

void FlashRevisionCheck::AskActivation(bool succeeded) {
  if (!succeeded) return;
  const bool asked = (m_form == Form::kNow && ActivationIsTheDevicesWord()) || m_form == Form::kHeld ||
                     m_form == Form::kAskedNotPerformed;
  if (!asked) return;
  auto* scsi = dynamic_cast<SCSIDevice*>(m_device.get());
  m_activation = static_cast<int>(scsi != nullptr ? Operations::ReadMicrocodeActivation(*scsi)
                                                  : Operations::MicrocodeActivation::kUnreadable);
}

void FlashRevisionCheck::AskRefusal(bool succeeded) {
  constexpr int kWholeImageMode = 0x05;
  const bool whole = m_request.operationName == FSEP::OPERATION_WRITE_FLASH_SES_FIRMWARE
                         ? m_request.sesMode == kWholeImageMode
                         : (m_request.kind == FlashKind::kDrive || m_request.kind == FlashKind::kTape) &&
                               m_request.driveMode == kWholeImageMode;
  if (!whole) AskActivation(succeeded);
}

std::string FlashRevisionCheck::UncertainRefusal(bool succeeded) const {
  // The flash resets such a SEP after a refused download too: its last
  // piece may be answered with a refusal for an image it takes.
  if (succeeded || m_form != Form::kHeld || m_request.operationName != FSEP::OPERATION_WRITE_FLASH_SEP_FIRMWARE ||
      ProductMode(m_device) != kDownloadAndActivate)
    return "";
  return "The SEP answered the last piece of the image with a refusal, as a SEP of its product may also do for an "
         "image it takes: only its reset shows whether it holds the new firmware, and until then it runs " +
         (m_before.empty() ? std::string("its old firmware") : m_before) +
         ". Flash it with immediate=enable to have it reset and found again.";
}

std::string FlashRevisionCheck::RefusalAfterwards() const {
  if (!RefusedAfterwards()) return "";
  if (m_form == Form::kHeld || m_form == Form::kAskedNotPerformed) return HeldRefusal();
  return "The " + std::string(FlashDeviceWord(m_request.kind)) +
         " refused the image when it was to activate it (a cut or foreign image): it runs the firmware it ran "
         "before.";
}

bool FlashRevisionCheck::RefusedAfterwards() const {
  return m_activation >= 0 &&
         static_cast<Operations::MicrocodeActivation>(m_activation) == Operations::MicrocodeActivation::kImageRefused;
}

bool FlashRevisionCheck::ActivationReported(std::string& why) const {
  using Operations::MicrocodeActivation;
  if (!ActivationIsTheDevicesWord()) return true;
  const std::string word = FlashDeviceWord(m_request.kind);
  const auto activation = static_cast<MicrocodeActivation>(m_activation);
  if (m_activation >= 0 && activation == MicrocodeActivation::kAtLastWriteBuffer) return true;
  if (m_activation >= 0 && activation == MicrocodeActivation::kAfterResetOrPowerOn)
    why = "The " + word +
          " puts new firmware to work after a reset or a power-on: until then nothing shows that it took the image.";
  else
    why = "The " + word +
          " did not report the image active: nothing shows that it runs it (a cut or foreign image looks the same).";
  return false;
}

std::string FlashRevisionCheck::HeldRefusal() const {
  return std::string("The ") + FlashDeviceWord(m_request.kind) +
         " refused the image (a cut or foreign image): it holds no new firmware and runs " +
         (m_before.empty() ? std::string("the firmware it ran before") : m_before) + ".";
}

FlashRevisionCheck::Effect FlashRevisionCheck::Check(bool succeeded) const {
  Effect effect;
  const std::string word = FlashDeviceWord(m_request.kind);
  switch (m_form) {
    case Form::kLater:
      effect.confirmed = true;
      return effect;
    case Form::kQueued:
      // The controller checked the package, and the image in it, when it
      // queued it.
      effect.confirmed = succeeded;
      if (succeeded)
        effect.pending = "The controller holds the new image for the physical drive, which runs " +
                         (m_before.empty() ? std::string("its old firmware") : m_before) +
                         " until the image is applied at the controller's next restart.";
      return effect;
    case Form::kHeld:
      effect.uncertainRefusal = UncertainRefusal(succeeded);
      if (!succeeded) return effect;
      if (RefusedAfterwards()) {
        effect.refused = true;
        effect.problem = HeldRefusal();
        return effect;
      }
      effect.confirmed = true;
      effect.pending = "The " + word + " holds the new image and runs " +
                       (m_before.empty() ? std::string("its old firmware") : m_before) + " until its next reset" +
                       (m_request.kind == FlashKind::kSep ? "" : " or power-on") + ".";
      return effect;
    case Form::kNow:
    case Form::kAskedNotPerformed:
      break;
  }
  const Handle now = m_request.kind == FlashKind::kSep    ? RereadSep(m_device, m_sep)
                    : m_request.kind == FlashKind::kTape ? RereadTape(m_device)
                                                         : m_device;
  if (!now && m_request.kind == FlashKind::kTape) {
    effect.problem = "The image was sent, but the tape drive was not found when its controller was read again: the "
                     "firmware it runs is not known.";
    return effect;
  }
  if (!now) {
    effect.notFound = true;
    effect.problem =
        "The image was sent, but the SEP was not found when its controller was read again: the firmware it runs is "
        "not known.";
    return effect;
  }
  const std::string after = RevisionOf(*now, m_request.kind);
  effect.confirmed = !after.empty() && after != m_before;
  if (!succeeded) {
    effect.now = after;
    return effect;
  }
  if (RefusedAfterwards() && m_form == Form::kAskedNotPerformed) {
    effect.confirmed = false;
    effect.refused = true;
    effect.problem = HeldRefusal();
    return effect;
  }
  if (RefusedAfterwards()) {
    effect.confirmed = false;
    effect.refused = true;
    effect.problem = RefusalAfterwards();
    return effect;
  }
  if (effect.confirmed) return effect;
  const std::string runs = after.empty() ? std::string("no firmware revision it reports") : after;
  if (m_form == Form::kAskedNotPerformed) {
    effect.problem = "The SEP took the image, but immediate=enable could not activate it: a SEP of this product "
                     "puts new firmware to work only at its next reset, and it still runs " + runs + ".";
    return effect;
  }
  effect.unchanged = "The " + word + " accepted the image and still reports " +
                     (after.empty() ? "no firmware revision" : after) + ".";
  std::string why;
  if (!ActivationReported(why)) effect.problem = why;
  return effect;
}
