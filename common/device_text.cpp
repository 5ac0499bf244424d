#include "common/device_text.h"

#include <cstring>

namespace Common {

std::string PrintableText(const std::string& text) {
  std::string shown = text;
  MakePrintable(shown);
  return shown;
}

void MakePrintable(std::string& text) {
  for (char& c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte > 0x7E) c = '?';
  }
}

std::string DeviceText(const void* text, std::size_t length) {
  if (text == nullptr || length == 0) return std::string();
  const char* begin = static_cast<const char*>(text);
  return PrintableText(std::string(begin, strnlen(begin, length)));
}

}  // namespace Common
