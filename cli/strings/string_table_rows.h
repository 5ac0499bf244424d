// The rows of the display-text table: pairs of an identifier text (an
// attribute name or value, or a message id) and the text the command line
// prints for it. The rows are plain data, spread over a few files by
// subject; CLIStringMapper (string_mapper.h) builds its table from them
// once per process.

#ifndef QMVLK_CLI_STRINGS_STRING_TABLE_ROWS_H_
#define QMVLK_CLI_STRINGS_STRING_TABLE_ROWS_H_

#include <span>
#include <string_view>

namespace Cli::Strings {

struct StringTableRow {
  std::string_view key;
  std::string_view text;  // exact: may be empty, begin with a blank, hold \n
};

// Message texts and the core attribute names and values.
std::span<const StringTableRow> CoreStringRows();
// Configuration, erase, enclosure, drive information, modes, failure
// reasons of drives, caching and encryption settings.
std::span<const StringTableRow> ConfigurationStringRows();
// Encryption state, managed cables, drivers, power, ports, sanitize, and
// the reasons why an operation is unavailable or failed.
std::span<const StringTableRow> EncryptionAndReasonStringRows();
// A second spelling of an identifier that parts of the system name
// differently: it prints exactly as the row of sameAs.
struct StringTableAlias {
  std::string_view key;
  std::string_view sameAs;
};
std::span<const StringTableAlias> StringTableAliases();

}  // namespace Cli::Strings

#endif  // QMVLK_CLI_STRINGS_STRING_TABLE_ROWS_H_
