// CYRNPresenter: what the diagnostic report calls its items and how it
// words their values.
//
// Two process-wide tables hold the vocabulary: sm_displayNames maps an
// attribute name to the element or attribute name of the report files
// ("ATTR_NAME_MEMBER" is the element "MetaProperty"), sm_displayValues maps
// an attribute name followed directly by one of its values to the text the
// report shows for it. Both are filled once, on first use (from
// display_table_rows.cpp), under a once-guard, and only read afterwards,
// so threads of one report may look up at the same time. Lookups never
// insert a key: a miss
// gives back the caller's text. They are hashed: every value of a report
// is looked up, and the report's values run into the hundreds of
// thousands.
//
// The class has no instances; it groups the tables and the presenter's
// operations.

#ifndef QMVLK_REPORT_PRESENTER_CYRN_PRESENTER_H_
#define QMVLK_REPORT_PRESENTER_CYRN_PRESENTER_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "common/shared_ptr.h"
#include "core/attribute_value.h"
#include "core/device.h"

namespace VLKSDL_PRIVATE {

class CYRNPresenter {
 public:
  // Hashes a text as Common::NameHash does; looks up by any text view.
  struct TextHash {
    typedef void is_transparent;
    std::size_t operator()(std::string_view text) const;
  };
  typedef std::unordered_map<std::string, std::string, TextHash, std::equal_to<>> Table;

  static Table sm_displayNames;
  static Table sm_displayValues;

  // Fills both tables, once in a process; later calls wait for the fill
  // and change nothing.
  static void InitDisplayTables();

  // The report name of an attribute or element; the name itself when the
  // table has no row for it.
  static std::string GetDisplayName(std::string_view name);

  // The display text of one attribute value: a table text first; for
  // "ATTR_NAME_NAME" a readable structure or member title; a hexadecimal
  // text in lower case, or "All Zeroes (n x [0x00])" for a long list of
  // equal zero elements; any other value cut before its first byte that is
  // not printable. context is the name of the record that holds the
  // attribute ("ATTR_NAME_STRUCTURE" for a structure record), or empty.
  static std::string FormatValue(std::string_view name, const std::string& value, std::string_view context);

  // The display text of a named attribute (a value holding the pair of the
  // attribute's name and value) of device: a table text, a referenced
  // device's name, a size, a one-based number, a delay or percentage with
  // its unit, or the value as capitalised words. device is never empty.
  static std::string FormatAttribute(const Core::AttributeValue& named, const Common::shared_ptr<Core::Device>& device);
};

}  // namespace VLKSDL_PRIVATE

#endif  // QMVLK_REPORT_PRESENTER_CYRN_PRESENTER_H_
