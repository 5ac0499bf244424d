// Text insertion into an output stream: every report writer emits its
// pieces through these, one after another. Bytes pass unchanged; line
// ends are part of the text written.
//
// The insertions are inline: a writer emits millions of small pieces, most
// of them literals whose length the compiler then knows.

#ifndef QMVLK_REPORT_TREE_STREAM_TEXT_H_
#define QMVLK_REPORT_TREE_STREAM_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "common/output_stream.h"

namespace VLKSDL_PRIVATE {

// Writes every byte of text (its full length, NUL bytes included).
inline Common::OutputStream& operator<<(Common::OutputStream& out, std::string_view text) {
  out.write(text.data(), static_cast<uint32_t>(text.size()));
  return out;
}

inline Common::OutputStream& operator<<(Common::OutputStream& out, const std::string& text) {
  return out << std::string_view(text);
}

// Writes the bytes of text up to its terminating NUL.
inline Common::OutputStream& operator<<(Common::OutputStream& out, const char* text) {
  return out << std::string_view(text, std::strlen(text));
}

// Writes count blanks.
void WriteBlanks(Common::OutputStream& out, std::size_t count);

}  // namespace VLKSDL_PRIVATE

#endif  // QMVLK_REPORT_TREE_STREAM_TEXT_H_
