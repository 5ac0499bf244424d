// Base64: any text decodes without failing; what it decodes to encodes to
// a text that decodes back to the same bytes, and any bytes encode to a
// text that decodes back.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/base64.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string bytes = Common::Base64Decode(text);
  if (Common::Base64Decode(Common::Base64Encode(bytes.data(), bytes.size())) != bytes) std::abort();
  if (Common::Base64Decode(Common::Base64Encode(data, size)) != text) std::abort();
  return 0;
}
