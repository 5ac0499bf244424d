// FormatAttributeValue: one attribute value as the command line prints it
// after the attribute's display name. Block counts become capacities,
// zero-based numbers one-based, progress values percentages, the monitor
// delay gets its unit; any other value is replaced by its display text (a
// value without one, such as a serial number, stays as it is).
//
// Names and device types are compared by text, so a rule serves every
// device class whose attribute has that name.

#ifndef QMVLK_CLI_STRINGS_ATTRIBUTE_VALUE_FORMAT_H_
#define QMVLK_CLI_STRINGS_ATTRIBUTE_VALUE_FORMAT_H_

#include <string>
#include <string_view>

#include "cli/strings/string_mapper.h"
#include "common/shared_ptr.h"

// deviceType is the text of the device's ATTR_NAME_TYPE value.
std::string FormatAttributeValue(const std::string& attributeName, const std::string& value,
                                 const std::string& deviceType);
std::string FormatAttributeValue(const std::string& attributeName, const std::string& value,
                                 const std::string& deviceType,
                                 const Common::shared_ptr<QMKWDCOMMON::StringMapper>& mapper);

// The format of one attribute's values, its rule found once: a printer
// that asks whether the device type matters formats with the same rule.
// FormatAttributeValue is AttributeFormat(attributeName).Format(...).
class AttributeFormat {
 public:
  explicit AttributeFormat(std::string_view attributeName);
  // True when the text depends on the device type (a drive's total
  // blocks, an array's free space); for any other attribute every device
  // type gives the same text.
  bool DependsOnDeviceType() const;
  std::string Format(const std::string& value, const std::string& deviceType,
                     const QMKWDCOMMON::StringMapper& mapper) const;
  // With the process-wide mapper.
  std::string Format(const std::string& value, const std::string& deviceType) const;

 private:
  unsigned char m_rule;
};

// The value read as a decimal integer (leading blanks, an optional sign,
// then digits; none reads as 0) plus one, in 32-bit arithmetic printed
// unsigned: "0" gives "1", "-1" gives "0", "4294967295" gives "0".
std::string FormatOneBasedNumber(const std::string& value);

// The value read with strtod, narrowed to single precision and printed
// with the given number of decimals, then "%": "37.5", 2 gives "37.50%".
std::string FormatPercent(const std::string& value, int decimals);

#endif  // QMVLK_CLI_STRINGS_ATTRIBUTE_VALUE_FORMAT_H_
