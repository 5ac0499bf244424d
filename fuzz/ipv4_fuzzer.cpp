// Dotted IPv4 addresses: any text is read or refused; an address read
// formats to a text that reads back to the same four bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/string_utils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  unsigned char address[4];
  if (!Common::StringToIPAddress(address, text)) return 0;
  unsigned char again[4];
  if (!Common::StringToIPAddress(again, Common::IPAddressToString(address)) ||
      std::memcmp(address, again, sizeof address) != 0)
    std::abort();
  return 0;
}
