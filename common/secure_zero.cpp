#include "common/secure_zero.h"

#include <alloca.h>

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

void SecureAppend(std::string& text, const std::string& more) {
  if (text.size() + more.size() > text.capacity()) {
    std::string grown;
    grown.reserve(2 * (text.size() + more.size()));
    grown = text;
    SecureClear(text);
    text.swap(grown);
  }
  text += more;
}

// Deeper than the calls of a command reach on the thread that waits, and
// well inside the stack of any thread the tool starts.
constexpr std::size_t kUnusedStackBytes = 64 * 1024;

__attribute__((noinline)) void WipeUnusedStack() {
  void* below = alloca(kUnusedStackBytes);
  SecureZero(below, kUnusedStackBytes);
  // The area is used after the wipe as far as the compiler knows.
  asm volatile("" : : "r"(below) : "memory");
}

}  // namespace Common
