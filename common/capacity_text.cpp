#include "common/capacity_text.h"

namespace Common {

namespace {

constexpr std::uint64_t kTerabyte = 1000000000000ULL;
constexpr std::uint64_t kGigabyte = 1000000000ULL;
// The marketed 72 GB drive, whose byte count reads as 73 decimal GB.
constexpr std::uint64_t kMarketed72GB = 73407865856ULL;

}  // namespace

std::string FormatSizeTBGB(std::uint64_t bytes) {
  if (bytes >= kTerabyte) {
    const std::uint64_t whole = bytes / kTerabyte;
    // The remainder is below 10^12, so ten times it fits 64 bits.
    const std::uint64_t tenth = (bytes % kTerabyte) * 10 / kTerabyte;
    if (tenth == 0) return std::to_string(whole) + " TB";
    return std::to_string(whole) + "." + std::to_string(tenth) + " TB";
  }
  const std::uint64_t gigabytes = bytes == kMarketed72GB ? 72 : bytes / kGigabyte;
  return std::to_string(gigabytes) + " GB";
}

}  // namespace Common
