#include "operations/diagnostic/value_printers.h"

#include "operations/diagnostic/type_proxy.h"

namespace Operations {

std::string FormatBytes(const void* data, const std::uint32_t& size) {
  std::string out;
  NumberTypeProxy<unsigned char, true>("").Format(data, size, out);
  return out;
}

std::string FormatWords(const void* data, const std::uint32_t& size) {
  std::string out;
  NumberTypeProxy<unsigned short, true>("").Format(data, size, out);
  return out;
}

std::string FormatByte(const void* data) { return FormatBytes(data, 1); }

std::string FormatWord(const void* data) { return FormatWords(data, 2); }

std::string FormatInt(const void* data) {
  std::string out;
  NumberTypeProxy<int, true>("").Format(data, 4, out);
  return out;
}

std::string FormatDWords(const void* data, const std::uint32_t& size) {
  std::string out;
  NumberTypeProxy<unsigned int, true>("").Format(data, size, out);
  return out;
}

std::string FormatQWords(const void* data, const std::uint32_t& size) {
  std::string out;
  NumberTypeProxy<unsigned long long, true>("").Format(data, size, out);
  return out;
}

}  // namespace Operations
