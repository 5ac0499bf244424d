/*
 * Text and WholeText both take their bytes through Span, which clips a field to the buffer, so
 * neither checks bounds itself.
 */
#include "operations/framework/structure_bytes.h"

#include <algorithm>

namespace Operations {

const unsigned char* StructureBytes::Span(std::size_t offset, std::size_t length, std::size_t& available) const {
  // Testing offset first keeps m_size - offset from wrapping: with 10 bytes, offset 8 and length 4
  // leave 2 available, offset 10 leaves 0 and a null pointer.
  available = offset < m_size ? std::min(length, m_size - offset) : 0;
  return available == 0 ? nullptr : m_data + offset;
}

std::string StructureBytes::Text(std::size_t offset, std::size_t width) const {
  std::size_t available = 0;
  const unsigned char* p = Span(offset, width, available);
  std::string text;
  for (std::size_t i = 0; i < available && p[i] != 0; ++i) text.push_back(static_cast<char>(p[i]));
  return text;
}

std::string StructureBytes::WholeText(std::size_t offset, std::size_t width) const {
  // Bytes the buffer does not hold stay NUL, so the result is always width long.
  std::string text(width, '\0');
  std::size_t available = 0;
  const unsigned char* p = Span(offset, width, available);
  if (p != nullptr) std::copy(p, p + available, text.begin());
  return text;
}

}  // namespace Operations
