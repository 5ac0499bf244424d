// The encryption commands of the command line. Each runs the same frame on
// its target: the left-over parameters, the target's kind, encryption
// support, HBA mode, the operation's availability on the controller, its
// arguments, the perform, the result check and a re-enumeration of the
// controller, so that its encryption attributes are current for the next
// command. Each failing step prints one error (code 1) and ends the
// command for that target; nothing after it is sent.
//
// The echo of a left-over parameter masks every value behind the command
// word, since a mistyped secret is still a secret.
#include "cli/dispatch/encryption_frame.h"

#include "cli/dispatch/parse_number.h"
#include "cli/facade/device_relations.h"
#include "cli/facade/mfacade.h"
#include "cli/words/cli_error.h"
#include "common/secure_zero.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_features.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/capability_finder.h"

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace Cap = Interface::NIMBMod::Capability;

}  // namespace

namespace EncryptionFrame {

bool IsExpressMode(const Common::shared_ptr<Core::Device>& controller) {
  return controller && controller->IsTrue(AC::ATTR_NAME_ENCRYPTION_ONE_BUTTON_MODE);
}

std::string LengthRefusal(const Common::shared_ptr<Core::Capability>& limits, const std::string& text,
                          const std::string& word) {
  if (!limits) return std::string();
  const std::string prefix = "Invalid parameters. \"" + word + "\" - The value entered contains ";
  if (limits->HasAttribute(Cap::ATTR_NAME_MINIMUM_VALUE)) {
    const std::string minimum = limits->GetValueFor(Cap::ATTR_NAME_MINIMUM_VALUE);
    if (text.size() < ParseNumber64(minimum)) return prefix + "less than the minimum number of chars: " + minimum;
  }
  if (limits->HasAttribute(Cap::ATTR_NAME_MAXIMUM_VALUE)) {
    const std::string maximum = limits->GetValueFor(Cap::ATTR_NAME_MAXIMUM_VALUE);
    if (text.size() > ParseNumber64(maximum)) return prefix + "more than the maximum number of chars: " + maximum;
  }
  return std::string();
}

bool WithinPublishedLimits(CLIPrinter& printer, const Common::shared_ptr<Core::Capability>& tree,
                           const char* attributeName, const std::string& text, const char* word) {
  if (!tree) return true;
  Core::CapabilityFinder finder(tree);
  finder.AddCriterion(Core::Attribute(Cap::ATTR_NAME_ATTRIBUTE_NAME, attributeName));
  const std::string refusal = LengthRefusal(finder.FindFirst(), text, word);
  if (refusal.empty()) return true;
  CError::PrintError(printer, refusal, "", 1);
  return false;
}

bool IsController(CLIPrinter& printer, const Common::shared_ptr<Core::Device>& target) {
  if (target && CMFacade(printer).IsDeviceOfType(target, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) return true;
  CError::PrintError(printer, kNotAController, "", 1);
  return false;
}

bool SupportsEncryption(CLIPrinter& printer, const Common::shared_ptr<Core::Device>& controller) {
  if (controller &&
      controller->HasAttributeAndIs(AC::ATTR_NAME_ENCRYPTION_SUPPORTED, AC::ATTR_VALUE_ENCRYPTION_SUPPORTED_TRUE)) {
    return true;
  }
  CError::PrintError(printer, kNotSupported, "", 1);
  return false;
}

bool IsNotInHbaMode(CLIPrinter& printer, const Common::shared_ptr<Core::Device>& controller) {
  if (!IsHBAModeActiveOrPending(controller)) return true;
  CError::PrintError(printer, kHbaMode, "", 1);
  return false;
}

Common::shared_ptr<Core::DeviceOperation> FindOperation(CLIPrinter& printer,
                                                        const Common::shared_ptr<Core::Device>& controller,
                                                        const std::string& operationName) {
  Common::shared_ptr<Core::DeviceOperation> operation;
  if (controller->HasOperation(operationName)) operation = controller->GetOperation(operationName);
  if (!operation) CError::PrintOperationNotSupported(printer, controller, operationName);
  return operation;
}

void Reread(const Common::shared_ptr<Core::Device>& controller) {
  Core::Device::ReenumeratePredicate everything;
  controller->Reenumerate(everything);
}

std::string TakeSecret(ParameterList& parameters, const std::string& name) {
  for (auto it = parameters.begin(); it != parameters.end(); ++it) {
    if (it->first != name) continue;
    std::string value = it->second;
    Common::SecureClear(it->second);
    parameters.erase(it);
    return value;
  }
  return std::string();
}

SecretWipe::~SecretWipe() { Common::SecureClear(m_text); }

}  // namespace EncryptionFrame
