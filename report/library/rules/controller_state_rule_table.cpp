// The controller state and cache rules: why a controller that reports
// itself not OK is out of service, why its cache is disabled, and why its
// cache serves no logical drive. Chains, run after the controller's status
// and state have chosen them (ControllerStateAndCacheRules).

#include "report/library/rules/diagnostic_rule_sets.h"

namespace VLKSDL_PRIVATE {

using namespace rule_rows;

namespace {

// The state of a not-OK controller picks the chain: the cache problem
// state is explained by the cache state alone.
const RuleRow kControllerStateGroupRows[] = {
    IfBothStep("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_NOT_OK", "ATTR_NAME_CONTROLLER_STATE",
               "ATTR_VALUE_CONTROLLER_STATE_CACHE_PROBLEM", &CacheStateRules),
    ElseStep("ATTR_NAME_STATUS", "ATTR_VALUE_STATUS_NOT_OK", &ControllerStateRules),
    IfNothing("ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_OK"),
    ElseStep("ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_NOT_CONFIGURED", &EligibleDriveCountRule),
    Else("ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_PERMANENTLY_DISABLED", C,
        "The cache is permanently disabled."),
    Else("ATTR_NAME_CACHE_STATUS", "ATTR_VALUE_CACHE_STATUS_TEMPORARILY_DISABLED", W,
        "The cache is temporarily disabled."),
};

// The cache state of a controller in the cache problem state.
const RuleRow kCacheStateRows[] = {
    If("ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_BATTERY_WAS_HOT_REMOVED", W,
        "Caching: The batteries were hot-removed."),
    Else("ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_CACHE_SIZE_MISMATCH", W,
        "Caching: This controller has been set up to be a part of a redundant pair of controllers but "
        "the caching sizes are different on the two controllers. Make certain that both controllers are "
        "using cache modules with the same amount of cache memory installed."),
    Else("ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_EXPAND_IN_PROGRESS", W,
        "The cache for this controller is temporarily disabled since array expansion, logical drive "
        "migration, logical drive extension or any encryption-related transformation is currently in "
        "progress. Once this process completes, the cache will be re-enabled."),
    Else("ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_DIRTY_TORVIK_CACHE", C,
        "The write cache is currently disabled. Please restart the system and follow the boot-time "
        "prompts to re-enable the write cache on this controller."),
    Else("ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_LOW_BATTERIES", W,
        "Caching: The cache is disabled because the batteries are low."),
    Else("ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_LOW_BATTERIES_ON_REDUNDANT_CONTROLLER", W,
        "Caching: The cache is disabled because the batteries are low on the redundant controller."),
    Else("ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_LOW_RESOURCES", W,
        "This controller does not currently have sufficient resources to perform caching operations. "
        "Caching operations are temporarily suspended."),
    Else("ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_READ_ERROR", W,
        "The cache for this controller is disabled. There was an error reading data from the cache. "
        "Caching operations such as Expansion, Extension, and Migration are disabled."),
    Else("ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_REQUIRES_REBOOT", W,
        "The cache for this controller is temporarily disabled. The controller requires a reboot to "
        "enable the cache. Until the reboot happens, caching operations such as Expansion, Extension, "
        "and Migration are disabled."),
    Else("ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_RUN_YRN", W,
        "The cache is disabled for an unknown reason."),
    Else("ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_SNAPSHOT_IN_PROGRESS", W,
        "Caching: The cache for this controller is temporarily disabled since a snapshot is in progress. "
        "The controller requires a reboot to enable the cache. Until the reboot occurs, caching "
        "operations such as Expansion, Extension, and Migration are disabled."),
    Else("ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_WRITE_ERROR", W,
        "The cache for this controller is disabled. There was an error writing to the cache. Caching "
        "operations such as Expansion, Extension, and Migration are disabled."),
    Else("ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_WRONG_BOARD", W,
        "The cache on this controller contains data that does not correspond to this controller. Use of "
        "caching on this controller will result in data loss. To preserve this information, remove the "
        "cache module from this controller and reinstall it on the correct controller. To continue with "
        "data loss, perform one of the following: - For PCI and EISA controllers, reboot the system and "
        "follow the controller initialization instructions. - For RAID Array controllers, verify the "
        "caching settings and save the configuration. At least one logical drive must exist on the "
        "controller."),
    Else("ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_ZORADERADA_CAPACITOR_CHARGE_IS_LOW", W,
        "The cache is disabled because the charge on the battery/capacitor is too low."),
    Else("ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_ZORADERADA_CAPACITOR_NOT_ATTACHED", W,
        "The cache is disabled because there are no batteries/capacitors attached to the cache module."),
    Else("ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_ZORADERADA_BACKUP_OPERATION_FAILED", W,
        "The cache is disabled because the backup operation to flash memory failed."),
    Else("ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_ZORADERADA_RESTORE_OPERATION_FAILED", W,
        "The cache is disabled because the restore operation from flash memory failed."),
    Else("ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_ZORADERADA_HARDWARE_FAILURE", W,
        "The cache is disabled because a flash memory or capacitor hardware failure has been detected."),
    Else("ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_ZORADERADA_CAPACITOR_CHARGE_FAILED", W,
        "The cache is disabled because the battery/capacitor has failed to charge to an acceptable level."),
    Else("ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_INCOMPATIBLE_CACHE_MODULE", W,
        "The cache is disabled because an incompatible cache module is being used."),
    Else("ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_CHARGER_FAILED", W,
        "The cache is disabled because the charger circuit on the flash-backed write cache module has "
        "failed."),
    Else("ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_ERROR_POSSIBLE_DATA_LOSS_FROM_LOW_BATT", W,
        "The cache detected a possible data loss from low batteries."),
    Else("ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_ERROR_DETECTED_RUN_YRN", W,
        "An unknown cache error was detected."),
    Else("ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_VALID_DATA_FOUND_IN_CACHE", W,
        "This controller had valid data stored in its battery backed write cache the last time it was "
        "reset or was powered up.  This indicates that the system may not have been shut down "
        "gracefully.  The array controller has automatically written, or has attempted to write, this "
        "data to the drives.  This message will continue to be displayed until the next reset or "
        "power-cycle of the array controller."),
    Else("ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_MODULE_NOT_SUPPORTED_BY_FIRMWARE", W,
        "This controller's firmware is not backward compatible with the cache module revision."),
    Else("ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_EXCESSIVE_ECC_ERRORS", W,
        "The cache has been disabled due to a large number of ECC errors detected."),
    Else("ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_EXCESSIVE_ECC_ERRORS_AT_POST", W,
        "The cache has been disabled due to a large number of ECC errors detected while testing the "
        "cache during POST."),
    Else("ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_ACCEL_BOARD_NOT_ATTACHED", W,
        "The cache is disabled because the cache module is not attached."),
    Else("ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_UNSUPPORTED_BATTERIES", W,
        "The cache is disabled because one or more attached batteries are not supported by the currently "
        "running firmware."),
    Else("ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_NOT_ENOUGH_BATTERIES", W,
        "The cache is disabled because there are not enough batteries attached to the controller to "
        "ensure write-cache will be held without power for the required time period."),
    Else("ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DEGRADED_MODULE_RUNNING_AT_FAILSAFE_SPEED", W,
        "The cache module is degraded and operating at failsafe speed."),
    Else("ATTR_NAME_CACHE_STATE", "ATTR_VALUE_CACHE_STATE_DISABLED_CABLE_ERROR", W,
        "The cache module is disabled due to a cable error from the Velkor Battery."),
};

// Any other state of a not-OK controller.
const RuleRow kControllerStateRows[] = {
    If("ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_ZMR_MODE", C,
        "The controller is disabled because the cache module is not attached. Please re-attach the cache "
        "module to re-enable the controller."),
    Else("ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_NEED_UPDATED_STORAGEMOD_VERSION", C,
        "Controller State: A logical drive was configured with a newer version of the Array "
        "Configuration tools than is currently running. Please obtain a newer version of the Array "
        "Configuration tools to configure or diagnose this controller."),
    Else("ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_COMMUNICATION_ERROR", C,
        "The controller did not respond correctly to configuration commands. A hardware failure may have "
        "occurred."),
    Else("ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_HBA_HAS_NO_ACCESS_ID", C,
        "Controller State: The HBA does not have an access ID. External SCSI array controllers that "
        "support SSP require HBAs to have an access ID."),
    Else("ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_LUMARIS_204_FIRMWARE_NEEDS_UPGRADE", C,
        "The controller cannot be configured. FIRMWARE UPGRADE REQUIRED: The firmware running on this "
        "controller has a known potential for data loss that can occur while executing a surface "
        "analysis scan. This controller cannot be configured until the firmware is upgraded to version "
        "2.08 or later."),
    Else("ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_INCOMPATIBLE_CACHE_MODULE_ATTACHED", C,
        "Incompatible Cache Module attached to this controller. Access to all storage connected to this "
        "controller has been disabled. Replace the Cache Module to re-enable all storage."),
    Else("ATTR_NAME_CONTROLLER_STATE", "ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_CONTROLLER_MODE", C,
        "The controller cannot be configured. The controller is operating in an unsupported mode."),
};

}  // namespace

// ControllerStateAndCacheRules runs this table, the first of the two sets RuleSetsFor gives an
// array controller. Row order carries meaning: the row for status not OK with the cache problem
// state must stand before the plain not-OK row, which tests the status alone and would otherwise
// take that case too and send it to a table with no row for it. For example, a not-OK controller
// in the cache problem state whose cache state is DISABLED_LOW_BATTERIES goes through
// CacheStateRules to kCacheStateTable and is told that its batteries are low. A cache status of OK
// has its own row so that it yields no text.
QMVLK_RULE_TABLE(kControllerStateAndCacheTable, kControllerStateGroupRows);
// Reached from the group table through CacheStateRules. The rows test one attribute against
// different values, so at most one can match and their order does not decide the result. There is
// no catch-all: the two RUN_YRN rows speak of an unknown cause but match their own values alone,
// and a state without a row adds no text here. The texts later become map keys in ApplyRuleSets,
// so rewording one can move its record: a text starting "Caching:" sorts before one starting "The
// cache". Long texts are adjacent literals joined by the compiler, so the space that ends a piece
// keeps two words apart.
QMVLK_RULE_TABLE(kCacheStateTable, kCacheStateRows);
// Run by ControllerStateRules once the group table has ruled out the cache problem state, which is
// why that value has no row here. A not-OK controller whose state is not listed gets no text from
// this table. Take care which table a new cache module fault belongs to, since both cover similar
// ones: an incompatible module reported as the controller state means that access to all storage
// is disabled, while the same fault reported as a cache state in kCacheStateTable means that the
// cache is disabled. Rows here are compared with the controller state, so a cache state value
// would never match.
QMVLK_RULE_TABLE(kControllerStateTable, kControllerStateRows);

// Kept outside the rows because its condition is not an attribute value: EligibleDriveCountRule
// adds it as a warning when CacheServesNoEligibleLogicalDrive holds. The group table runs that
// step for a cache status of NOT_CONFIGURED, so that status by itself yields no text; a controller
// whose cache does serve an eligible drive stays silent. The pointer itself is const, which at
// namespace scope would give it internal linkage, so the extern declaration in
// diagnostic_rule_sets.h must be seen before this definition for diagnostic_rule_sets.cpp to link
// against it.
const char* const kNoEligibleLogicalDriveMessage =
    "The cache for this controller is not enabled for any eligible logical drive.";

}  // namespace VLKSDL_PRIVATE
