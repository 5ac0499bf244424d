// SecureZero: overwrites memory that held a secret (a password, a key, a
// recovery answer) so that it does not outlive its use in freed storage.
// Unlike a plain memset before a free, the compiler may not drop it.

#ifndef QMVLK_COMMON_SECURE_ZERO_H_
#define QMVLK_COMMON_SECURE_ZERO_H_

#include <cstddef>
#include <string>

namespace Common {

void SecureZero(void* bytes, std::size_t count);

// Overwrites every byte the text holds, then empties it.
void SecureClear(std::string& text);

}  // namespace Common

#endif  // QMVLK_COMMON_SECURE_ZERO_H_
