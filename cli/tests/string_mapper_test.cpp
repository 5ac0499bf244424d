/*
 * Checks the command line's string table and the mapper that reads it: what the table holds, how
 * chosen keys read, and how numbered placeholders are filled. The rows come from three lists,
 * joined by GivenRows; the first test adds the names of the controller models, the generic name,
 * one firmware state and the aliases to a set and holds that set against a walk of the table. A
 * key without a row comes back as itself, so a missing row shows up as its key and not as an empty
 * text. Format takes the same look-up first and then fills the text it found, or the pattern
 * itself when there is no such key.
 */
#include "cli/strings/string_mapper.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "cli/strings/message_ids.h"
#include "cli/strings/string_table_rows.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/controller_identity_table.h"

namespace {

using Cli::Strings::StringTableRow;

// Joins the three row lists in the order named and does not sort or drop repeats, so a key given
// twice, in one list or across two, is still there twice for the caller to find.
std::vector<StringTableRow> GivenRows() {
  std::vector<StringTableRow> rows;
  // The braced list deduces one element type, so the three functions have to return the same type;
  // a list of another type would not compile here.
  for (auto part : {Cli::Strings::CoreStringRows(), Cli::Strings::ConfigurationStringRows(),
                    Cli::Strings::EncryptionAndReasonStringRows()}) {
    rows.insert(rows.end(), part.begin(), part.end());
  }
  return rows;
}

// The order of the steps matters: the set grows from given rows to model names to aliases, and
// each insert also tests the new key against what came before. The comparison with the table comes
// last, when the set is complete.
TEST(StringTableTest, HoldsEveryRowOnceWithModelNamesAndAliases) {
  const std::vector<StringTableRow> rows = GivenRows();
  // Counts the given rows alone, before model names and aliases. Adding a row to one of the three
  // lists, or taking one out, means changing this number too.
  EXPECT_EQ(rows.size(), 1849u);
  std::set<std::string_view> keys;
  // The second member of insert's result is false when the key is already in the set, so a
  // repeated key fails here and is named. EXPECT lets the loop run on, so one run reports all the
  // repeats.
  for (const StringTableRow& row : rows) EXPECT_TRUE(keys.insert(row.key).second) << row.key;
  // Model names share one key space with the given rows: a controller name that also has a row in
  // the lists would fail at the insert, as the table could then have two texts for it.
  for (const Core::SysMod::ControllerModel& model : Core::SysMod::ControllerModels()) {
    EXPECT_TRUE(keys.insert(model.controllerName).second) << model.controllerName;
  }
  // The generic name is inserted by itself because the loop over the models is expected not to
  // have brought it; if it became a model of its own, this insert would fail.
  EXPECT_TRUE(keys.insert(Interface::StorageMod::ArrayController::ATTR_VALUE_CONTROLLER_NAME_GENERIC).second);
  // Built from the models the identity table marks.
  EXPECT_TRUE(keys.insert("ATTR_VALUE_CONTROLLER_STATE_LUMARIS_204_FIRMWARE_NEEDS_UPGRADE").second);
  // Each second spelling names a given row and reads exactly as it.
  for (const auto& alias : Cli::Strings::StringTableAliases()) {
    // At this point the set holds no alias yet, so an alias that points at another alias fails
    // here. Each has to name a key that has its text directly.
    EXPECT_TRUE(keys.count(alias.sameAs)) << alias.sameAs;
    // Also shows that the alias is in the table at all: a key without an entry would come back as
    // its own spelling and differ from the text of the row it stands for.
    EXPECT_EQ(MapString(std::string(alias.key)), MapString(std::string(alias.sameAs))) << alias.key;
  }
  // A loop of its own, after the one above has finished. Inserting while checking would let an
  // alias pass by naming one that was inserted earlier.
  for (const auto& alias : Cli::Strings::StringTableAliases()) {
    EXPECT_TRUE(keys.insert(alias.key).second) << alias.key;
  }

  // Every key is in the table, sorted by byte order, and a second mapper
  // adds nothing.
  CLIStringMapper mapper;
  // With the checks above passed, the expected size is 1849 given rows plus the generic name and
  // the firmware state, 1851, plus one for each model and each alias. Size is called on the class,
  // not on a mapper.
  EXPECT_EQ(CLIStringMapper::Size(), keys.size());
  std::vector<std::string_view> tableKeys;
  for (auto it = mapper.Begin(); it != mapper.End(); ++it) tableKeys.push_back(it->first);
  // A std::set of string views walks in byte order, so this one comparison covers both the keys
  // and their order. The form with four iterators gives false when the lengths differ and does not
  // run past the shorter range.
  EXPECT_TRUE(std::equal(tableKeys.begin(), tableKeys.end(), keys.begin(), keys.end()));
  // A look-up finds each entry of the walk, with its text.
  for (auto it = mapper.Begin(); it != mapper.End(); ++it) {
    EXPECT_EQ(mapper.Lookup(std::string(it->first)), std::string(it->second)) << it->first;
  }
  // Constructed for its effect on the shared table alone: were the rows added again for each
  // mapper, the size below would grow.
  CLIStringMapper another;
  EXPECT_EQ(CLIStringMapper::Size(), keys.size());
}

// Guards texts that a well-meant tidy-up would change. The comparison is exact, so a trimmed
// blank, a corrected spelling or another letter case fails.
TEST(StringTableTest, TrickyRowsMapExactly) {
  struct Case {
    const char* key;
    std::string text;
  };
  // The two kinds of empty-looking result are kept apart here: ATTR_VALUE_TYPE_HBA has a row with
  // an empty text and gives "", while ATTR_VALUE_BOOT_TARGET_FALSE has no row and gives its own
  // name.
  const Case kCases[] = {
      // Empty rows print as nothing, not as their key.
      {"ATTR_VALUE_TYPE_HBA", ""},
      {"ATTR_NAME_DISK_EXTENT_SIZE", ""},
      {"ATTR_VALUE_RAID_51", ""},
      // Blanks at either end and inside.
      {"STR_MB", " MB"},
      {"STR_UNITS_MINUTES", " min"},
      {"ATTR_NAME_BATTERY_PACK_COUNT", "Battery/Capacitor Pack Count "},
      {"ATTR_VALUE_CACHE_RATIO_95_5", "95% Read /  5% Write"},
      {"ATTR_VALUE_CACHE_RATIO_95_0", "95% Read / 5% Write"},
      {"ATTR_VALUE_STATUS_DRIVE_IMPROPERLY_CONNECTED",
       " One or more physical drives in array <0ID> on the cache module has been moved, are missing, or have "
       "failed. To correct this problem, restore the configuration to its original state or delete the array "
       "and save your configuration. "},
      // Line breaks.
      {"ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_COMMUNICATION_ERROR",
       " The current array controller cannot be configured by this program. The controller did not respond "
       "correctly to configuration commands. Possible causes for this problem include:\n * A hardware failure "
       "occurred.\n * Using an unsupported Driver.\n\nPossible solutions for this problem include:\n * Check "
       "the power cables and all connections. Then, use Rescan Controllers in QMVLK to attempt to communicate "
       "with the controller.\n * Upgrade the controller firmware to the latest version.\n * Check product "
       "documentation to make sure you are using a supported configuration.\n * Check to make sure you are "
       "using a supported Driver."},
      // Kept spellings, in keys and texts.
      {"ATTR_NAME_IDENTIFIER", "Indentifier"},
      {"STR_DRIVE_FIRMARE_VERSION_WITH_RECOMMENDATION", "to minimum version: <1recommendedVersion>"},
      {"STR_UNSUPOPRTED_FOR_LOGICAL_DRIVE_TYPE", "Unsupported for this logical drive type."},
      {"STR_WARN_NOT_RECOMMENDED_REDUNDANT_CABLING",
       "Warning: Redundant I/0 modules of this storage box are not cabled in a recommened configuration."},
      {"ATTR_VALUE_OPERATION_FAILURE_REASON_INSUFFICIENT_PRIVELEGE", "Insufficient Privelege"},
      {"ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_LOCAL_KEYCACH_RETRIES_ZERO", "Local keycache retries zero."},
      {"ATTR_NAME_POWER_CONVERTER_BOX_VERSION", "Power Convertor Box"},
      // Case and wording apart from the key.
      {"ATTR_VALUE_SPARE_MODE_LEGACY", "failure"},
      {"ATTR_VALUE_REBUILD_PRIORITY_RAPID_MEDIUM_HIGH", "MediumHigh"},
      {"ATTR_VALUE_RAID_1WVN", "1wvn"},
      // Texts with double quotes inside.
      {"STR_MSG_ARRAY_GAPS",
       "This array contains unclaimed free space. The space is located before or between logical drives and "
       "cannot be used until it is consolidated at the end of the array.  This condition does not affect the "
       "reliability or performance of existing logical drives in the array controller. Some array and logical "
       "drive operations will be unavailable until the space is consolidated and reclaimed. Use the \"modify "
       "consolidatespace\" command on the array to consolidate the free space in the array."},
      {"ATTR_VALUE_MASKED_FROM_HBA_HAS_RIS_TRUE",
       "The drive contains Corvex or Dunmoor HBA configuration data and has been disabled in order to protect "
       "the configuration data. Please run the \"modify clearconfigdata\" command on the drive to re-enable "
       "it."},
      // The port rows count ports from 0 in the key and from 1 in the text.
      {"ATTR_NAME_MANAGED_CABLE_PORT0_NON_QM_CABLE_CONNECTED", "Port 1 NON QMK cable connected"},
      {"ATTR_NAME_MANAGED_CABLE_PORT7_PARTNO", "Port 8 Part Number"},
      {"ATTR_VALUE_MANAGED_CABLE_PORT5_FW_DISABLED_TRUE", "True"},
      // Second spellings read as their first.
      {"ATTR_VALUE_RAID_1VOZ", "1wvn"},
      {"ATTR_VALUE_RAID_10VOZ", "1+0wvn"},
      {"ATTR_VALUE_ENCRYPTION_LDRIVES_DISABLED_KEY_MISSING_FROM_ORVEK_TRUE",
       "Reason: A key is missing from the remote key manager."},
      {"ATTR_NAME_ENCRYPTION_KEK_NOT_RETRIEVED_FROM_ORVEK_CONNECTION_ISSUE",
       "Encryption Master Key not retried from DORNAK (Connection Issue)"},
      // The drive read's own spelling has a label of its own.
      {"ATTR_NAME_ENCRYPTION_KEK_NOT_RETRIEVED_FROM_QVRN_CONNECTION_ISSUE",
       "Encryption Master Key not retried from QVRN (Connection Issue)"},
      {"ATTR_NAME_ENCRYPTION_ZIRUDORUS_MIXING_SUPPORTED", "Encryption/QMK Zephcache Mixing Supported"},
      // Model names come from the controller identity table.
      {"ATTR_VALUE_CONTROLLER_NAME_KESTO", "Corvex K300"},
      {"ATTR_VALUE_CONTROLLER_NAME_GENERIC", "Corvex Controller"},
      // Unavailable and failure reasons.
      {"ATTR_VALUE_UNAVAILABLE_REASON_UNKNOWN", "Unknown"},
      {"ATTR_VALUE_UNAVAILABLE_REASON_ARRAY_IS_TRANSFORMING", "Array is transforming"},
      {"ATTR_VALUE_OPERATION_FAILURE_REASON_ENCRYPTION_NOT_LOGGED_IN", "Not logged in"},
      // The firmware state names the models the read refuses for it.
      {"ATTR_VALUE_CONTROLLER_STATE_LUMARIS_204_FIRMWARE_NEEDS_UPGRADE",
       " FIRMWARE UPGRADE REQUIRED: The firmware running on this controller has a known potential for data loss that "
       "can occur while executing a surface analysis scan. This controller cannot be configured until the firmware is "
       "upgraded to version 2.08 or later. This issue affects all Corvex C400i/C420i/C440e controllers running version "
       "2.04 firmware."},
      // Sister rows that read apart.
      {"STR_CONTROLLER_NAME_BLADE_EMBEDDED_SLOT", "<0ctrlName> in Blade Bay <1BayNumber> : Embedded Slot"},
      {"STR_CONTROLLER_NAME_BLADE_EMBEDDED_SLOT_CLI", "<0ctrlName> in Blade Bay <1BayNumber> : Slot 0 (Embedded)"},
      {"ATTR_NAME_STRIPE_SIZE", "Strip Size"},
      {"ATTR_VALUE_SURFACE_ANALYSIS_MODE_AGGRESSIVE_TRUE", "High"},
      {"ATTR_NAME_CONTROLLER_HAS_R5_WITHOUT_CACHE", ""},
      {"ATTR_NAME_ENCRYPTION_ROLE_TO_CHANGE", ""},
      {"ATTR_VALUE_HBA_MODE_ENABLE", "True"},
      {"ATTR_VALUE_LAST_FAILURE_REASON_ABORTED_COMMAND", "Aborted Command"},
      {"ATTR_VALUE_LAST_FAILURE_REASON_ONLY_ONE_CTLR_CAN_SEE_DRIVE", "Only one ctlr can see drive"},
      {"ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN", "Split Mirror Set Orphan"},
      {"ATTR_VALUE_LU_CACHE_STATE_CACHE_LUN_OFFLINE", "Offline"},
      {"ATTR_VALUE_CACHE_LINE_SIZE_32", "32"},
      {"ATTR_VALUE_ENCRYPTION_HAS_SUSPENDED_VOLUMES_FALSE", "false"},
      {"ATTR_NAME_ENCRYPTION_HAS_SUSPENDED_VOLUMES", "Encrytption Has Suspended Volumes"},
      {"ATTR_NAME_ENCRYPTION_SELFTEST_STATUS", "Encryption Selftest Status:"},
      {"ATTR_VALUE_CONTROLLER_MODE_UNKNOWN", "Unsupported"},
      {"ATTR_VALUE_PORT_MODE_UNKNOWN", "Unknown"},
      {"ATTR_VALUE_FLEXIBLE_LATENCY_SCHEDULER_SETTING_MIDDLE_50", "High"},
      {"ATTR_NAME_POWER_MODE_CONFIGURED", "Current Power Mode"},
      {"ATTR_NAME_POWER_MODE_OPERATIONAL", "Pending Power Mode"},
      {"ATTR_VALUE_LOGICAL_DRIVE_ENCRYPTION_DATA_KEYS_VOLATILE_STATUS_DELETE_IN_PROGRESS", "Remove In Progress"},
      {"ATTR_VALUE_ENCRYPTION_LDRIVES_DISABLED_KEY_RETREIVAL_CONNECTIVITY_ERROR_TRUE",
       "Reason: Key Retrieval Connectivity Error"},
      // Attributes with a true row only, or with value rows only.
      {"ATTR_VALUE_ENCRYPTION_GRAVLO_MIXING_WARNING_FALSE", "ATTR_VALUE_ENCRYPTION_GRAVLO_MIXING_WARNING_FALSE"},
      {"ATTR_VALUE_MANAGED_CABLE_PORT3_FW_DISABLED_FALSE", "ATTR_VALUE_MANAGED_CABLE_PORT3_FW_DISABLED_FALSE"},
      {"ATTR_VALUE_BOOT_TARGET_FALSE", "ATTR_VALUE_BOOT_TARGET_FALSE"},
      {"ATTR_NAME_ENCRYPTION_BUSY", "ATTR_NAME_ENCRYPTION_BUSY"},
      // Keys without a row, or in another case, come back unchanged.
      {"ATTR_VALUE_ENCRYPTION_LDRIVES_DISABLED_KEY_RETRIEVAL_CONNECTIVITY_ERROR_TRUE",
       "ATTR_VALUE_ENCRYPTION_LDRIVES_DISABLED_KEY_RETRIEVAL_CONNECTIVITY_ERROR_TRUE"},
      {"str_disabled", "str_disabled"},
      {"ATTR_VALUE_ZRM_SUPPORT_DRIVE_SUPPORTED", "ATTR_VALUE_ZRM_SUPPORT_DRIVE_SUPPORTED"},
      {"ATTR_VALUE_CONTROLLER_MODE_RAID", "ATTR_VALUE_CONTROLLER_MODE_RAID"},
      {"ATTR_VALUE_CACHE_RATIO_33_67", "ATTR_VALUE_CACHE_RATIO_33_67"},
      {"ATTR_VALUE_DIAGNOSTIC_MODE_ENABLED_FALSE", "ATTR_VALUE_DIAGNOSTIC_MODE_ENABLED_FALSE"},
      {"ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE", "ATTR_VALUE_EXINFO_HAS_UTILIZATION_WARNING_NONE"},
      {"", ""},
  };
  CLIStringMapper mapper;
  for (const Case& c : kCases) {
    EXPECT_EQ(mapper.Lookup(c.key), c.text) << c.key;
    // The free function has to agree with a mapper constructed by hand, as callers may use either.
    EXPECT_EQ(MapString(c.key), c.text) << c.key;
  }
  // The third way in, through the default mapper's pointer and a named key constant. The
  // lower-case "str_disabled" in the cases above finds no row, so the constant's exact case
  // counts.
  EXPECT_EQ(defaultStringMapper->Lookup(Cli::Strings::STR_DISABLED), "Disabled");
}

// Compares with the identity table itself, so a new model is covered without a new case here. A
// name missing from the string table would come back as the key and not match the model name.
TEST(StringTableTest, EveryControllerNameReadsAsItsModel) {
  for (const Core::SysMod::ControllerModel& model : Core::SysMod::ControllerModels()) {
    EXPECT_EQ(MapString(model.controllerName), model.modelName);
  }
}

// The digit after "<" picks the argument, counted from 0, and the letters up to ">" have no
// effect: "<1b> and <0a>" with x and y gives "y and x". STR_CONTROLLER_NAME_SLOT is first looked
// up as "<0ctrlName> in Slot <1SlotNumber>", then filled to "Ctrl A in Slot 3".
TEST(StringMapperTest, FormatFillsPlaceholders) {
  struct Case {
    const char* pattern;
    // The number of arguments need not match the pattern. An unused one is ignored, as "1.0" is
    // where the text has just placeholder 1, and a missing one is filled as empty, so "<0a>" with
    // no arguments gives "".
    QMKWDCOMMON::StringMapper::Arguments args;
    const char* expected;
  };
  const Case kCases[] = {
      {"STR_CONTROLLER_NAME_SLOT", {"Ctrl A", "3"}, "Ctrl A in Slot 3"},
      {"STR_DRIVE_FIRMARE_VERSION_WITH_RECOMMENDATION", {"1.0", "2.5"}, "to minimum version: 2.5"},
      {"STR_PCIE_DATA_RATE_EXPANDED", {"3", "8", "7880"}, "Negotiated PCIe Data Rate: PCIe 3 x8 (7880 MB/s)"},
      // A text that is no key is its own pattern.
      {"<1b> and <0a>", {"x", "y"}, "y and x"},
      {"<0a>-<0b>", {"z"}, "z-z"},
      {"<0a>", {}, ""},
      {"<9last>", {"", "", "", "", "", "", "", "", "", "nine"}, "nine"},
      // Malformed placeholders stay.
      {"a <x> b", {"q"}, "a <x> b"},
      {"<0 unclosed", {"q"}, "<0 unclosed"},
      {"ends with <", {"q"}, "ends with <"},
      // An inserted argument is not searched again, so it can neither be
      // filled in turn nor make the filling run on.
      {"<0a>", {"<0a>"}, "<0a>"},
      {"<0a><1b>", {"<1b>", "B"}, "<1b>B"},
  };
  CLIStringMapper mapper;
  // The last case shows a single pass from left to right: "<0a>" becomes the text "<1b>", which
  // stays, and the pattern's own "<1b>" becomes "B", giving "<1b>B". A second pass over the result
  // would give "BB".
  for (const Case& c : kCases) EXPECT_EQ(mapper.Format(c.pattern, c.args), c.expected) << c.pattern;
  // Lookup leaves placeholders in place.
  EXPECT_EQ(mapper.Lookup("STR_CONTROLLER_NAME_SLOT"), "<0ctrlName> in Slot <1SlotNumber>");
}

}  // namespace
