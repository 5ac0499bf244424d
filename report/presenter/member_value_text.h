// The readable "metaValue" of a controller structure member: its raw
// hexadecimal value shown as a size, a delay, a percentage, a count, a SAS
// address or a connection mode, chosen by the member's name (and for two
// names that occur in different structures, by the member's offset).

#ifndef QMVLK_REPORT_PRESENTER_MEMBER_VALUE_TEXT_H_
#define QMVLK_REPORT_PRESENTER_MEMBER_VALUE_TEXT_H_

#include <cstdint>
#include <string>

#include "core/attribute_value.h"

namespace VLKSDL_PRIVATE {

// The member's readable value, or empty when its name has no rule (the
// member then has no meta value). rawValue is "0x" and digits, or a byte
// list "0x00 0x11 ..."; offsetText the member's decimal byte offset.
std::string FormatStructureMemberValue(const std::string& memberName, const std::string& rawValue,
                                       const std::string& offsetText);

// The number of a hexadecimal text: leading blanks skipped, an optional
// "0x" or "0X", digits up to the first other character; 0 without digits.
std::uint64_t HexTextToUInt64(const std::string& text);
// The same number in decimal.
std::string HexTextToDecimalText(const std::string& text);
// The text equals the value's text ("" for a value holding nothing).
bool EqualsAttributeValueText(const std::string& text, const Core::AttributeValue& value);

}  // namespace VLKSDL_PRIVATE

#endif  // QMVLK_REPORT_PRESENTER_MEMBER_VALUE_TEXT_H_
