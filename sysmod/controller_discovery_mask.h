// The allowed-controller-discovery mask: which controller models discovery
// admits. A mask type and a list of controller names (the identity table's
// ATTR_VALUE_CONTROLLER_NAME_... values); names compare as exact text.
//
// At process start the type is "disabled" with an empty list, which admits
// every name. The module root's allowed-controller-discovery write replaces
// type and names together; discovery asks IsControllerDiscoveryAllowed.
//
// Plain process-wide data without a lock: written and read on the command
// executor thread.
#pragma once

#include <string>
#include <vector>

namespace Core::SysMod {

// The two mask types, texts equal to the module root's value constants.
inline constexpr char kMaskTypeEnabled[] = "ATTR_VALUE_MASK_TYPE_ENABLED";
inline constexpr char kMaskTypeDisabled[] = "ATTR_VALUE_MASK_TYPE_DISABLED";

// Replaces the mask. The type is kept as given (any other text admits
// nothing); a name given twice is kept once, in the order first given.
void SetControllerDiscoveryMask(const std::string& type, const std::vector<std::string>& names);
const std::string& GetControllerDiscoveryMaskType();
bool IsInControllerDiscoveryMask(const std::string& controllerName);

}  // namespace Core::SysMod

// With the "enabled" type true exactly for the listed names; with the
// "disabled" type true for every name not listed; false for any other type.
bool IsControllerDiscoveryAllowed(const std::string& controllerName);
