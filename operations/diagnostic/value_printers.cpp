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

}  // namespace Operations
