#include "command/structure_byte_order.h"

#include <atomic>
#include <bit>
#include <cstring>
#include <initializer_list>

std::uint64_t MakeQWord(std::uint32_t low, std::uint32_t high) {
  return (static_cast<std::uint64_t>(high) << 32) | low;
}

namespace ByteOrder {

namespace {

std::atomic<bool> g_forcedSwapping(false);

template <typename T>
void Swap(void* buffer, std::size_t size, std::size_t offset) {
  if (buffer == nullptr || offset > size || size - offset < sizeof(T)) return;
  if (std::endian::native == std::endian::little && !g_forcedSwapping.load(std::memory_order_relaxed)) return;
  auto* bytes = static_cast<unsigned char*>(buffer) + offset;
  for (std::size_t i = 0; i < sizeof(T) / 2; ++i) {
    const unsigned char keep = bytes[i];
    bytes[i] = bytes[sizeof(T) - 1 - i];
    bytes[sizeof(T) - 1 - i] = keep;
  }
}

}  // namespace

void SetForcedSwapping(bool force) { g_forcedSwapping.store(force, std::memory_order_relaxed); }

void Word16(void* buffer, std::size_t size, std::size_t offset) { Swap<std::uint16_t>(buffer, size, offset); }

void Word32(void* buffer, std::size_t size, std::size_t offset) { Swap<std::uint32_t>(buffer, size, offset); }

void QWord(void* buffer, std::size_t size, std::size_t offset) {
  Word32(buffer, size, offset);
  Word32(buffer, size, offset + 4);
}

}  // namespace ByteOrder

namespace {

constexpr std::uint32_t kVersionOffset = 4;
constexpr std::uint32_t kVolumeTableOffsetField = 80;
constexpr std::uint32_t kPhysicalTableOffsetField = 84;
constexpr std::uint32_t kDefaultVolumeOffset = 88;
constexpr std::uint32_t kPhysicalStride = 52;
// The physical records' converted words end with the word at 24.
constexpr std::uint32_t kPhysicalWordsEnd = 28;

std::uint32_t ReadWord32(const void* sample, std::uint32_t length, std::uint32_t offset) {
  if (offset > length || length - offset < 4) return 0;
  std::uint32_t value = 0;
  std::memcpy(&value, static_cast<const unsigned char*>(sample) + offset, sizeof value);
  ByteOrder::Word32(&value, sizeof value, 0);
  return value;
}

// Rewrites the 32-bit words of [from, to) of one record.
void ConvertWords(void* sample, std::uint32_t length, std::uint64_t record, std::uint32_t from, std::uint32_t to) {
  for (std::uint32_t at = from; at + 4 <= to; at += 4) {
    const std::uint64_t offset = record + at;
    if (offset > length) return;
    ByteOrder::Word32(sample, length, static_cast<std::size_t>(offset));
  }
}

}  // namespace

void ConvertPMSDataByteOrder(void* sample, std::uint32_t sampleLength, bool flag, std::uint16_t volumeCount,
                          std::uint16_t physicalCount, std::uint32_t& volumeStrideOut,
                          std::uint32_t& physicalStrideOut, std::uint32_t& volumeRecordSizeOut,
                          std::uint32_t& physicalRecordSizeOut, std::uint32_t& volumeOffsetOut,
                          std::uint32_t& physicalOffsetOut) {
  std::uint32_t volumeStride = 64;
  std::uint32_t volumeRecordSize = 32;
  std::uint32_t physicalRecordSize = 0;
  std::uint32_t volumeOffset = kDefaultVolumeOffset;
  const std::uint32_t version = ReadWord32(sample, sampleLength, kVersionOffset);

  if (version >= 110) {
    volumeStride = 320;
    volumeRecordSize = 320;
    physicalRecordSize = 28;
  } else if (version == 109) {
    volumeStride = 96;
    volumeRecordSize = 84;
    physicalRecordSize = 28;
  } else if (version == 108) {
    volumeStride = 96;
    volumeRecordSize = 84;
    physicalRecordSize = 24;
  } else if (version == 107) {
    volumeRecordSize = 64;
    physicalRecordSize = 24;
  } else if (version >= 104) {
    volumeRecordSize = 56;
    physicalRecordSize = 20;
  } else if (version >= 101) {
    volumeRecordSize = 56;
    physicalRecordSize = 12;
  }
  const bool storedOffsets = flag && version >= 105;
  if (storedOffsets) volumeOffset = ReadWord32(sample, sampleLength, kVolumeTableOffsetField);
  const std::uint32_t physicalOffset =
      storedOffsets ? ReadWord32(sample, sampleLength, kPhysicalTableOffsetField)
                    : volumeOffset + static_cast<std::uint32_t>(volumeCount) * volumeStride;

  if (sample != nullptr) {
    for (std::uint32_t v = 0; v < volumeCount; ++v) {
      const std::uint64_t record = static_cast<std::uint64_t>(volumeOffset) + std::uint64_t{v} * volumeStride;
      if (record >= sampleLength) break;
      // The leading words and, in the larger records, the word arrays at
      // 96, 144, 192 and 256: together every word from 4 to the end.
      ConvertWords(sample, sampleLength, record, 4, volumeRecordSize);
    }
    for (std::uint32_t p = 0; p < physicalCount; ++p) {
      const std::uint64_t record = static_cast<std::uint64_t>(physicalOffset) + std::uint64_t{p} * kPhysicalStride;
      if (record >= sampleLength) break;
      ConvertWords(sample, sampleLength, record, 4, physicalRecordSize < kPhysicalWordsEnd ? physicalRecordSize : kPhysicalWordsEnd);
    }
  }

  volumeStrideOut = volumeStride;
  physicalStrideOut = kPhysicalStride;
  volumeRecordSizeOut = volumeRecordSize;
  physicalRecordSizeOut = physicalRecordSize;
  volumeOffsetOut = volumeOffset;
  physicalOffsetOut = physicalOffset;
}

namespace StructureConverters {

void None(void*, std::size_t, std::uint32_t) {}

void LogicalDriveStatus(void* buffer, std::size_t size, std::uint32_t) {
  ByteOrder::QWord(buffer, size, 988);
  ByteOrder::Word16(buffer, size, 998);
}

void IdentifyLogicalDrive(void* buffer, std::size_t size, std::uint32_t) { ByteOrder::QWord(buffer, size, 94); }

void LogicalDriveConfig(void* buffer, std::size_t size, std::uint32_t) {
  for (std::size_t offset : {16u, 234u, 242u}) ByteOrder::QWord(buffer, size, offset);
}

void MNPStatistics(void* buffer, std::size_t size, std::uint32_t) {
  for (std::size_t offset : {72u, 88u, 96u, 112u, 120u}) ByteOrder::QWord(buffer, size, offset);
  ByteOrder::Word32(buffer, size, 208);
}

void IdentifyPhysicalDrive(void* buffer, std::size_t size, std::uint32_t) {
  ByteOrder::QWord(buffer, size, 122);
  ByteOrder::QWord(buffer, size, 130);
  ByteOrder::Word16(buffer, size, 1858);
}

void IdentifyController(void* buffer, std::size_t size, std::uint32_t) { ByteOrder::Word16(buffer, size, 280); }

void SerialSCSIErrorLog(void* buffer, std::size_t size, std::uint32_t) {
  constexpr std::size_t kRecords = 64;
  constexpr std::size_t kRecordSize = 20;
  constexpr std::size_t kFirstRecord = 20;
  ByteOrder::Word32(buffer, size, 4);
  for (std::size_t r = 0; r < kRecords; ++r) ByteOrder::Word16(buffer, size, kFirstRecord + r * kRecordSize + 4);
}

void CacheConfigStatus(void* buffer, std::size_t size, std::uint32_t) { ByteOrder::Word16(buffer, size, 222); }

void ControllerParameters(void* buffer, std::size_t size, std::uint32_t) { ByteOrder::Word32(buffer, size, 132); }

void MNPStatus(void* buffer, std::size_t size, std::uint32_t) { ByteOrder::Word16(buffer, size, 4); }

void SurfaceStatus(void* buffer, std::size_t size, std::uint32_t) { ByteOrder::Word16(buffer, size, 100); }

}  // namespace StructureConverters
