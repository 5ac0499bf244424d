/*
 * Converts text to and from numbers, raw bytes and network addresses, and trims, changes case and
 * searches, with ASCII character tests that do not depend on the locale. The lenient hexadecimal
 * readers share LenientHex, which reports no error, while HexStringToUInt32 returns a code for bad
 * input. ScanDecimal only gathers the sign, the magnitude and flags, and leaves the verdict to its
 * caller. Parsers that use LengthToNul ignore whatever follows an embedded NUL.
 */
#include "common/string_utils.h"

#include <cstdio>

namespace {

// POSIX white space, tested without the locale-dependent tables.
bool IsPosixSpace(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
         c == '\r';
}

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// The value 0..15 of a hexadecimal digit, or -1 for any other character.
int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The text up to its first NUL.
std::size_t LengthToNul(const std::string& text) {
  const std::size_t nul = text.find('\0');
  return nul == std::string::npos ? text.size() : nul;
}

// The lenient hexadecimal rule, over at most maxDigits digits.
std::uint64_t LenientHex(const std::string& text, std::size_t maxDigits) {
  // Digits are taken from the right end until maxDigits are read or another character stops the
  // scan. With a limit of 2, "1234" gives 0x34; "12G4" gives 4, and a trailing space gives 0.
  std::size_t start = 0;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    start = 2;
  } else if (text.size() >= 2 && (text[0] == 'x' || text[0] == 'X')) {
    start = 1;
  }
  std::uint64_t value = 0;
  std::size_t taken = 0;
  for (std::size_t i = text.size(); i > start && taken < maxDigits; --i) {
    const int digit = HexDigitValue(text[i - 1]);
    if (digit < 0) break;
    // The callers ask for at most 16 digits, so the shift is at most 60 and stays within the
    // 64-bit value.
    value |= static_cast<std::uint64_t>(digit) << (4 * taken);
    ++taken;
  }
  return value;
}

}  // namespace

// NUL counts too, so zero padding is trimmed along with white space. Bytes above 0x7F match
// nothing, which keeps UTF-8 text whole.
bool IsTrimmable(int c) { return c == 0 || IsPosixSpace(c); }

// Narrower than IsTrimmable: NUL, vertical tab and form feed are not white space here.
bool IsWhitespace(char c) {
  return c == '\t' || c == ' ' || c == '\n' || c == '\r';
}

std::string WordToHexString(const void* word) {
  const unsigned char* b = static_cast<const unsigned char*>(word);
  char text[8];
  // The higher address is printed first, so a word stored low byte first reads as its value on any
  // host: bytes 34 12 give "1234".
  std::snprintf(text, sizeof(text), "%02X%02X", b[1], b[0]);
  return text;
}

std::string DwordToHexString(const void* value) {
  const unsigned char* b = static_cast<const unsigned char*>(value);
  char text[12];
  // Same order as for a word: bytes 78 56 34 12 give "12345678".
  std::snprintf(text, sizeof(text), "%02X%02X%02X%02X", b[3], b[2], b[1], b[0]);
  return text;
}

namespace Common {

std::string TrimLeft(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && IsTrimmable(text[i])) ++i;
  return text.substr(i);
}

std::string TrimRight(const std::string& text) {
  std::size_t end = text.size();
  while (end > 0 && IsTrimmable(text[end - 1])) --end;
  return text.substr(0, end);
}

std::string Trim(const std::string& text) {
  std::string trimmed = text;
  TrimInPlace(trimmed);
  return trimmed;
}

void TrimInPlace(std::string& text) {
  std::size_t end = text.size();
  while (end > 0 && IsTrimmable(text[end - 1])) --end;
  // Cutting the end first bounds the scan from the front; a text of nothing but trimmable
  // characters is already empty here, and the erase then removes nothing.
  text.resize(end);
  std::size_t begin = 0;
  while (begin < end && IsTrimmable(text[begin])) ++begin;
  text.erase(0, begin);
}

std::string ToUpper(const std::string& text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return result;
}

std::string ToLower(const std::string& text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return result;
}

bool IsNumeric(std::string& text) {
  // The caller's text stays trimmed even when the answer is false. " 12 " becomes "12" and passes;
  // "-5" fails because a sign is no digit.
  text = Trim(text);
  if (text.empty()) return false;
  for (char c : text) {
    if (!IsDecimalDigit(c)) return false;
  }
  return true;
}

void ReplaceAll(std::string& text, const std::string& from,
                const std::string& to) {
  // An empty pattern matches at every position, so the loop would never end.
  if (from.empty()) return;
  std::size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::string::npos) {
    text.replace(pos, from.size(), to);
    // Skipping the inserted text keeps it from being replaced again: "a" to "aa" turns "aba" into
    // "aabaa" and stops.
    pos += to.size();
  }
}

std::string ExtractQuotedText(const std::string& text) {
  const std::size_t first = text.find('"');
  const std::size_t last = text.rfind('"');
  // Without two quotes the whole text comes back. Otherwise the outermost pair counts, so quotes
  // between them stay in the result.
  if (first == std::string::npos || first == last) return text;
  return text.substr(first + 1, last - first - 1);
}

namespace string_utils_internal {

DecimalText ScanDecimal(const std::string& text) {
  DecimalText d;
  const std::size_t length = LengthToNul(text);
  std::size_t i = 0;
  while (i < length && IsPosixSpace(text[i])) ++i;
  if (i < length && (text[i] == '+' || text[i] == '-')) {
    d.negative = text[i] == '-';
    ++i;
  }
  constexpr std::uint64_t kMax = ~std::uint64_t(0);
  for (; i < length && IsDecimalDigit(text[i]); ++i) {
    const std::uint64_t digit = static_cast<std::uint64_t>(text[i] - '0');
    // Tested before the multiplication, which may wrap. With 1844674407370955161 read so far, a
    // next digit 5 still fits, while 6 sets the flag; it then stays set however small the wrapped
    // value becomes.
    if (d.wrapped > (kMax - digit) / 10) d.overflow = true;
    d.wrapped = d.wrapped * 10 + digit;  // unsigned: wraps modulo 2^64
    d.hasDigits = true;
  }
  return d;
}

}  // namespace string_utils_internal

// `Common::ToInt32`. The 64-bit form, StringToNumber<unsigned long long>,
// serves `Common::ToUInt64` on the unsigned texts it is given (a
// capability's limit).
int StringToNumber(const std::string& text) {
  return StringToNumber<int>(text);
}

std::uint8_t HexStringToByte(const std::string& text) {
  // Two digits at most reach the value, so the cast loses nothing; the wider forms match their
  // digit limits to their types likewise.
  return static_cast<std::uint8_t>(LenientHex(text, 2));
}

std::uint16_t HexStringToWord(const std::string& text) {
  return static_cast<std::uint16_t>(LenientHex(text, 4));
}

std::uint32_t HexStringToDword(const std::string& text) {
  return static_cast<std::uint32_t>(LenientHex(text, 8));
}

std::uint64_t HexStringToQword(const std::string& text) {
  return LenientHex(text, 16);
}

unsigned HexStringToUInt32(const std::string& text, std::uint32_t& value) {
  const std::size_t length = LengthToNul(text);
  if (length == 0) return kHexEmpty;
  if (length > 8) return kHexTooLong;
  // An empty or too long text leaves value untouched, but a bad digit leaves the digits to its
  // right in it: "12G4" fails with value 4. No prefix or space is accepted.
  value = 0;
  for (std::size_t k = 0; k < length; ++k) {
    const int digit = HexDigitValue(text[length - 1 - k]);
    if (digit < 0) return kHexBadDigit;
    value |= static_cast<std::uint32_t>(digit) << (4 * k);
  }
  return kHexOk;
}

std::string ByteToHexString(const void* byte) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  const unsigned char value = *static_cast<const unsigned char*>(byte);
  const char text[2] = {kDigits[value >> 4], kDigits[value & 0x0F]};
  // The array has no terminating NUL, so the length must be passed.
  return std::string(text, sizeof text);
}

std::string HexStringToBinary(const std::string& text) {
  std::string bytes;
  bytes.reserve((text.size() + 1) / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    // Pairs are cut from the left, so an odd last digit makes a byte of its own: "ABC" gives AB
    // 0C. A character that is no digit raises no error.
    bytes.push_back(static_cast<char>(HexStringToByte(text.substr(i, 2))));
  }
  return bytes;
}

std::string ExtractNumericText(const void* field, std::uint16_t length) {
  const char* bytes = static_cast<const char*>(field);
  std::string result;
  // Reads exactly length bytes and does not stop at a NUL, so the field must be that long.
  for (std::uint16_t i = 0; i < length; ++i) {
    if (IsDecimalDigit(bytes[i]) || bytes[i] == '.') result.push_back(bytes[i]);
  }
  return result;
}

namespace {

// One "%d" conversion at text[pos]: white space, an optional sign, then at
// least one digit. The value saturates far beyond any valid field, so a
// long digit run cannot overflow.
bool ScanField(const std::string& text, std::size_t& pos, long long& field) {
  std::size_t i = pos;
  while (i < text.size() && IsPosixSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i >= text.size() || !IsDecimalDigit(text[i])) return false;
  constexpr long long kCap = 1LL << 40;
  long long value = 0;
  for (; i < text.size() && IsDecimalDigit(text[i]); ++i) {
    // Digits beyond the cap are still consumed, so pos ends after the whole run, where the caller
    // looks for the next dot.
    if (value < kCap) value = value * 10 + (text[i] - '0');
  }
  field = negative ? -value : value;
  pos = i;
  return true;
}

}  // namespace

bool StringToIPAddress(unsigned char address[4], const std::string& text) {
  const std::string input = text.substr(0, LengthToNul(text));
  long long fields[4] = {0, 0, 0, 0};
  int read = 0;
  std::size_t pos = 0;
  while (read < 4) {
    if (read > 0) {
      if (pos >= input.size() || input[pos] != '.') break;
      ++pos;
    }
    if (!ScanField(input, pos, fields[read])) break;
    ++read;
  }
  bool inRange = read == 4;
  for (int i = 0; i < 4; ++i) {
    if (fields[i] < 0 || fields[i] > 255) inRange = false;
    // The address is written even on failure, with the low eight bits of each field: 300 is stored
    // as 44.
    address[i] = static_cast<unsigned char>(fields[i] & 0xFF);
  }
  return inRange;
}

std::string IPAddressToString(const unsigned char address[4]) {
  char text[20];
  std::snprintf(text, sizeof(text), "%d.%d.%d.%d", address[0], address[1],
                address[2], address[3]);
  return text;
}

std::string MACAddressToString(const unsigned char address[6]) {
  char text[20];
  std::snprintf(text, sizeof(text), "%02X:%02X:%02X:%02X:%02X:%02X", address[0],
                address[1], address[2], address[3], address[4], address[5]);
  return text;
}

unsigned char RoundToMultipleOfFive(unsigned char& value) {
  // Goes to the nearest multiple, changing the argument as well: 12 becomes 10 and 13 becomes 15.
  // Since 255 is itself a multiple, rounding up cannot overflow.
  const unsigned remainder = value % 5u;
  if (remainder == 1 || remainder == 2) {
    value = static_cast<unsigned char>(value - remainder);
  } else if (remainder != 0) {
    value = static_cast<unsigned char>(value + (5 - remainder));
  }
  return value;
}

std::size_t IndexOfString(const char* const* begin, const char* const* end,
                          const char* text) {
  std::size_t index = 0;
  for (const char* const* it = begin; it != end; ++it, ++index) {
    if (std::strcmp(*it, text) == 0) return index;
  }
  // When nothing matches, this is the number of entries, so callers must compare the result with
  // it before indexing; an empty range gives 0.
  return index;
}

}  // namespace Common
