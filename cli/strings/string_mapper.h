// The string mapper: turns the identifier texts of the device model
// (attribute names and values, message ids such as "STR_DISABLED") into
// the texts the command line prints, and fills positional placeholders.
//
// One table serves the whole process. It is built once, on the first
// look-up (a function-local static, so any thread may be first), from the
// rows in string_table_rows*.cpp, the model names of the controller
// identity table and the alias rows, and is only read afterwards, so any
// number of CLIStringMapper objects may look it up without a lock.
//
//   MapString("ATTR_VALUE_STATUS_OK")                        -> "OK"
//   MapString("no such id")                                  -> "no such id"
//   CLIStringMapper().Format("STR_CONTROLLER_NAME_SLOT", {"M", "3"})
//                                                            -> "M in Slot 3"
//
// Placeholders are "<", one digit d, any characters but ">", ">"; each is
// replaced by argument d, the name between digit and ">" only documents it.
// The search goes on after the inserted argument, so an argument is never
// scanned for placeholders of its own.

#ifndef QMVLK_CLI_STRINGS_STRING_MAPPER_H_
#define QMVLK_CLI_STRINGS_STRING_MAPPER_H_

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "common/shared_ptr.h"

namespace QMKWDCOMMON {

class StringMapper {
 public:
  // One table entry: the identifier text and its display text.
  typedef std::pair<std::string_view, std::string_view> Entry;
  // In place of `Common::ListIterator` over the table's pairs: a pointer
  // into the entries, walked in the same ascending key order.
  typedef const Entry* Iterator;
  // Arguments 0 to 9 of Format; those a text does not use stay empty.
  typedef std::array<std::string, 10> Arguments;

  virtual ~StringMapper();
  // The display text of id; id itself when the table has no such key.
  virtual std::string Lookup(const std::string& id) const = 0;
  // The Lookup of id (a text that is no key serves as its own pattern) with
  // its placeholders filled from args.
  virtual std::string Format(const std::string& id, const Arguments& args) const = 0;
  // The entries in ascending byte order of key.
  virtual Iterator Begin() const = 0;
  virtual Iterator End() const = 0;
};

}  // namespace QMKWDCOMMON

class CLIStringMapper : public QMKWDCOMMON::StringMapper {
 public:
  // The mapper of the process-wide table; making one builds nothing.
  CLIStringMapper();
  ~CLIStringMapper() override;

  std::string Lookup(const std::string& id) const override;
  std::string Format(const std::string& id, const Arguments& args) const override;
  Iterator Begin() const override;
  Iterator End() const override;

  // The number of entries in the table.
  static std::size_t Size();
};

// Fills the placeholders of pattern from args (the substitution of Format,
// without the lookup).
std::string FillPlaceholders(const std::string& pattern, const QMKWDCOMMON::StringMapper::Arguments& args);

// The process-wide mapper, set up before main and never replaced.
extern Common::shared_ptr<QMKWDCOMMON::StringMapper> defaultStringMapper;

// The default mapper's Lookup of id. Safe from any static initialiser: it
// reads the table directly.
std::string MapString(const std::string& id);

#endif  // QMVLK_CLI_STRINGS_STRING_MAPPER_H_
