// The raw-field printers of the diagnostic data: a field as BYTE, WORD,
// DWORD or QWORD values in the text form of the type proxies ("0x01 0xAB",
// "0xAB01"), and the hexadecimal digit pairs of bytes, both ways.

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

// The single-field printers of hand-written records and command-status
// records: one byte, one 16-bit word, one signed 32-bit value (its two's
// complement digits), and every whole 32-bit and 64-bit value of a field.
std::string FormatByte(const void* data);
std::string FormatWord(const void* data);
std::string FormatInt(const void* data);
// Also the printer of signed 32-bit groups: their digits are the same two's
// complement digits, so one printer serves both.
// Also named `Operations::FormatInts`.
std::string FormatDWords(const void* data, const std::uint32_t& size);
std::string FormatQWords(const void* data, const std::uint32_t& size);

// Pairs of hexadecimal digits into bytes, and bytes into pairs with a
// separator between two (common/bytes.h).
using Common::HexToBytes;
using Common::JoinBytes;

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_VALUE_PRINTERS_H_
