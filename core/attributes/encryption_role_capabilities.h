// Interface::ConfigMod::ArrayController: the capability bits of a
// controller's encryption roles, as the controller reports them for each
// role and as a login must hold them before an encryption change is
// offered. Each bit X that a role may be given has the argument
// ATTR_NAME_ENCRYPTION_USER_CAPS_X (configmod_encryption_roles.h);
// kRoleCapabilities lists them in the order the arguments are applied and
// the capability tree lists them.

#ifndef QMVLK_CORE_ATTRIBUTES_ENCRYPTION_ROLE_CAPABILITIES_H_
#define QMVLK_CORE_ATTRIBUTES_ENCRYPTION_ROLE_CAPABILITIES_H_

#include <cstdint>

namespace Interface {
namespace ConfigMod {
namespace ArrayController {

inline constexpr std::uint32_t kCapabilityCanSetTime = 0x000001;        // ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_SET_TIME
inline constexpr std::uint32_t kCapabilityCanSetIkek = 0x000002;        // ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_SET_IKEK
inline constexpr std::uint32_t kCapabilityCanSetServer = 0x000004;      // ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_SET_SERVER
inline constexpr std::uint32_t kCapabilityCanSetPassword = 0x000008;    // ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_SET_PASSWORD
inline constexpr std::uint32_t kCapabilityCanSetMode = 0x000010;        // ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_SET_MODE
// ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_SET_LOCAL_KEK_CACHE
inline constexpr std::uint32_t kCapabilityCanSetLocalKekCache = 0x000020;
inline constexpr std::uint32_t kCapabilityCanSetRekey = 0x000040;       // ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_SET_REKEY
inline constexpr std::uint32_t kCapabilityCanSetFwlock = 0x000080;      // ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_SET_FWLOCK
inline constexpr std::uint32_t kCapabilityCanSetFactoryMode = 0x000100; // ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_SET_FACTORYMODE
// ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_SET_LOCAL_KEY_PARAMS
inline constexpr std::uint32_t kCapabilityCanSetLocalKeyParams = 0x000200;
// ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_VERIFY_PASSWORD
inline constexpr std::uint32_t kCapabilityCanVerifyPassword = 0x000400;
// ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_SET_RECOVERY_PARAMS
inline constexpr std::uint32_t kCapabilityCanSetRecoveryParams = 0x000800;
// ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_CHECK_RECOVERY_PARAMS
inline constexpr std::uint32_t kCapabilityCanCheckRecoveryParams = 0x001000;
// ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_SET_CHANGE_REMOVE_BOOT_PASSWORD
inline constexpr std::uint32_t kCapabilityCanSetBootPassword = 0x002000;
// ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_SUSPEND_RESUME_BOOT_PASSWORD
inline constexpr std::uint32_t kCapabilityCanSuspendResumeBootPassword = 0x004000;
inline constexpr std::uint32_t kCapabilityCanImportKek = 0x008000;      // ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_IMPORT_KEK
// ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_REMOVE_BOOT_PASSWORD
inline constexpr std::uint32_t kCapabilityCanRemoveBootPassword = 0x010000;
// ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_GET_PASSWORD_STATUS
inline constexpr std::uint32_t kCapabilityCanGetPasswordStatus = 0x020000;
// ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_DELEGATE_SERVICE
inline constexpr std::uint32_t kCapabilityCanDelegateService = 0x040000;
// ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_CHANGE_CRYPTO_PASSWORD
inline constexpr std::uint32_t kCapabilityCanChangeCryptoPassword = 0x080000;
// ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_CHANGE_USER_PASSWORD
inline constexpr std::uint32_t kCapabilityCanChangeUserPassword = 0x100000;
// ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_RESTORE_DEFAULTS
inline constexpr std::uint32_t kCapabilityCanRestoreDefaults = 0x200000;
// ATTR_NAME_ENCRYPTION_USER_CAPS_CAN_SET_LOCAL_MASTER_KEY_NAME
inline constexpr std::uint32_t kCapabilityCanSetLocalMasterKeyName = 0x400000;
// The bit behind volatile keys; no role argument sets it.
inline constexpr std::uint32_t kCapabilityCanSetVolatileKeys = 0x800000;

// A capability a role may be given: the name its argument and values are
// built from, its bit, and whether the capability tree offers it (the
// suspend-and-resume bit is applied but not offered).
struct RoleCapability {
  const char* name;
  std::uint32_t bit;
  bool offered;
};
inline constexpr RoleCapability kRoleCapabilities[] = {
    {"CAN_SET_TIME", kCapabilityCanSetTime, true},
    {"CAN_SET_IKEK", kCapabilityCanSetIkek, true},
    {"CAN_SET_SERVER", kCapabilityCanSetServer, true},
    {"CAN_SET_PASSWORD", kCapabilityCanSetPassword, true},
    {"CAN_SET_MODE", kCapabilityCanSetMode, true},
    {"CAN_SET_LOCAL_KEK_CACHE", kCapabilityCanSetLocalKekCache, true},
    {"CAN_SET_REKEY", kCapabilityCanSetRekey, true},
    {"CAN_SET_FWLOCK", kCapabilityCanSetFwlock, true},
    {"CAN_SET_FACTORYMODE", kCapabilityCanSetFactoryMode, true},
    {"CAN_SET_LOCAL_KEY_PARAMS", kCapabilityCanSetLocalKeyParams, true},
    {"CAN_VERIFY_PASSWORD", kCapabilityCanVerifyPassword, true},
    {"CAN_SET_RECOVERY_PARAMS", kCapabilityCanSetRecoveryParams, true},
    {"CAN_CHECK_RECOVERY_PARAMS", kCapabilityCanCheckRecoveryParams, true},
    {"CAN_SET_CHANGE_REMOVE_BOOT_PASSWORD", kCapabilityCanSetBootPassword, true},
    {"CAN_SUSPEND_RESUME_BOOT_PASSWORD", kCapabilityCanSuspendResumeBootPassword, false},
    {"CAN_IMPORT_KEK", kCapabilityCanImportKek, true},
    {"CAN_REMOVE_BOOT_PASSWORD", kCapabilityCanRemoveBootPassword, true},
    {"CAN_GET_PASSWORD_STATUS", kCapabilityCanGetPasswordStatus, true},
    {"CAN_DELEGATE_SERVICE", kCapabilityCanDelegateService, true},
    {"CAN_CHANGE_CRYPTO_PASSWORD", kCapabilityCanChangeCryptoPassword, true},
    {"CAN_CHANGE_USER_PASSWORD", kCapabilityCanChangeUserPassword, true},
    {"CAN_RESTORE_DEFAULTS", kCapabilityCanRestoreDefaults, true},
    {"CAN_SET_LOCAL_MASTER_KEY_NAME", kCapabilityCanSetLocalMasterKeyName, true},
};

}  // namespace ArrayController
}  // namespace ConfigMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_ENCRYPTION_ROLE_CAPABILITIES_H_
