// The word the command line uses for an attribute name or value, and the
// rejection line of an invalid option built from it.

#include <cstring>
#include <string>

#include "cli/facade/device_names.h"
#include "cli/facade/mfacade.h"
#include "core/attributes/configmod_array_split_mirror.h"

namespace {

// One row pairs an attribute text with its command-line word. GetParameterWord searches the rows
// from key to word only. The reverse is not unique: "action" stands for both the cache flag and
// the split mirror action, and "user" for two role names as well as several role values, so a word
// alone cannot be turned back into its key through this table.
struct ParameterWordRow {
  // Full text to match, prefix included. Names (ATTR_NAME_...) and values (ATTR_VALUE_...) share
  // one table, and the prefix keeps the two kinds apart. The row holds just a pointer, so the text
  // it points to has to outlive the table, as string literals do.
  const char* key;
  const char* word;
};

// Keys are attribute texts (every attribute constant's text is its own
// short name); several keys share one word.
const ParameterWordRow kParameterWords[] = {
    {"ATTR_NAME_ACCELERATION_MODE", "ssdflintpath"},
    {"ATTR_NAME_ARRAY_ACCELERATOR", "caching"},
    {"ATTR_NAME_CACHE_FLAG", "action"},
    {"ATTR_NAME_CACHE_RATIO", "cacheratio"},
    {"ATTR_NAME_CACHE_RATIO_READ_PERCENT", "cacheratio"},
    {"ATTR_NAME_CACHE_WRITE_POLICY", "writepolicy"},
    {"ATTR_NAME_CONFIGURATION_MODE", "configurationmode"},
    {"ATTR_NAME_TVHRAC", "readcache"},
    {"ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION", "degradedperformanceoptimization"},
    {"ATTR_NAME_DRIVE_WRITE_CACHE", "drivewritecache"},
    {"ATTR_NAME_ELEVATOR_SORT", "elevatorsort"},
    {"ATTR_NAME_ENABLE_SEP_ZONING", "sepzoning"},
    {"ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_ACTION", "ctrlpasswdstate"},
    {"ATTR_NAME_ENCRYPTION_CREATE_PLAINTEXT_VOLUME", "plaintextvolume"},
    {"ATTR_NAME_ENCRYPTION_ENABLED", "encryption"},
    {"ATTR_NAME_ENCRYPTION_ENCODE_PRESERVE_DATA", "preservedata"},
    {"ATTR_NAME_ENCRYPTION_FWLOCK_ACTION", "fwlock"},
    {"ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_ENABLE", "masterkeycache"},
    {"ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_ATTEMPTS", "retrycnt"},
    {"ATTR_NAME_ENCRYPTION_LOCAL_KEK_CACHE_RETRY_INTERVAL", "retryinterval"},
    {"ATTR_NAME_ENCRYPTION_LOGIN_STATUS", "login"},
    {"ATTR_NAME_ENCRYPTION_MIXED_VOLUMES_ENABLED", "mixedvolumes"},
    {"ATTR_NAME_ENCRYPTION_MYROLE", "user"},
    {"ATTR_NAME_ENCRYPTION_ROLE_TO_CHANGE", "user"},
    {"ATTR_NAME_ENCRYPTION_STANDALONE_MODE_ENABLED", "localkeymanagermode"},
    {"ATTR_NAME_ERASE_PATTERN", "erasepattern"},
    {"ATTR_NAME_ERASE_SANITIZE_COMPLETION_MODE", "unrestricted"},
    {"ATTR_NAME_EXPAND_PRIORITY", "expandpriority"},
    {"ATTR_NAME_EXPAND_TYPE", "modifyparitygroups"},
    {"ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING", "latency"},
    {"ATTR_NAME_HBA_MODE", "hbamode"},
    {"ATTR_NAME_INCONSISTENCY_REPAIR_POLICY", "inconsistencyrepairpolicy"},
    {"ATTR_NAME_INTERFACE", "drivetype"},
    {"ATTR_NAME_LOOK_FOR_MISSING_SPARES_AT_BOOT", "replacemissingspares"},
    {"ATTR_NAME_MNP_DELAY", "mnpdelay"},
    {"ATTR_NAME_OVERPROVISIONING_OPTIMIZATION_ENABLED", "ssdoverprovisioningoptimization"},
    {"ATTR_NAME_PARITY_GROUP_COUNT", "numberparitygroups"},
    {"ATTR_NAME_PARITY_INITIALIZATION_METHOD", "parityinitializationmethod"},
    {"ATTR_NAME_PORT_MODE", "portmode"},
    {"ATTR_NAME_POST_PROMPT_TIMEOUT", "postprompttimeout"},
    {"ATTR_NAME_POWER_MODE", "powermode"},
    {"ATTR_NAME_POWER_MODE_CONFIGURED", "powermode"},
    {"ATTR_NAME_QUEUE_DEPTH", "queuedepth"},
    {"ATTR_NAME_RAID", "raid"},
    {"ATTR_NAME_REBUILD_PRIORITY", "rebuildpriority"},
    {"ATTR_NAME_SECTORS", "sectors"},
    {"ATTR_NAME_SPARE_MODE", "spareactivationmode"},
    {"ATTR_NAME_SPARE_REBUILD_MODE", "sparetype"},
    {Interface::ConfigMod::Array::ATTR_NAME_SPLIT_MIRROR_ACTION, "action"},
    {"ATTR_NAME_STRIPE_SIZE", "stripsize"},
    {"ATTR_NAME_USEABLE_BLOCKS", "size"},
    {"ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED", "dedicated"},
    {"ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING", "autoreplace"},
    {"ATTR_VALUE_ENCRYPTION_MYROLE_CRYPTO", "crypto"},
    {"ATTR_VALUE_ENCRYPTION_MYROLE_USER", "user"},
    {"ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_CRYPTO", "crypto"},
    {"ATTR_VALUE_ENCRYPTION_ROLE_TO_CHANGE_USER", "user"},
    {"ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_CRYPTO", "crypto"},
    {"ATTR_VALUE_ENCRYPTION_LOGIN_STATUS_USER", "user"},
    {"ATTR_VALUE_CACHE_WRITE_POLICY_WRITETHROUGH", "writethrough"},
    {"ATTR_VALUE_CACHE_WRITE_POLICY_WRITEBACK", "writeback"},
    {"ATTR_VALUE_CACHE_WRITE_POLICY_UNKNOWN", "unknown"},
    {"ATTR_VALUE_POWER_MODE_INVALID", "invalid"},
    {"ATTR_VALUE_POWER_MODE_LOW", "minpower"},
    {"ATTR_VALUE_POWER_MODE_LOW_AUTOMATED", "balanced"},
    {"ATTR_VALUE_POWER_MODE_PERFORMANT", "maxperformance"},
    {"ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_DEFAULT", "disable"},
    {"ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_LOW_250", "low"},
    {"ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_MIDDLE_100", "100"},
    {"ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_MIDDLE_50", "high"},
    {"ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_AGGRESSIVE_30", "30"},
    {"ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_AGGRESSIVE_10", "10"},
    {"ATTR_VALUE_INTERFACE_PARALLEL", "parallelscsi"},
    {"ATTR_VALUE_INTERFACE_SAS", "sas"},
    {"ATTR_VALUE_INTERFACE_SAS_LOGICAL", "saslogical"},
    {"ATTR_VALUE_INTERFACE_SATA", "sata"},
    {"ATTR_VALUE_INTERFACE_SATA_LOGICAL", "satalogical"},
    {"ATTR_VALUE_INTERFACE_SAS_SSD", "ss_sas"},
    {"ATTR_VALUE_INTERFACE_SATA_SSD", "ss_sata"},
    {"ATTR_VALUE_INTERFACE_SATA_SMR_DM", "sata_smr_dm"},
    {"ATTR_VALUE_INTERFACE_SAS_SMR_DM", "sas_smr_dm"},
    {"ATTR_VALUE_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_FALSE", "off"},
    {"ATTR_VALUE_ENCRYPTION_SKIP_CONTROLLER_PASSWORD_TRUE", "on"},
    {"ATTR_VALUE_VOLATILE_KEY_FALSE", "off"},
    {"ATTR_VALUE_VOLATILE_KEY_TRUE", "on"},
    {"ATTR_VALUE_VOLATILE_KEY_ACTION_BACKUP", "backup"},
    {"ATTR_VALUE_VOLATILE_KEY_ACTION_RESTORE", "restore"},
    {"ATTR_VALUE_VOLATILE_KEY_ACTION_REMOVE", "remove"},
    {"ATTR_VALUE_OVERPROVISIONING_OPTIMIZATION_ENABLED_TRUE", "on"},
    {"ATTR_VALUE_OVERPROVISIONING_OPTIMIZATION_ENABLED_FALSE", "off"},
    {"ATTR_VALUE_CAPABILITY_MASK_READ_PDRIVE_CONTROLLER_INFO_ENABLE", "on"},
    {"ATTR_VALUE_CAPABILITY_MASK_READ_PDRIVE_CONTROLLER_INFO_DISABLE", "off"},
    {"ATTR_VALUE_CONTROLLER_MODE_HBA", "hba"},
    {"ATTR_VALUE_CONTROLLER_MODE_CORVEX", "raid"},
    {"ATTR_VALUE_CONTROLLER_MODE_MIXED", "mixed"},
    {"ATTR_VALUE_PENDING_CONTROLLER_MODE_HBA", "hba"},
    {"ATTR_VALUE_PENDING_CONTROLLER_MODE_CORVEX", "raid"},
    {"ATTR_VALUE_PENDING_CONTROLLER_MODE_MIXED", "mixed"},
    {"ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_PRIMARY", "primary"},
    {"ATTR_VALUE_BOOT_VOLUME_PRECEDENCE_SECONDARY", "secondary"},
    {"ATTR_VALUE_CACHE_FLAG_FLUSH", "flushenable"},
    {"ATTR_VALUE_CACHE_FLAG_DISABLE", "flushdisable"},
    {"ATTR_VALUE_ERASE_SANITIZE_COMPLETION_MODE_RESTRICTED", "off"},
};

// An attribute whose value is a secret the user typed (a password), not
// an action or state of one.
bool IsSecret(const std::string& attributeName) {
  // The test needs the attribute text in capitals, not the translated word: "ctrlpasswdstate", the
  // word for the boot password action, would not match here. A name without PASSWORD ends the
  // check at once.
  if (attributeName.find("PASSWORD") == std::string::npos) return false;
  // These endings mark names that hold a setting about a password, whose value may be shown. A
  // further ending added here makes the values of matching names visible in messages.
  for (const char* suffix : {"_ACTION", "_ENABLED", "_SKIP", "_STATE", "_STATUS"}) {
    const std::string tail(suffix);
    // The length test comes first because the subtraction below is unsigned and would wrap for a
    // name shorter than the ending. For ATTR_NAME_ENCRYPTION_BOOT_PASSWORD_ACTION, 41 characters
    // less the 7 of "_ACTION" starts the comparison at 34, where it matches, so that value is not
    // hidden.
    if (attributeName.size() >= tail.size() &&
        attributeName.compare(attributeName.size() - tail.size(), tail.size(), tail) == 0)
      return false;
  }
  // Hiding is the default: a new attribute with PASSWORD in its name is masked unless it has one
  // of the listed endings.
  return true;
}

}  // namespace

// Translates names and values alike by a linear search of the table, and has no failure result for
// the caller to test.
std::string CMFacade::GetParameterWord(const std::string& attributeText) {
  // The first matching row wins, so a second row with the same key would never be reached. The
  // comparison is by content, case-sensitive and over the whole text, which keeps
  // ATTR_NAME_CACHE_RATIO from matching ATTR_NAME_CACHE_RATIO_READ_PERCENT.
  for (const ParameterWordRow& row : kParameterWords) {
    if (attributeText == row.key) return row.word;
  }
  // Text without a row comes back unchanged. ATTR_NAME_UNIQUE_ID has none, so a refused unique id
  // is reported under that attribute name.
  return attributeText;
}

// Builds the text without printing it; ValidateParameters chooses between the error path and plain
// output. For ATTR_NAME_RAID and "7" the line starts: "raid=7" is not a valid option for, followed
// by the device type. The value goes in as passed, without a table lookup, so the user sees what
// was refused.
std::string CMFacade::FormatInvalidOptionMessage(const Common::shared_ptr<Core::Device>& device,
                                                 const std::string& attributeName, const std::string& value) {
  std::string line = "\"";
  // Only the printed name is translated; attributeName itself stays as it was for the IsSecret
  // test below.
  line += GetParameterWord(attributeName);
  line += "=";
  // A secret stays out of the message, whatever reaches this line: error
  // texts reach the screen, logs and captured output.
  line += IsSecret(attributeName) ? std::string("********") : value;
  // Closes the quote opened before the name, so that name and value stand together as the user
  // would type them.
  line += "\" is not a valid option for ";
  // The device handle is not tested here. ValidateParameters refuses an empty one before its first
  // call to this method.
  line += GetDeviceTypeText(device, 0);
  // No newline is added after the device type, so a caller that appends an option listing, as the
  // drive erase branch does, joins it directly to this text.
  return line;
}
