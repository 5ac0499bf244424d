#include "common/secure_zero.h"

namespace Common {

void SecureZero(void* bytes, std::size_t count) {
  if (bytes == nullptr) return;
  volatile unsigned char* p = static_cast<volatile unsigned char*>(bytes);
  while (count-- > 0) *p++ = 0;
}

void SecureClear(std::string& text) {
  if (!text.empty()) SecureZero(text.data(), text.size());
  text.clear();
}

}  // namespace Common
