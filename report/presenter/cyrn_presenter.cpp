#include "report/presenter/cyrn_presenter.h"

#include <algorithm>
#include <mutex>

#include "common/interned_name.h"
#include "common/string_utils.h"
#include "report/presenter/display_table_rows.h"
#include "report/presenter/value_words.h"

namespace VLKSDL_PRIVATE {

CYRNPresenter::Table CYRNPresenter::sm_displayNames;
CYRNPresenter::Table CYRNPresenter::sm_displayValues;

namespace {

const char kHexPrefix[] = "0x";
// Hexadecimal texts up to this length are shown whole, lower-cased.
constexpr std::string::size_type kShortHexText = 40;

// The length of the longest key of sm_displayValues: no longer key is
// looked up, so a long value (a byte list) is never hashed.
std::string::size_type longestValueKey = 0;

// "All Zeroes (n x [0x00])" for a list of equal zero elements ("0x" and
// the same count of digits, one blank before each element after the
// first, nothing after the last); empty for any other text.
std::string ZeroesText(const std::string& value) {
  const std::string::size_type stride = value.find(kHexPrefix, 2);
  // An element needs at least one digit and a blank after it: the next
  // "0x" at position 2 or 3 ends no element, and such a text is no list.
  if (stride == std::string::npos || stride < 4 || value[stride - 1] != ' ') return std::string();
  const std::string::size_type width = stride - 3;
  const std::string first = value.substr(2, width);
  if (first.find_first_not_of('0') != std::string::npos) return std::string();
  unsigned long long count = 1;
  std::string::size_type start = stride;
  // Each blank, "0x" and digit is checked, not only the digits: a byte
  // between or after the elements is data the compact form would hide
  // (sixteen elements 0x00 followed by "z", or with "1x00" as an element,
  // would read as All Zeroes (16 x [0x00]) if only the digits were compared).
  for (; start < value.size(); start += stride) {
    if (value[start - 1] != ' ' || start + 2 + width > value.size() || value.compare(start, 2, kHexPrefix) != 0 ||
        value.compare(start + 2, width, first) != 0) {
      return std::string();
    }
    ++count;
  }
  // The last element ends the text.
  if (start - 1 != value.size()) return std::string();
  return "All Zeroes (" + std::to_string(count) + " x [0x" + first + "])";
}

// A hexadecimal text as shown: in lower case, or when longer than
// kShortHexText and a list of zeroes, in its compact form (the lower-case
// copy is made only when it is shown).
std::string HexText(const std::string& value) {
  if (value.size() > kShortHexText) {
    std::string zeroes = ZeroesText(value);
    if (!zeroes.empty()) return zeroes;
  }
  return Common::ToLower(value);
}

// A structure title (upper-case words) or a member name (camel case behind
// a lower-case type prefix) as readable words.
std::string NameText(const std::string& value, std::string_view context) {
  if (context == "ATTR_NAME_STRUCTURE" && value.size() > 1) return IdentifierToWords(value, " ");
  for (std::string::size_type i = 0; i < value.size(); ++i) {
    if (value[i] >= 'A' && value[i] <= 'Z') return SplitCamelCase(std::string_view(value).substr(i));
  }
  return IdentifierToWords(value, " ");
}

}  // namespace

std::size_t CYRNPresenter::TextHash::operator()(std::string_view text) const { return Common::NameHash(text); }

void CYRNPresenter::InitDisplayTables() {
  // The walk and the record worker format values at the same time: the
  // tables are filled once, by whichever comes first, and the others wait
  // for it.
  static std::once_flag filled;
  std::call_once(filled, [] {
    for (const DisplayNameRow& row : DisplayNameRows()) sm_displayNames[row.attribute] = row.reportName;
    for (const DisplayValueRow& row : DisplayValueRows()) {
      const std::string key = std::string(row.first) + row.value;
      longestValueKey = std::max(longestValueKey, key.size());
      sm_displayValues[key] = row.text;
    }
  });
}

std::string CYRNPresenter::GetDisplayName(std::string_view name) {
  InitDisplayTables();
  const Table::const_iterator found = sm_displayNames.find(name);
  return found != sm_displayNames.end() ? found->second : std::string(name);
}

std::string CYRNPresenter::FormatValue(std::string_view name, const std::string& value, std::string_view context) {
  InitDisplayTables();
  if (name.size() + value.size() <= longestValueKey) {
    // The key is made in a buffer kept from call to call: nearly every
    // value of a report passes here, and most keys are longer than a
    // string holds in itself.
    thread_local std::string key;
    key.assign(name).append(value);
    const Table::const_iterator found = sm_displayValues.find(key);
    if (found != sm_displayValues.end()) return found->second;
  }
  if (name == "ATTR_NAME_NAME") return NameText(value, context);
  if (value.size() >= 3 && value.compare(0, 2, kHexPrefix) == 0) return HexText(value);
  const std::string::const_iterator end = std::find_if(
      value.begin(), value.end(), [](char c) { return IsNonPrintable(static_cast<unsigned char>(c)); });
  return std::string(value.begin(), end);
}

}  // namespace VLKSDL_PRIVATE
