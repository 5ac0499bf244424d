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

// Appends more to text. Where text must grow, its old storage is
// overwritten before it is given back: a text built piece by piece leaves
// no copy of its beginning behind.
void SecureAppend(std::string& text, const std::string& more);

// Overwrites the part of the calling thread's stack just below the
// caller's frame. Calls that returned leave their locals there (a command
// text, a password in a short string's own buffer) until a later call
// happens to write over the same bytes; a frame laid down afterwards keeps
// them inside its unused slots. Called right before the call that waits
// for a secret, so that the wait's frames hold none of the earlier ones,
// and once the start-up is done, for the frames above any such wait.
void WipeUnusedStack();

}  // namespace Common

#endif  // QMVLK_COMMON_SECURE_ZERO_H_
