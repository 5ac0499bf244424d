// The raw-field printers of the diagnostic data: a field as BYTE or WORD
// values in the text form of the type proxies ("0x01 0xAB", "0xAB01"), and
// the decoder of hexadecimal digit pairs into bytes.

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_VALUE_PRINTERS_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_VALUE_PRINTERS_H_

#include <cstdint>
#include <string>

#include "common/bytes.h"

namespace Operations {

// Each byte of the field as "0x" and two digits; "" for size 0.
std::string FormatBytes(const void* data, const std::uint32_t& size);
// Each whole little-endian 16-bit value of the field as "0x" and four
// digits; "" when the field holds no whole value.
std::string FormatWords(const void* data, const std::uint32_t& size);

// Pairs of hexadecimal digits into bytes (common/bytes.h).
using Common::HexToBytes;

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_VALUE_PRINTERS_H_
