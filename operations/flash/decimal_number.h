// Reading a revision or version text as the decimal number it starts with.

#ifndef QMVLK_OPERATIONS_FLASH_DECIMAL_NUMBER_H_
#define QMVLK_OPERATIONS_FLASH_DECIMAL_NUMBER_H_

#include <string>

namespace Operations {

// The decimal number at the start of text (leading white space skipped,
// the longest valid number with its sign, fraction and exponent taken), in
// single precision; 0 when there is none. Only decimal: "0x12" reads as 0,
// "INF1" and "NAN" as no number.
float DecimalNumber(const std::string& text);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FLASH_DECIMAL_NUMBER_H_
