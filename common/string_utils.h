// String utilities: stateless helpers that clean up text and convert between
// text and numbers.
//
// Texts copied out of fixed-length controller fields are padded with blanks
// or NUL bytes, so trimming treats NUL as white space. Numbers arrive as
// decimal or hexadecimal text in attribute values, user parameters and
// controller fields; the parsers never throw: a bad or partial text gives a
// defined value (mostly 0, or the value of its valid part). The formatters
// give the fixed forms used in attribute values and reports: upper-case
// hexadecimal, dotted IPv4 addresses and colon-separated MAC addresses.
//
// Character classes are those of the POSIX locale and are tested here
// directly, whatever locale the process runs in: white space is space, tab,
// line feed, vertical tab, form feed and carriage return; letters and digits
// are ASCII only; bytes above 0x7F belong to no class.
//
// All functions are reentrant.

#ifndef QMVLK_COMMON_STRING_UTILS_H_
#define QMVLK_COMMON_STRING_UTILS_H_

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

// True when c is POSIX white space or NUL: the characters trimming removes.
// Any int is accepted, negative values (signed bytes above 0x7F) included.
bool IsTrimmable(int c);

// True for tab, space, line feed and carriage return only. Narrower than
// IsTrimmable and not used by the trimming functions.
bool IsWhitespace(char c);

// Four upper-case hexadecimal digits of a 16-bit little-endian word held at
// word: byte 1, then byte 0.
std::string WordToHexString(const void* word);
// Eight upper-case hexadecimal digits of a 32-bit little-endian value held
// at value: bytes 3, 2, 1, 0.
std::string DwordToHexString(const void* value);

// Value forms of the two: the low 16 (32) bits of value, most significant
// digit first. WordToHexString(0x1234) gives "1234".
template <std::integral T>
std::string WordToHexString(T value) {
  const std::uint16_t word = static_cast<std::uint16_t>(value);
  const unsigned char bytes[2] = {static_cast<unsigned char>(word & 0xFF),
                                  static_cast<unsigned char>(word >> 8)};
  return WordToHexString(static_cast<const void*>(bytes));
}
template <std::integral T>
std::string DwordToHexString(T value) {
  const std::uint32_t dword = static_cast<std::uint32_t>(value);
  const unsigned char bytes[4] = {
      static_cast<unsigned char>(dword & 0xFF),
      static_cast<unsigned char>((dword >> 8) & 0xFF),
      static_cast<unsigned char>((dword >> 16) & 0xFF),
      static_cast<unsigned char>(dword >> 24)};
  return DwordToHexString(static_cast<const void*>(bytes));
}

namespace Common {

// Both spellings are in use.
using ::DwordToHexString;
using ::IsTrimmable;
using ::IsWhitespace;
using ::WordToHexString;

// ---- Text clean-up --------------------------------------------------------

// The text without its leading (trailing) run of IsTrimmable characters.
std::string TrimLeft(const std::string& text);
std::string TrimRight(const std::string& text);
// Both sides; a text of white space and NUL bytes only becomes empty.
std::string Trim(const std::string& text);
// Trim made in place, for a text the caller owns: no copy is made.
void TrimInPlace(std::string& text);

// ASCII case mapping of every byte; other bytes are kept as they are.
std::string ToUpper(const std::string& text);
std::string ToLower(const std::string& text);

// Replaces text by its Trim form, then true when that is non-empty and made
// of decimal digits only (no sign, no point).
bool IsNumeric(std::string& text);

// Replaces, in place and left to right, every occurrence of from by to. The
// search resumes after the inserted text, so it is never searched again. An
// empty from changes nothing.
void ReplaceAll(std::string& text, const std::string& from,
                const std::string& to);

// The characters strictly between the first and the last double quote when
// the text holds two or more; otherwise the text unchanged.
std::string ExtractQuotedText(const std::string& text);

// ---- Decimal text to integer ----------------------------------------------
//
// One rule for every form: the text is read up to its first NUL; leading
// white space is skipped, one "+" or "-" is taken, then the decimal digits
// up to the first other character. No digit gives 0. The digits accumulate
// in the result's width with silent wrap-around, and a "-" negates at the
// end (two's complement), so "4294967297" reads as 1 in 32 bits.
// TryStringToNumber reads the same way but reports a value that does not
// fit; code that parses what a user typed calls TryStringToNumberStrict,
// which also refuses any text that is not digits from end to end.

namespace string_utils_internal {

struct DecimalText {
  bool hasDigits = false;
  bool negative = false;
  bool overflow = false;      // the magnitude does not fit 64 bits
  std::uint64_t wrapped = 0;  // magnitude modulo 2^64
};

DecimalText ScanDecimal(const std::string& text);

}  // namespace string_utils_internal

// The 32-bit signed form.
int StringToNumber(const std::string& text);

// Any width: StringToNumber<unsigned long long>(text) for 64 bits;
// StringToNumber<std::uint32_t> is `Common::ToUInt32`, and the shared
// decimal reader `ParseDecimalInteger`.
template <std::integral T>
T StringToNumber(const std::string& text) {
  using U = std::make_unsigned_t<T>;
  const string_utils_internal::DecimalText d =
      string_utils_internal::ScanDecimal(text);
  U magnitude = static_cast<U>(d.wrapped);
  if (d.negative) magnitude = static_cast<U>(U(0) - magnitude);
  return static_cast<T>(magnitude);
}

// Out-parameter forms: value is set to 0 first, then to the result.
template <std::integral T>
void StringToNumber(T& value, const std::string& text) {
  value = 0;
  value = StringToNumber<T>(text);
}

// The checked form: the same reading, but true only when the text has a
// digit and its value fits T exactly (a "-" before a non-zero value does not
// fit an unsigned type). On false, value is left as it was.
template <std::integral T>
bool TryStringToNumber(const std::string& text, T& value) {
  const string_utils_internal::DecimalText d =
      string_utils_internal::ScanDecimal(text);
  if (!d.hasDigits || d.overflow) return false;
  using U = std::make_unsigned_t<T>;
  const std::uint64_t positiveLimit =
      static_cast<std::uint64_t>(std::numeric_limits<T>::max());
  std::uint64_t negativeLimit = 0;
  if constexpr (std::is_signed_v<T>) negativeLimit = positiveLimit + 1;
  if (d.wrapped > (d.negative ? negativeLimit : positiveLimit)) return false;
  U magnitude = static_cast<U>(d.wrapped);
  if (d.negative) magnitude = static_cast<U>(U(0) - magnitude);
  value = static_cast<T>(magnitude);
  return true;
}

// The strict form, for what a user typed: true only when the whole text is
// one or more decimal digits (no blank, sign, suffix or exponent) and the
// value fits T. "5GB", " 5", "+5" and "1e3" are refused. On false, value is
// left as it was.
template <std::integral T>
bool TryStringToNumberStrict(const std::string& text, T& value) {
  if (text.empty()) return false;
  const std::uint64_t limit = static_cast<std::uint64_t>(std::numeric_limits<T>::max());
  std::uint64_t result = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    if (result > (limit - digit) / 10) return false;
    result = result * 10 + digit;
  }
  value = static_cast<T>(result);
  return true;
}

// ---- Hexadecimal text to integer ------------------------------------------
//
// Lenient forms. A "0x" or "0X" prefix is dropped from a text longer than
// two characters, otherwise a lone "x" or "X" prefix from a text of two or
// more. The digits are then taken from the end, at most 2, 4, 8 or 16 of
// them, up to the first character that is not a hexadecimal digit; anything
// to the left is ignored. So "12345" gives 0x45 as a byte, and a text that
// ends in a non-digit gives 0.
std::uint8_t HexStringToByte(const std::string& text);
std::uint16_t HexStringToWord(const std::string& text);
std::uint32_t HexStringToDword(const std::string& text);
std::uint64_t HexStringToQword(const std::string& text);

// Result codes of HexStringToUInt32.
enum : unsigned {
  kHexOk = 0,
  kHexEmpty = 1,
  kHexTooLong = 2,
  kHexBadDigit = 4,
};

// The strict form: the text up to its first NUL, at most eight digits, no
// prefix. Gives kHexEmpty or kHexTooLong with value untouched; otherwise
// value is set to 0 and the digits are taken from the last one, and a
// character that is not a digit stops the walk with kHexBadDigit (value then
// holds the digits to its right).
unsigned HexStringToUInt32(const std::string& text, std::uint32_t& value);

// ---- Hexadecimal formatting and byte texts --------------------------------

// Two upper-case hexadecimal digits ("%02X") of the byte at byte.
std::string ByteToHexString(const void* byte);
// Value form: the low 8 bits of value.
template <std::integral T>
std::string ByteToHexString(T value) {
  const unsigned char byte = static_cast<unsigned char>(value);
  return ByteToHexString(static_cast<const void*>(&byte));
}

// The text cut into two-character pieces from the start (an odd last
// character is a piece of its own), each converted with HexStringToByte,
// as a string of bytes.
std::string HexStringToBinary(const std::string& text);

// Exactly length bytes of field are examined (a NUL does not end it); the
// decimal digits and "." among them make up the result, in order.
std::string ExtractNumericText(const void* field, std::uint16_t length);

// ---- Addresses ------------------------------------------------------------

// Reads four "%d"-style decimal fields separated by "." (white space and a
// sign allowed before each field, anything after the fourth ignored). True
// when all four are read and each lies in 0..255. In every case address[0..3]
// receive the low 8 bits of the fields, 0 for a field not read.
bool StringToIPAddress(unsigned char address[4], const std::string& text);

// "%d.%d.%d.%d" of the four bytes in memory order.
std::string IPAddressToString(const unsigned char address[4]);
// The address held in a 32-bit value, its bytes formatted in memory order.
template <std::integral T>
requires(sizeof(T) == 4) std::string IPAddressToString(T address) {
  unsigned char bytes[4];
  static_assert(sizeof(bytes) == sizeof(address));
  std::memcpy(bytes, &address, sizeof(bytes));
  return IPAddressToString(static_cast<const unsigned char*>(bytes));
}

// Six two-digit upper-case hexadecimal bytes joined by ":".
std::string MACAddressToString(const unsigned char address[6]);

// ---- Small numeric helpers ------------------------------------------------

// Rounds value to the nearest multiple of 5 in place (remainders 1 and 2
// round down, 3 and 4 up; 253 and 254 give 255) and returns it.
unsigned char RoundToMultipleOfFive(unsigned char& value);

// The index of the first entry of [begin, end) equal to text; the number of
// entries when none is; 0 for an empty range.
std::size_t IndexOfString(const char* const* begin, const char* const* end,
                          const char* text);

}  // namespace Common

#endif  // QMVLK_COMMON_STRING_UTILS_H_
