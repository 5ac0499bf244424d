// Base64: any text decodes or is refused; what decodes encodes back to
// the same bytes' text, and any bytes encode to a text that decodes back.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/base64.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string bytes;
  if (Common::Base64Decode(text, bytes)) {
    std::string again;
    if (!Common::Base64Decode(Common::Base64Encode(bytes.data(), bytes.size()), again) || again != bytes)
      std::abort();
  }
  const std::string encoded = Common::Base64Encode(data, size);
  std::string decoded;
  if (!Common::Base64Decode(encoded, decoded) || decoded != text) std::abort();
  return 0;
}
