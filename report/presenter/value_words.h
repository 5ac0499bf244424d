// Word building for the report: attribute names and enumerated values as
// capitalised words ("ATTR_NAME_CONTROLLER_SERIAL_NUMBER" shown as
// Controller Serial Number), camel-case member names split into words, and
// the test for bytes the report does not print. Texts in, new texts out;
// case changes touch ASCII letters only.

#ifndef QMVLK_REPORT_PRESENTER_VALUE_WORDS_H_
#define QMVLK_REPORT_PRESENTER_VALUE_WORDS_H_

#include <string>
#include <string_view>

#include "core/attribute_value.h"

namespace VLKSDL_PRIVATE {

// Every "_" ends a word; each word is written with its first letter upper
// case and the others lower case, the separator only between words.
std::string IdentifierToWords(const std::string& text, const std::string& separator);
// Blanks inserted between the words of a camel-case text ("RISSize" gives
// RIS Size, "Fw2Version" Fw 2 Version); nothing changed or dropped.
std::string SplitCamelCase(std::string_view text);
// The name without a leading "ATTR_NAME_".
std::string StripAttributeNamePrefix(const std::string& name);
// The value's tail after the attribute's own words ("ATTR_NAME_STATUS"
// with "ATTR_VALUE_STATUS_OK" gives "_OK"); the value unchanged when it is
// not such an enumerated value of an attribute name.
std::string StripValueNamePrefix(const std::string& name, const std::string& value);
// Below 0x20 or above 0x7E.
inline bool IsNonPrintable(unsigned char byte) { return byte < 0x20 || byte > 0x7E; }

// The attribute's name held by a named attribute (a value holding the pair
// of name and value), or empty for a value of any other kind.
std::string NamedAttributeName(const Core::AttributeValue& named);
// The inner value of a named attribute; null for a value of any other kind.
const Core::AttributeValue* NamedAttributeValue(const Core::AttributeValue& named);

// The report id of a named attribute: its name without "ATTR_NAME_" as
// words separated by blanks; empty for a value of any other kind. For a
// meta value it is `VLKSDL_PRIVATE::MetaValueDisplayName`.
std::string GetAttributeDisplayName(const Core::AttributeValue& named);

}  // namespace VLKSDL_PRIVATE

#endif  // QMVLK_REPORT_PRESENTER_VALUE_WORDS_H_
