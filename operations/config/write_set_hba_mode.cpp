/*
 * Decides whether a controller may be switched to HBA mode, lists the two mode values and carries
 * out the switch. The filter runs the eligibility steps against the attributes published on the
 * device, without sending a command. The visit does not repeat those steps: it senses the
 * parameter block, checks the argument, changes the HBA bits in the sensed copy and writes the
 * block back. Sense must come before the change, since the write sends the whole block and the
 * remaining bytes have to be the controller's own.
 */
#include "operations/config/write_set_hba_mode.h"

#include <cctype>
#include <cstdlib>
#include <string>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "core/attributes/configmod_controller_modes.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_features.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "operations/config/parameter_capabilities.h"
#include "operations/framework/execute_and_record.h"
#include "operations/info/controller_info_groups.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace CAC = Interface::ConfigMod::ArrayController;
namespace Reason = Interface::ConfigMod::UnavailableOperationReason;
namespace Ret = Interface::NIMBMod::OperationReturn;

// A float, like the result of DecimalVersion, so that both sides of the comparison are rounded
// alike and a version of exactly 4.86 passes.
constexpr float kBrisaltMinimumFirmware = 4.86f;
constexpr std::uint8_t kDunmoorHbaBits = 0x08;
constexpr std::uint8_t kHbaBits = 0x0C;

bool Is(const Core::Device& device, const char* name, const char* value) { return device.HasAttributeAndIs(name, value); }

// A version text read as a decimal floating-point number: leading white
// space skipped, the reading stops at the first character that does not
// fit (sign, digits, point, exponent). Only the decimal form is read, so
// "0x5" is 0 and not the 5 a general conversion would make of it.
float DecimalVersion(const std::string& text) {
  // Index of the next unread character; the digits lambda captures it by reference and moves it
  // forward.
  std::size_t at = 0;
  // Consumes a run of digits, possibly empty, and tells whether there was at least one.
  const auto digits = [&] {
    const std::size_t from = at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
    return at > from;
  };
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  const std::size_t begin = at;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  bool mantissa = digits();
  if (at < text.size() && text[at] == '.') {
    ++at;
    // The call to digits must stand first. With mantissa on the left, "4.86" would short-circuit
    // after the 4, the 86 would stay unread and the result would be 4.0. This order also accepts
    // "5." and ".5", while a lone "." has no digit on either side and gives 0.
    mantissa = digits() || mantissa;
  }
  if (!mantissa) return 0.0f;
  // The end moves past an exponent only if digits follow it. "4.86e" is therefore cut to "4.86",
  // and "4.86e1" is read whole as 48.6.
  std::size_t end = at;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (digits()) end = at;
  }
  return static_cast<float>(std::strtod(text.substr(begin, end - begin).c_str(), nullptr));
}

// Shared by the steps to record a refusal; a null advice leaves the fix advice unset.
void Refuse(Core::FilterReturn& result, const char* reason, const std::string& comment, const char* advice) {
  result.SetUnavailableReason(reason);
  result.SetComment(comment);
  if (advice != nullptr) result.SetFixAdvice(advice);
}

class WriteSetHBAModeFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    // Without a device no step can run, and the result goes back as constructed.
    if (!device) return result;
    using namespace HBAModeEligibility;
    SupportStep(*device, result);
    // Runs even when SupportStep has refused, so a mixed-mode controller is pointed to the port
    // mode operation in that case too. The steps after it run only while the result is still
    // available, so the first refusal among them is the one reported.
    MixedModeStep(*device, result);
    if (result.IsAvailable()) FirmwareFamilyStep(*device, result);
    if (result.IsAvailable()) MinimumFirmwareStep(*device, result);
    if (result.IsAvailable()) EncryptionStep(*device, result);
    if (result.IsAvailable()) LogicalVolumesStep(*device, result);
    return result;
  }
};

}  // namespace

namespace HBAModeEligibility {

void SupportStep(const Core::Device& controller, Core::FilterReturn& result) {
  if (Is(controller, AC::ATTR_NAME_HBA_MODE_SUPPORTED, AC::ATTR_VALUE_HBA_MODE_SUPPORTED_TRUE)) return;
  Refuse(result, Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED,
         "The controller is reporting it does not support HBA mode - (pIDControllerBuffer->dwYetMoreControllerFlags & "
         "BIT25)",
         "Upgrade the controller and/or FW");
}

void MixedModeStep(const Core::Device& controller, Core::FilterReturn& result) {
  if (!Is(controller, AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, AC::ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE)) return;
  Refuse(result, Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED,
         "The controller is reporting it supports Mixed mode\n", "Use the WriteSetPortMode operation.");
}

void FirmwareFamilyStep(const Core::Device& controller, Core::FilterReturn& result) {
  for (const char* family : {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QUORAL, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MOLTRA,
                             AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRISALT}) {
    if (Is(controller, AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, family)) return;
  }
  Refuse(result, Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED,
         "The operation is only supported on ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY: FENWIX, MOLTRA and BRISALT", nullptr);
}

void MinimumFirmwareStep(const Core::Device& controller, Core::FilterReturn& result) {
  // The minimum applies to this family alone; other families leave the step unrefused whatever
  // their version.
  if (!Is(controller, AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRISALT)) return;
  // A controller that reports no version counts as 0.0.
  float version = 0.0f;
  if (controller.HasAttribute(AC::ATTR_NAME_FIRMWARE_VERSION))
    version = DecimalVersion(controller.GetValueFor(AC::ATTR_NAME_FIRMWARE_VERSION));
  // "4.72" is refused, "4.86" and "5.00" pass. A missing or unreadable version counts as 0 and is
  // refused.
  if (!(kBrisaltMinimumFirmware > version)) return;
  Refuse(result, Reason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED, "This Brisalt controller does not support HBA mode",
         "Upgrade the FW to 4.86 or later");
}

void EncryptionStep(const Core::Device& controller, Core::FilterReturn& result) {
  if (!Is(controller, AC::ATTR_NAME_ENCRYPTION_ENABLED, AC::ATTR_VALUE_ENCRYPTION_ENABLED_TRUE)) return;
  Refuse(result, Reason::ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_CONFIG_LOCKOUT, "Encryption is enabled on the controller",
         "Disable Encryption");
}

void LogicalVolumesStep(const Core::Device& controller, Core::FilterReturn& result) {
  // The count is compared as text, so only the exact string "0" means no volumes.
  if (!controller.HasAttribute(AC::ATTR_NAME_LOGICAL_DRIVE_COUNT) ||
      controller.GetValueFor(AC::ATTR_NAME_LOGICAL_DRIVE_COUNT) == "0")
    return;
  Refuse(result, Reason::ATTR_VALUE_UNAVAILABLE_REASON_HAS_LOGICAL_VOLUMES,
         "There are existing logical volumes on the controller",
         "Delete all arrays and volumes prior to switching to HBA mode");
}

std::uint8_t Mask(const Core::Device& controller) {
  return Is(controller, AC::ATTR_NAME_DUNMOOR_HBA_MODE_SUPPORTED, AC::ATTR_VALUE_DUNMOOR_HBA_MODE_SUPPORTED_TRUE)
             ? kDunmoorHbaBits
             : kHbaBits;
}

void WriteHBABits(Schema::ArrayController& controller, ControllerParameterBlock& block, bool enable,
                  Core::OperationReturn& result) {
  const std::uint8_t mask = Mask(controller);
  std::uint8_t& flags = block->bNVRAMFlags;
  // With mask 0x0C, flags of 0x41 become 0x4D on enable, and 0x4D goes back to 0x41 on disable.
  // Bits outside the mask keep their sensed value. The cast is needed because the bit operators
  // work on int.
  flags = static_cast<std::uint8_t>(enable ? (flags | mask) : (flags & ~mask));
  SetControllerParameterBlock(controller, block, result);
}

}  // namespace HBAModeEligibility

Core::OperationReturn WriteSetHBAMode::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  ControllerParameterBlock block;
  // On a failed sense the block holds nothing fit to write back, so the visit ends with what the
  // sense recorded in result.
  if (!SenseControllerParameterBlock(controller, result, block)) return result;
  if (!HasArgument(CAC::ATTR_NAME_HBA_MODE)) return result;
  const std::string value = GetArgument(CAC::ATTR_NAME_HBA_MODE);
  // Both texts are tested before anything is written. Past this point a value that is not ENABLE
  // can only be DISABLE, which is why the call below may pass a single bool.
  if (value != CAC::ATTR_VALUE_HBA_MODE_ENABLE && value != CAC::ATTR_VALUE_HBA_MODE_DISABLE) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, CAC::ATTR_NAME_HBA_MODE, result);
    return result;
  }
  HBAModeEligibility::WriteHBABits(controller, block, value == CAC::ATTR_VALUE_HBA_MODE_ENABLE, result);
  return result;
}

Common::shared_ptr<Core::Capability> WriteSetHBAMode::pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) {
  using namespace ParameterCapabilities;
  Handle root(new Core::Capability());
  // A missing device or one without HBA support gets an empty root, with no mode parameter to
  // choose from.
  if (!device || !Is(*device, AC::ATTR_NAME_HBA_MODE_SUPPORTED, AC::ATTR_VALUE_HBA_MODE_SUPPORTED_TRUE)) return root;
  // The current value comes from the published controller mode, not from the NVRAM bits, so a
  // switch just written does not show here by itself. A mode other than HBA marks DISABLE as
  // current.
  const bool hba = Is(*device, AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_HBA);
  Handle mode = ListParameter(CAC::ATTR_NAME_HBA_MODE);
  AddValue(mode, CAC::ATTR_VALUE_HBA_MODE_ENABLE, false, hba);
  AddValue(mode, CAC::ATTR_VALUE_HBA_MODE_DISABLE, true, !hba);
  root->AddChild(mode);
  return root;
}

std::string WriteSetHBAMode::nameImpl() const { return CAC::OPERATION_WRITE_SET_HBA_MODE; }

Common::shared_ptr<Core::Filter> WriteSetHBAMode::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteSetHBAModeFilter());
}

}  // namespace Operations
