/*
 * Escapes and decodes text by running a fixed table of literal replacements over a copy of the
 * input, one full pass per row, so a row also sees what earlier rows wrote.
 */
#include "sal/dialogs/record_text.h"

#include "common/string_utils.h"

namespace VLKSAL {

namespace {

struct Row {
  const char* from;
  const char* to;
};

const Row kEscape[] = {
    {"%", "%25"}, {"\"", "%22"}, {"$", "%24"}, {"&", "%26"}, {"'", "%27"}, {";", "%3B"}, {"?", "%3F"},
    {"[", "%5B"}, {"]", "%5D"},  {"`", "%60"}, {"{", "%7B"}, {"}", "%7D"}, {"\t", "%09"},
};

// The order shows in "a|b%": it becomes "a%7Cb%25", whereas replacing the bar first would turn its
// code into "%257C".
const Row kEscapeBar[] = {{"%", "%25"}, {"|", "%7C"}};

// Repeated escapes of "%" first, longest first; then the typographic
// quotation marks (UTF-8) to their plain forms; then single codes.
const Row kUnescape[] = {
    {"%25252525", "%"}, {"%252525", "%"}, {"%2525", "%"}, {"%25", "%"},
    {"%E2%80%9D", "\""}, {"%E2%80%99", "'"},
    {"%20", " "}, {"%22", "\""}, {"%40", "@"}, {"%23", "#"}, {"%24", "$"}, {"%26", "&"}, {"%2B", "+"},
    {"%2C", ","}, {"%2F", "/"}, {"%3A", ":"}, {"%3B", ";"}, {"%3C", "<"}, {"%3D", "="}, {"%3E", ">"},
    {"%3F", "?"}, {"%5B", "["}, {"%5C", "\\"}, {"%5D", "]"}, {"%5E", "^"}, {"%60", "`"}, {"%7B", "{"},
    {"%7C", "|"}, {"%7D", "}"}, {"%09", "\t"},
};

template <std::size_t N>
std::string Apply(const std::string& text, const Row (&table)[N]) {
  std::string result(text);
  for (const Row& row : table) ReplaceAll(result, row.from, row.to);
  return result;
}

}  // namespace

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  Common::ReplaceAll(text, from, to);
}

std::string PercentEscape(const std::string& text) { return Apply(text, kEscape); }

std::string PercentEscapeBar(const std::string& text) { return Apply(text, kEscapeBar); }

// Rows feed each other: "%2526" first becomes "%26" and then "&", so a twice-escaped character is
// decoded in one call.
std::string PercentUnescape(const std::string& text) { return Apply(text, kUnescape); }

// A single pass removes one layer: "%2525" gives "%25", and other codes such as "%7C" are left
// alone.
std::string PercentUnescapePercent(const std::string& text) {
  std::string result(text);
  ReplaceAll(result, "%25", "%");
  return result;
}

}  // namespace VLKSAL
