// Upper-case hex text of a run of bytes, two digits a byte, no separators:
// the form the simulator writes SAS addresses, unique identifiers and
// memory contents in.
#pragma once

#include <cstdint>
#include <string>

namespace Sim {

template <typename ByteRange>
std::string HexText(const ByteRange& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (std::uint8_t b : bytes) {
    text += kDigits[b >> 4];
    text += kDigits[b & 0x0F];
  }
  return text;
}

}  // namespace Sim
