/*
 * Writes runs of blanks and empties the gathering buffer, keeping pieces in the order they were
 * appended.
 */
#include "report/tree/stream_text.h"

namespace VLKSDL_PRIVATE {

void WriteBlanks(Common::OutputStream& out, std::size_t count) {
  static const char kBlanks[] = "                                                                ";
  constexpr std::size_t kRun = sizeof kBlanks - 1;
  while (count > kRun) {
    out << std::string_view(kBlanks, kRun);
    count -= kRun;
  }
  out << std::string_view(kBlanks, count);
}

void GatheredText::Flush() {
  if (m_fill == 0) return;
  const uint32_t count = static_cast<uint32_t>(m_fill);
  // Emptied first, so that a throwing write is not repeated by the destructor's Flush.
  m_fill = 0;
  m_out.write(m_bytes, count);
}

void GatheredText::AppendBeyond(std::string_view text) {
  // Earlier bytes must leave before text, even when text bypasses the buffer.
  Flush();
  if (text.size() <= kSize) {
    std::memcpy(m_bytes, text.data(), text.size());
    m_fill = text.size();
    return;
  }
  m_out.write(text.data(), static_cast<uint32_t>(text.size()));
}

}  // namespace VLKSDL_PRIVATE
