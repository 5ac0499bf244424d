#include "operations/diagnostic/type_proxy.h"

#include <algorithm>
#include <cstring>

#include "common/bytes.h"

TypeProxy::~TypeProxy() = default;

namespace {

// The next blank-separated token of rest, which then continues at the blank
// after it; false when only blanks (or nothing) remain.
bool NextToken(std::string& rest, std::string& token) {
  const std::size_t start = rest.find_first_not_of(' ');
  if (start == std::string::npos) {
    rest.clear();
    return false;
  }
  const std::size_t end = rest.find(' ', start);
  token = rest.substr(start, end == std::string::npos ? std::string::npos
                                                      : end - start);
  rest = end == std::string::npos ? std::string() : rest.substr(end);
  return true;
}

// The token as width bytes, most significant first: an odd token gets a
// leading "0", then a second character 'x' or 'X' drops the first two; the
// digit pairs are read from the left, at most width of them (pairs past the
// width are dropped), and a shorter token is right-aligned in the width
// (missing high pairs are zero), each pair read as HexStringToByte reads it.
void TokenToBigEndian(std::string token, std::size_t width,
                      unsigned char* bytes) {
  if (token.size() % 2 != 0) token.insert(token.begin(), '0');
  if (token.size() >= 2 && (token[1] == 'x' || token[1] == 'X')) {
    token.erase(0, 2);
  }
  const std::size_t digits = 2 * width;
  if (token.size() > digits) {
    token.erase(digits);
  } else {
    token.insert(0, digits - token.size(), '0');
  }
  Common::HexToBytes(token, bytes, static_cast<std::uint32_t>(width));
}

}  // namespace

template <typename T, bool Hex>
void NumberArrayTypeProxy<T, Hex>::Format(const void* data,
                                          const std::uint32_t& size,
                                          std::string& out) const {
  out.clear();
  const std::size_t count = size / sizeof(T);
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < count; ++i) {
    if (i != 0) out += ' ';
    out += "0x";
    // Little-endian in the field: the most significant byte is the last.
    // The digits are the bytes from the most significant on as
    // Operations::JoinBytes joins them with the empty separator.
    const unsigned char* value = bytes + i * sizeof(T);
    for (std::size_t b = sizeof(T); b-- > 0;) {
      static const char kDigits[] = "0123456789ABCDEF";
      out += kDigits[value[b] >> 4];
      out += kDigits[value[b] & 0x0F];
    }
  }
}

template <typename T, bool Hex>
void NumberArrayTypeProxy<T, Hex>::Parse(void* data, const std::uint32_t& size,
                                         const std::string& text) const {
  const std::size_t count = size / sizeof(T);
  unsigned char* bytes = static_cast<unsigned char*>(data);
  std::string rest = text;
  std::string token;
  for (std::size_t i = 0; i < count && NextToken(rest, token); ++i) {
    unsigned char value[sizeof(T)] = {};
    TokenToBigEndian(token, sizeof(T), value);
    std::reverse_copy(value, value + sizeof(T), bytes + i * sizeof(T));
  }
}

template class NumberArrayTypeProxy<unsigned char, true>;
template class NumberArrayTypeProxy<unsigned short, true>;
template class NumberArrayTypeProxy<unsigned int, true>;
template class NumberArrayTypeProxy<unsigned long long, true>;
template class NumberArrayTypeProxy<int, true>;

void StringTypeProxy::Format(const void* data, const std::uint32_t& size,
                             std::string& out) const {
  if (size == 0) {
    out.clear();
    return;
  }
  out.assign(static_cast<const char*>(data), size);
}

void StringTypeProxy::Parse(void* data, const std::uint32_t& size,
                            const std::string& text) const {
  // As strncpy copies: at most size characters, up to the text's first
  // zero byte; zero bytes fill the rest of the field, and a text of size
  // characters or more leaves it without a terminator.
  std::strncpy(static_cast<char*>(data), text.c_str(), size);
}

void NullTypeProxy::Format(const void*, const std::uint32_t&,
                           std::string& out) const {
  out.clear();
}

void NullTypeProxy::Parse(void* data, const std::uint32_t& size,
                          const std::string&) const {
  std::memset(data, 0, size);
}
