// Interface::ConfigMod::ArrayController: the services of a controller's
// encryption roles: changing one role's capabilities, resetting them all,
// and the argument naming the role. Each capability X of a role has the
// attribute ATTR_NAME_ENCRYPTION_USER_CAPS_X with the values
// ATTR_VALUE_ENCRYPTION_USER_CAPS_X_TRUE and _FALSE, texts equal to their
// names (their bits are in encryption_role_capabilities.h).

#ifndef QMVLK_CORE_ATTRIBUTES_CONFIGMOD_ENCRYPTION_ROLES_H_
#define QMVLK_CORE_ATTRIBUTES_CONFIGMOD_ENCRYPTION_ROLES_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace ConfigMod {
namespace ArrayController {

// Operations.
QMVLK_NAME_CONSTANT(OPERATION_WRITE_SET_ENCRYPTION_MANAGE_USER)
QMVLK_NAME_CONSTANT(OPERATION_WRITE_SET_ENCRYPTION_RESET_ROLES)

// The role to change, by the text the controller reports for it.
QMVLK_NAME_CONSTANT(ATTR_NAME_ENCRYPTION_USER_CAPS_USER)

// The prefixes the capability names and values are built from.
inline constexpr char kUserCapsNamePrefix[] = "ATTR_NAME_ENCRYPTION_USER_CAPS_";
inline constexpr char kUserCapsValuePrefix[] = "ATTR_VALUE_ENCRYPTION_USER_CAPS_";

}  // namespace ArrayController
}  // namespace ConfigMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_CONFIGMOD_ENCRYPTION_ROLES_H_
