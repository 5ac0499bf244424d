// Identifiers that reach the command line under two spellings. Each second
// spelling shows the text of its first, so a value prints alike whichever
// part of the system stored it.

#include "cli/strings/string_table_rows.h"

namespace Cli::Strings {

namespace {

constexpr StringTableAlias kAliases[] = {
    // Triple-mirroring RAID levels: the logical-drive values use VOZ where
    // the display rows say WVN.
    {"ATTR_VALUE_RAID_1VOZ", "ATTR_VALUE_RAID_1WVN"},
    {"ATTR_VALUE_RAID_10VOZ", "ATTR_VALUE_RAID_10WVN"},
    // The remote key manager, named ORVEK by the health rules and DORNAK by
    // the display rows.
    {"ATTR_NAME_ENCRYPTION_KEK_NOT_RETRIEVED_FROM_ORVEK_CONNECTION_ISSUE",
     "ATTR_NAME_ENCRYPTION_KEK_NOT_RETRIEVED_FROM_DORNAK_CONNECTION_ISSUE"},
    {"ATTR_VALUE_ENCRYPTION_KEK_NOT_RETRIEVED_FROM_ORVEK_CONNECTION_ISSUE_TRUE",
     "ATTR_VALUE_ENCRYPTION_KEK_NOT_RETRIEVED_FROM_DORNAK_CONNECTION_ISSUE_TRUE"},
    {"ATTR_VALUE_ENCRYPTION_KEK_NOT_RETRIEVED_FROM_ORVEK_CONNECTION_ISSUE_FALSE",
     "ATTR_VALUE_ENCRYPTION_KEK_NOT_RETRIEVED_FROM_DORNAK_CONNECTION_ISSUE_FALSE"},
    {"ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_KEY_MISSING_FROM_ORVEK",
     "ATTR_NAME_ENCRYPTION_LDRIVES_DISABLED_KEY_MISSING_FROM_DORNAK"},
    {"ATTR_VALUE_ENCRYPTION_LDRIVES_DISABLED_KEY_MISSING_FROM_ORVEK_TRUE",
     "ATTR_VALUE_ENCRYPTION_LDRIVES_DISABLED_KEY_MISSING_FROM_DORNAK_TRUE"},
    {"ATTR_VALUE_ENCRYPTION_LDRIVES_DISABLED_KEY_MISSING_FROM_ORVEK_FALSE",
     "ATTR_VALUE_ENCRYPTION_LDRIVES_DISABLED_KEY_MISSING_FROM_DORNAK_FALSE"},
};

}  // namespace

std::span<const StringTableAlias> StringTableAliases() { return kAliases; }

}  // namespace Cli::Strings
