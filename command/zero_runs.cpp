#include "command/zero_runs.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Interface::CommandMod {

namespace {

void PutCount(std::string& out, std::uint32_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<char>((value & 0x7F) | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<char>(value));
}

// Reads a count at "at", which it moves past it; none past end.
inline std::uint32_t ReadCount(const std::uint8_t*& at, const std::uint8_t* end) {
  if (at < end && (*at & 0x80) == 0) return *at++;
  std::uint32_t value = 0;
  for (unsigned shift = 0; at < end && shift < 32; shift += 7) {
    const std::uint8_t byte = *at++;
    value |= std::uint32_t{byte & 0x7Fu} << shift;
    if ((byte & 0x80) == 0) break;
  }
  return value;
}

// The eight bytes at offset at of the first length bytes, zeros past them.
std::uint64_t WordAt(const std::uint8_t* bytes, std::uint32_t at, std::uint32_t length) {
  std::uint64_t word = 0;
  if (length - at >= sizeof word) {
    std::memcpy(&word, bytes + at, sizeof word);
  } else {
    std::memcpy(&word, bytes + at, length - at);
  }
  return word;
}

// The zero bytes a word that is not zero starts and ends with, in the
// order of memory.
std::uint32_t LeadingZeroBytes(std::uint64_t word) {
  if constexpr (std::endian::native == std::endian::little) return std::countr_zero(word) / 8;
  return std::countl_zero(word) / 8;
}

std::uint32_t TrailingZeroBytes(std::uint64_t word) {
  if constexpr (std::endian::native == std::endian::little) return std::countl_zero(word) / 8;
  return std::countr_zero(word) / 8;
}

// The offset, from "at" on in steps of eight, of the first word that is
// not zero, or one at or past length. Long runs of zeros are passed 64
// bytes at a time.
std::uint32_t SkipZeroWords(const std::uint8_t* bytes, std::uint32_t at, std::uint32_t length) {
  while (length - at >= 64) {
    const std::uint8_t* block = bytes + at;
    if ((WordAt(block, 0, 64) | WordAt(block, 8, 64) | WordAt(block, 16, 64) | WordAt(block, 24, 64) |
         WordAt(block, 32, 64) | WordAt(block, 40, 64) | WordAt(block, 48, 64) | WordAt(block, 56, 64)) != 0) {
      break;
    }
    at += 64;
  }
  while (at < length && WordAt(bytes, at, length) == 0) at += 8;
  return at;
}

}  // namespace

// The answer is read eight bytes at a time. A gap of kMinZeroGap (eight)
// or more zeros either holds a whole word of zeros or spans the end of
// one word and the start of the next, so the zeros a word ends with and
// the next starts with tell every gap that ends a run.
void AppendZeroRuns(std::string& packed, const void* data, std::uint32_t length) {
  if (data == nullptr) return;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  std::uint32_t at = 0;  // the end of the last run
  std::uint32_t word = SkipZeroWords(bytes, 0, length);
  while (word < length) {
    std::uint64_t value = WordAt(bytes, word, length);
    const std::uint32_t start = word + LeadingZeroBytes(value);
    std::uint32_t end = 0;
    for (;;) {
      end = word + 8 - TrailingZeroBytes(value);
      std::uint32_t following = word + 8;
      if (following >= length) {
        word = length;
        break;
      }
      std::uint64_t next = WordAt(bytes, following, length);
      if (next == 0) {
        following = SkipZeroWords(bytes, following, length);
        if (following >= length) {
          word = length;
          break;
        }
        next = WordAt(bytes, following, length);
      }
      word = following;
      if (following + LeadingZeroBytes(next) - end >= kMinZeroGap) break;
      value = next;
    }
    PutCount(packed, start - at);
    PutCount(packed, end - start);
    packed.append(reinterpret_cast<const char*>(bytes + start), end - start);
    at = end;
  }
}

void UnpackZeroRuns(std::string_view packed, void* buffer, std::uint32_t length) {
  if (length == 0) return;
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::uint8_t* const outEnd = out + length;
  const auto* in = reinterpret_cast<const std::uint8_t*>(packed.data());
  const std::uint8_t* const inEnd = in + packed.size();
  while (in < inEnd) {
    const std::size_t zeros = std::min<std::size_t>(ReadCount(in, inEnd), outEnd - out);
    std::memset(out, 0, zeros);
    out += zeros;
    const std::size_t size = std::min<std::size_t>(ReadCount(in, inEnd), inEnd - in);
    const std::size_t count = std::min<std::size_t>(size, outEnd - out);
    std::memcpy(out, in, count);
    out += count;
    in += size;
    if (out == outEnd) return;
  }
  std::memset(out, 0, outEnd - out);
}

}  // namespace Interface::CommandMod
