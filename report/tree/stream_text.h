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

// Gathers the many small pieces of a writer and hands them on to out in
// large writes, when full and when it goes. Its own insertions are inline
// and make no call for a piece that fits; as a stream it takes writes of
// any other code too, in order.
class GatheredText final : public Common::OutputStream {
 public:
  explicit GatheredText(Common::OutputStream& out) : m_out(out) {}
  ~GatheredText() override { Flush(); }
  GatheredText(const GatheredText&) = delete;
  GatheredText& operator=(const GatheredText&) = delete;

  void write(const void* data, const uint32_t& count) override {
    Append(std::string_view(static_cast<const char*>(data), count));
  }
  void Append(std::string_view text) {
    if (text.size() > kSize - m_fill) return AppendBeyond(text);
    std::memcpy(m_bytes + m_fill, text.data(), text.size());
    m_fill += text.size();
  }
  // Hands on what is gathered.
  void Flush();

 private:
  static constexpr std::size_t kSize = 1u << 14;

  void AppendBeyond(std::string_view text);

  Common::OutputStream& m_out;
  std::size_t m_fill = 0;
  char m_bytes[kSize];
};

inline GatheredText& operator<<(GatheredText& out, std::string_view text) {
  out.Append(text);
  return out;
}

inline GatheredText& operator<<(GatheredText& out, const std::string& text) {
  out.Append(text);
  return out;
}

inline GatheredText& operator<<(GatheredText& out, const char* text) {
  out.Append(std::string_view(text, std::strlen(text)));
  return out;
}

}  // namespace VLKSDL_PRIVATE

#endif  // QMVLK_REPORT_TREE_STREAM_TEXT_H_
