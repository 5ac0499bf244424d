// The remaining controller rules: power-mode notices, a pending change
// between RAID and HBA mode, flash memory and NVRAM faults, a disabled
// configuration, a missing optional write cache, read-cache and SSD-caching
// problems, and the state of controller-based encryption. Each numbered
// rule is independent; the rules with several cases are chains.

#include "report/library/rules/diagnostic_rule_sets.h"

namespace VLKSDL_PRIVATE {

using namespace rule_rows;

namespace {

// Row order carries meaning. The Else rows continue the rule opened above them, so a chain must
// stay together: an If row placed inside it would cut off the rest. The NVRAM chain opens with a
// row for the OK status that has no message, and the later rows name the faults. The two mode rows
// need both attributes to disagree: HBA mode with HBA_MODE_ENABLED false gives the first notice,
// while HBA mode with it true gives neither. The three rows on the IKEK controller key status are
// separate rules, each testing a different value of the same attribute.
const RuleRow kControllerConfigurationRows[] = {
    If("ATTR_NAME_POWER_MODE_WARNING_TEMPERATURE", "ATTR_VALUE_POWER_MODE_WARNING_TEMPERATURE_TRUE", W,
        "The controller has crossed a critical temperature threshold and performance has been reduced to "
        "prevent damaging components."),
    If("ATTR_NAME_POWER_MODE_WARNING_CHANGED_MODE", "ATTR_VALUE_POWER_MODE_WARNING_CHANGED_MODE_TRUE", I,
        "A new power mode was configured."),
    If("ATTR_NAME_POWER_MODE_WARNING_CHANGED_DRIVE", "ATTR_VALUE_POWER_MODE_WARNING_CHANGED_DRIVE_TRUE", I,
        "Drive configuration has changed while using configuration based power settings."),
    If("ATTR_NAME_POWER_MODE_WARNING_REBOOT", "ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_NO_REASON", I,
        "The controller's configured power mode requires a reboot."),
    Else("ATTR_NAME_POWER_MODE_WARNING_REBOOT", "ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_POWER_SAVINGS", I,
        "A reboot will enable additional power savings."),
    Else("ATTR_NAME_POWER_MODE_WARNING_REBOOT", "ATTR_VALUE_POWER_MODE_WARNING_REBOOT_REQUIRED_PERFORMANCE", I,
        "A reboot will enhance the controller's performance."),
    IfBoth("ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_HBA", "ATTR_NAME_HBA_MODE_ENABLED",
           "ATTR_VALUE_HBA_MODE_ENABLED_FALSE", W, "The controller is in HBA Mode. Rebooting will enable RAID Mode."),
    ElseBoth("ATTR_NAME_CONTROLLER_MODE", "ATTR_VALUE_CONTROLLER_MODE_CORVEX", "ATTR_NAME_HBA_MODE_ENABLED",
             "ATTR_VALUE_HBA_MODE_ENABLED_TRUE", W, "The controller is in RAID Mode. Rebooting will enable HBA Mode."),
    If("ATTR_NAME_FLASH_MEMORY_DETACHED", "ATTR_VALUE_FLASH_MEMORY_DETACHED_TRUE", W,
        "Cache Module flash memory is not installed. Unsupported Configuration: Cache Module "
        "functionality is limited. Action: Install the flash memory to remove these limitations."),
    IfNothing("ATTR_NAME_NVRAM_CHECKSUM_STATUS", "ATTR_VALUE_NVRAM_CHECKSUM_STATUS_OK"),
    Else("ATTR_NAME_NVRAM_CHECKSUM_STATUS", "ATTR_VALUE_NVRAM_CHECKSUM_STATUS_NO_BOARD_ID", W,
        "NVRAM Error: Board ID could not be read (Read-Only Table failed checksum test). Unrecoverable "
        "error."),
    Else("ATTR_NAME_NVRAM_CHECKSUM_STATUS", "ATTR_VALUE_NVRAM_CHECKSUM_STATUS_USING_BACKUP", W,
        "NVRAM Error: Bootstrap NVRAM image failed checksum test, but a backup image was found and "
        "successfully restored. A system restart is needed."),
    Else("ATTR_NAME_NVRAM_CHECKSUM_STATUS", "ATTR_VALUE_NVRAM_CHECKSUM_STATUS_FAILED", C,
        "NVRAM Error: Bootstrap NVRAM image failed checksum test and could not be restored. This error "
        "may or may not be recoverable. A firmware update might be able to correct the error."),
    IfNothing("ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS", "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_OK"),
    ElseStep("ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS", nullptr, &DisabledConfigurationRule),
    IfBoth("ATTR_NAME_TORVIK_CACHE_SUPPORTED", "ATTR_VALUE_TORVIK_CACHE_SUPPORTED_TRUE", "ATTR_NAME_TORVIK_CACHE_INSTALLED",
           "ATTR_VALUE_TORVIK_CACHE_INSTALLED_FALSE", W,
           "This controller supports optional write cache but none was detected. Adding write cache will improve "
           "performance and enable the creation of RAID 5 volumes."),
    If("ATTR_NAME_CONTROLLER_HAS_R5_WITHOUT_CACHE", "ATTR_VALUE_CONTROLLER_HAS_R5_WITHOUT_CACHE_TRUE", W,
        "RAID 5 Logical Volume detected without a cache module. Performance will be degraded."),
    If("ATTR_NAME_SPLITCACHE_READ_ALLOCATION_ERROR", "ATTR_VALUE_SPLITCACHE_READ_ALLOCATION_ERROR_TRUE", W,
        "Array Controller read cache was configured for this controller, but the system was unable to "
        "allocate the requested system memory. The read cache memory is set to 0MB."),
    If("ATTR_NAME_SSD_CACHING_NOBATTERY_WARNING", "ATTR_VALUE_SSD_CACHING_NOBATTERY_WARNING_TRUE", W,
        "Warning: Missing or failed battery/capacitor. A Zephcache with write-back cache write policy "
        "has been detected with No Battery Write Cache enabled. To prevent data loss caused by a power "
        "outage, connect a battery/capacitor as soon as possible."),
    IfBoth("ATTR_NAME_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET", "ATTR_VALUE_ENCRYPTION_CRYPTO_OFFICER_PASSWORD_SET_TRUE",
           "ATTR_NAME_ENCRYPTION_ENABLED", "ATTR_VALUE_ENCRYPTION_ENABLED_FALSE", W,
           "Encryption is disabled for the array controller."),
    If("ATTR_NAME_ENCRYPTION_SELFTEST_STATUS", "ATTR_VALUE_ENCRYPTION_SELFTEST_STATUS_FAILED", C,
        "The array controller failed ASIC encryption self tests."),
    If("ATTR_NAME_ENCRYPTION_CSP_NVRAM_STATUS", "ATTR_VALUE_ENCRYPTION_CSP_NVRAM_STATUS_FAILED", C,
        "The array controller failed to detect CSP NVRAM"),
    If("ATTR_NAME_ENCRYPTION_RTC_SRAM_STATUS", "ATTR_VALUE_ENCRYPTION_RTC_SRAM_STATUS_FAILED", C,
        "The array controller failed to detect RTC SRAM."),
    If("ATTR_NAME_ENCRYPTION_REASON_RTF", "ATTR_VALUE_ENCRYPTION_REASON_RTF_CORRUPT_CSP_NVRAM", C,
        "The array controller has corrupted CSP NVRAM."),
    If("ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_BAD_BOOT_PASSWORD", "ATTR_VALUE_ENCRYPTION_LDRIVES_DISABLED_BAD_BOOT_PASSWORD_TRUE", C,
        "Encrypted logical drives are disabled because the controller password did not match."),
    If("ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_IKEK_MISMATCH", "ATTR_VALUE_ENCRYPTION_LDRIVES_DISABLED_IKEK_MISMATCH_TRUE", C,
        "Encrypted logical drives are disabled due to master key mismatch."),
    If("ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_CONTROLLER_KEY", "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_NOT_FOUND", C,
        "The remote key manager indicated that the key manager was not found."),
    If("ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_CONTROLLER_KEY", "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_CONNECTION_ERROR", C,
        "The key was not obtained from the remotes key manager because of a connection error."),
    If("ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD", "ATTR_VALUE_ENCRYPTION_HAS_SUSPENDED_BOOT_PASSWORD_TRUE", W,
        "The controller password is suspended."),
    If("ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED", "ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_TRUE", W,
        "The controller is locked because a valid password has not been entered."),
    If("ATTR_NAME_ENCRYPTION_INITIAL_STATUS_IKEK_CONTROLLER_KEY", "ATTR_VALUE_ENCRYPTION_INITIAL_STATUS_NEEDED_BUT_NOT_REQUESTED", W,
        "The key is needed but has not been requested from the remote key manager."),
};

// The reason a disabled configuration gives, after "The array controller ".
const RuleRow kDisabledConfigurationRows[] = {
    If("ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS", "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_UNSUPPORTED_CONFIG", W,
        "has an unsupported configuration. You may reconfigure the controller, but the existing "
        "configuration and data will be overwritten and potentially lost."),
    Else("ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS", "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_MAX_VOLUMES_REACHED", W,
        "contains more logical drives than are supported in the current configuration. Any configuration "
        "command (e.g. logical drive creation, array expansion, etc.) or modification to the controller "
        "will result in the loss of all existing data on the disabled volume(s)."),
    Else("ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS", "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_MAX_PDRIVES_REACHED", W,
        "has a configuration that requires more physical drives than are currently supported. You may "
        "reconfigure the controller, but the existing configuration and data will be overwritten and "
        "potentially lost."),
    Else("ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS", "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_NOT_BACKWARDS_COMPATIBLE", W,
        "contains a volume that was created with a different version of controller firmware and is not "
        "backward-compatible with the current version of firmware. You may reconfigure the controller, "
        "but the existing configuration and data will be overwritten and potentially lost."),
    Else("ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS", "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_UNSUPPORTED_PARITY_RAID", W,
        "contains one or more logical drives with a RAID level that is not supported in the current "
        "configuration. Any configuration command (e.g. logical drive creation, array expansion, etc.) "
        "or modification to the controller will result in the loss of all existing data on the disabled "
        "volume(s)."),
    Else("ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS", "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_EXPANDER_FOUND_ON_ZMR", W,
        "is connected to a SAS expander which is not supported due to a missing cache module, out of "
        "date firmware, or unsupported configuration. Access to the storage may be disabled. If access "
        "to the storage is available, making any configuration change will lead to potential data loss "
        "on those logical drives."),
    Else("ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS", "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_EXCEEDED_ZMR_MAX_VOLUMES", W,
        "is operating without a cache module and contains more logical drives than are supported in the "
        "current configuration. Any configuration command (e.g. logical drive creation, array expansion, "
        "etc.) or modification to the controller will result in the loss of all existing data on the "
        "disabled volume(s)."),
    Else("ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS", "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_BAD_VOLUME_POS_ON_ZMR", W,
        "is operating without a cache module and has a bad volume position. Any configuration command "
        "(e.g. logical drive creation, array expansion, etc.) or modification to the controller will "
        "result in the loss of all existing data on the disabled volume(s)."),
    Else("ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS", "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_HAS_UNSUPPORTED_ZMR_RAID", W,
        "is operating without a cache module and contains one or more logical drives with a RAID level "
        "that is not supported in the current configuration. Any configuration command (e.g. logical "
        "drive creation, array expansion, etc.) or modification to the controller will result in the "
        "loss of all existing data on the disabled volume(s)."),
    Else("ATTR_NAME_CONTROLLER_DISABLED_CONFIG_STATUS", "ATTR_VALUE_CONTROLLER_DISABLED_CONFIG_STATUS_BAD_DRIVE_INDEX_ON_ZMR", W,
        "is operating without a cache module and has an invalid physical drive connection. Any "
        "configuration command (e.g. logical drive creation, array expansion, etc.) or modification to "
        "the controller will result in the loss of all existing data on the disabled volume(s)."),
    Otherwise(W,
        "has an unknown disabled configuration status message. Any configuration command (e.g. logical "
        "drive creation, array expansion, etc.) or modification to the controller will result in the "
        "loss of all existing data on the disabled volume(s)."),
};

}  // namespace

// The row array lies in the unnamed namespace, so other source files cannot refer to it by name;
// the table is defined out here, in VLKSDL_PRIVATE itself. It has to follow the array's
// definition. The array takes its length from its initializer, so a row can be added or removed
// without a count to adjust in this file.
QMVLK_RULE_TABLE(kControllerConfigurationTable, kControllerConfigurationRows);
// Kept apart from the main table because its rows are one chain over a single attribute and their
// texts are only the ends of sentences. There is no row for the OK status: it would fall through
// to the Otherwise row and be called unknown, so the main table has to sort it out first, with its
// IfNothing row ahead of the DisabledConfigurationRule step. Otherwise has no condition and must
// stay last. A new status needs an Else row above it, or it gets the "unknown disabled
// configuration status message" text.
QMVLK_RULE_TABLE(kDisabledConfigurationTable, kDisabledConfigurationRows);

// The trailing space belongs to the text, since the row messages start directly with their verb:
// with "has an unsupported configuration." the sentence reads "The array controller has an
// unsupported configuration.", and without the space the words would run together. Each message of
// the disabled-configuration rows must therefore begin in lower case with a verb that fits this
// subject, as "has", "contains" and "is" do. The messages of the main table are whole sentences
// and do not take this prefix. A const pointer at namespace scope is local to its source file
// unless an extern declaration comes before it.
const char* const kDisabledConfigurationPrefix = "The array controller ";

}  // namespace VLKSDL_PRIVATE
