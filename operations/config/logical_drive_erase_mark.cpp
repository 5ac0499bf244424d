#include "operations/config/logical_drive_erase_mark.h"

#include <cstring>

namespace Operations {

namespace {

constexpr std::size_t kSpareMap = 52;              // 4 bytes
constexpr std::size_t kBigSpareMap = 114;          // 16 bytes
constexpr std::size_t kExtendedSpareOffset = 252;  // u16, or 16 bytes up to 128 drives
constexpr std::size_t kMapBytes = 16;
constexpr std::uint32_t kShortFormDrives = 128;
constexpr std::size_t kFixedPart = 512;

}  // namespace

void ClearSpareAssignmentMaps(std::uint8_t* record, std::size_t size, std::uint32_t maxDrives) {
  if (record == nullptr || size < kExtendedSpareOffset + kMapBytes) return;
  std::memset(record + kSpareMap, 0, 4);
  std::memset(record + kBigSpareMap, 0, kMapBytes);
  if (maxDrives <= kShortFormDrives) {
    std::memset(record + kExtendedSpareOffset, 0, kMapBytes);
    return;
  }
  const std::size_t at = record[kExtendedSpareOffset] | (record[kExtendedSpareOffset + 1] << 8);
  const std::size_t bytes = (maxDrives + 7) / 8;
  if (at >= kFixedPart && at + bytes <= size) std::memset(record + at, 0, bytes);
}

}  // namespace Operations
