#include "operations/flash/component_package.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace Operations {

namespace {

// Offsets of the package header.
constexpr std::uint64_t kPackageLengthOffset = 56;
constexpr std::uint64_t kComponentCountOffset = 68;
constexpr std::uint64_t kFirstRecordOffset = 76;
constexpr std::uint64_t kRecordSize = 20;
constexpr std::uint64_t kRecordOffsetField = 4;
constexpr std::uint64_t kRecordLengthField = 8;

std::uint32_t WordAt(const std::vector<std::uint8_t>& bytes, std::uint64_t offset) {
  return static_cast<std::uint32_t>(bytes[offset]) | static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[offset + 2]) << 16 | static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

}  // namespace

bool HasComponentPackageHeader(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() <= kFirstRecordOffset) return false;
  if (WordAt(bytes, kPackageLengthOffset) != bytes.size()) return false;
  const std::uint64_t count = WordAt(bytes, kComponentCountOffset);
  return bytes.size() > kFirstRecordOffset + kRecordSize * count;
}

PackageUnpack UnpackComponentPackage(std::vector<std::uint8_t>& bytes, std::uint64_t maximumSize) {
  if (bytes.size() < kComponentCountOffset + 4) return PackageUnpack::kMalformed;
  const std::uint64_t count = WordAt(bytes, kComponentCountOffset);
  // The whole record table must lie inside the bytes read.
  if (count == 0 || kFirstRecordOffset + kRecordSize * count > bytes.size()) return PackageUnpack::kMalformed;
  const std::uint64_t announced = WordAt(bytes, kPackageLengthOffset);
  std::vector<std::pair<std::uint64_t, std::uint64_t>> records;  // offset, length
  records.reserve(static_cast<std::size_t>(count));
  std::uint64_t sum = 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint64_t record = kFirstRecordOffset + kRecordSize * i;
    const std::uint64_t offset = WordAt(bytes, record + kRecordOffsetField);
    const std::uint64_t length = WordAt(bytes, record + kRecordLengthField);
    // Inside the announced length and the bytes actually held.
    if (offset + length > announced || offset + length > bytes.size()) return PackageUnpack::kMalformed;
    records.emplace_back(offset, length);
    sum += length;
  }
  if (sum == 0) return PackageUnpack::kMalformed;
  // Components that lie inside the file and share no byte are never longer
  // together than the file; the device's maximum is checked all the same.
  // Components sharing bytes are refused rather than copied out: a file
  // naming the same record twice would flash its one image as two parts
  // of the device's firmware, each with the other's bytes.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> sorted = records;
  std::sort(sorted.begin(), sorted.end());
  std::uint64_t end = 0;  // of the components met so far, in offset order
  for (const auto& [offset, length] : sorted) {
    if (length == 0) continue;
    if (offset < end) return PackageUnpack::kOverlapping;
    end = std::max(end, offset + length);
  }
  if (sum > maximumSize) return PackageUnpack::kTooLarge;
  std::vector<std::uint8_t> joined(static_cast<std::size_t>(sum));
  std::uint64_t position = 0;
  for (const auto& [offset, length] : records) {
    std::memcpy(joined.data() + position, bytes.data() + offset, static_cast<std::size_t>(length));
    position += length;
  }
  bytes = std::move(joined);
  return PackageUnpack::kUnpacked;
}

}  // namespace Operations
