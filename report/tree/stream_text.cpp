#include "report/tree/stream_text.h"

#include <cstdint>
#include <cstring>

namespace VLKSDL_PRIVATE {

Common::OutputStream& operator<<(Common::OutputStream& out, const std::string& text) {
  const uint32_t count = static_cast<uint32_t>(text.size());
  out.write(text.data(), count);
  return out;
}

Common::OutputStream& operator<<(Common::OutputStream& out, const char* text) {
  const uint32_t count = static_cast<uint32_t>(std::strlen(text));
  out.write(text, count);
  return out;
}

}  // namespace VLKSDL_PRIVATE
