// Byte helpers: raw byte runs to hexadecimal text and back.
//
// Identifiers of 8 or 16 bytes (LUN and SAS addresses, WWIDs, unique ids)
// travel as hexadecimal text, two upper-case digits per byte in buffer
// order, without prefix or separators. These helpers make and read that
// form for every layer that carries such identifiers.

#ifndef QMVLK_COMMON_BYTES_H_
#define QMVLK_COMMON_BYTES_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace Common {

// Each of the count bytes at bytes as two upper-case hexadecimal digits, in
// order, with separator between two bytes (never after the last). The empty
// text when bytes is null or count is 0.
std::string JoinBytes(const void* bytes, std::size_t count,
                      const std::string& separator);
// Appends JoinBytes(bytes, count, "") to out, for a writer that builds its
// text in place; nothing for a null bytes.
void AppendHexBytes(std::string& out, const void* bytes, std::size_t count);

// Decodes the text's pairs of characters, from the left, into buffer bytes
// 0, 1, ...: min(text length / 2, maxBytes) of them, each pair read as
// Common::HexStringToByte reads it. A last odd character is ignored, and
// buffer bytes beyond the pairs are left as they were. A null buffer does
// nothing.
void HexToBytes(const std::string& text, void* buffer, std::uint32_t maxBytes);

}  // namespace Common

#endif  // QMVLK_COMMON_BYTES_H_
