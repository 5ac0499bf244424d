// Reading a controller structure by byte offset, never past the bytes the
// command's buffer holds: a field beyond them reads as 0 (or as empty
// text), so a controller that reports a short structure, or offsets that
// point past its end, can never make a read leave the buffer.
#ifndef QMVLK_OPERATIONS_FRAMEWORK_STRUCTURE_BYTES_H_
#define QMVLK_OPERATIONS_FRAMEWORK_STRUCTURE_BYTES_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/copy_ptr.h"

namespace Operations {

class StructureBytes {
 public:
  StructureBytes(const unsigned char* data, std::size_t size) : m_data(data), m_size(data == nullptr ? 0 : size) {}
  template <typename S>
  explicit StructureBytes(const Common::copy_ptr<S>& buffer) : StructureBytes(buffer.bytes(), buffer.size()) {}

  std::size_t Size() const { return m_size; }
  std::uint8_t U8(std::size_t offset) const { return offset < m_size ? m_data[offset] : 0; }
  std::uint16_t U16(std::size_t offset) const {
    return static_cast<std::uint16_t>(U8(offset) | (U8(offset + 1) << 8));
  }
  std::uint32_t U32(std::size_t offset) const {
    return static_cast<std::uint32_t>(U16(offset)) | (static_cast<std::uint32_t>(U16(offset + 2)) << 16);
  }
  std::uint64_t U64(std::size_t offset) const {
    return static_cast<std::uint64_t>(U32(offset)) | (static_cast<std::uint64_t>(U32(offset + 4)) << 32);
  }
  // The little-endian number of the width bytes at offset (width at most 8).
  std::uint64_t Unsigned(std::size_t offset, std::size_t width) const {
    std::uint64_t value = 0;
    for (std::size_t i = width; i-- > 0;) value = value << 8 | U8(offset + i);
    return value;
  }
  bool Bit(std::size_t offset, unsigned bit) const { return ((U8(offset) >> bit) & 1u) != 0; }
  // The characters of the field up to its first NUL or its end.
  std::string Text(std::size_t offset, std::size_t width) const;
  // Every byte of the field, NULs and blanks included.
  std::string WholeText(std::size_t offset, std::size_t width) const;
  // The bytes of [offset, offset + length) that the buffer holds.
  const unsigned char* Span(std::size_t offset, std::size_t length, std::size_t& available) const;

 private:
  const unsigned char* m_data;
  std::size_t m_size;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FRAMEWORK_STRUCTURE_BYTES_H_
