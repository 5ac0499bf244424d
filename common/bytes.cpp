#include "common/bytes.h"

#include "common/string_utils.h"

namespace Common {

std::string JoinBytes(const void* bytes, std::size_t count,
                      const std::string& separator) {
  std::string text;
  if (bytes == nullptr || count == 0) return text;
  const unsigned char* b = static_cast<const unsigned char*>(bytes);
  text.reserve(count * (2 + separator.size()));
  if (separator.empty()) {
    AppendHexBytes(text, b, count);
    return text;
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) text += separator;
    AppendHexBytes(text, b + i, 1);
  }
  return text;
}

void AppendHexBytes(std::string& out, const void* bytes, std::size_t count) {
  if (bytes == nullptr) return;
  const unsigned char* b = static_cast<const unsigned char*>(bytes);
  constexpr char kDigits[] = "0123456789ABCDEF";
  for (std::size_t i = 0; i < count; ++i) {
    out.push_back(kDigits[b[i] >> 4]);
    out.push_back(kDigits[b[i] & 0x0F]);
  }
}

void HexToBytes(const std::string& text, void* buffer, std::uint32_t maxBytes) {
  if (buffer == nullptr) return;
  unsigned char* out = static_cast<unsigned char*>(buffer);
  std::size_t count = text.size() / 2;
  if (count > maxBytes) count = maxBytes;
  for (std::size_t k = 0; k < count; ++k) {
    out[k] = HexStringToByte(text.substr(2 * k, 2));
  }
}

}  // namespace Common
