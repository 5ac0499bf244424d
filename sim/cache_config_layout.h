// The offsets of the controller's 512-byte cache configuration status
// (sensed with 0xC1, written with 0xC0), little-endian: one table for the
// answer the controller builds and the writes it takes.
#pragma once

#include <cstddef>

namespace Sim::Cache {

constexpr std::size_t kReadCacheSize = 4;   // u16
constexpr std::size_t kWriteCacheSize = 6;  // u16
constexpr std::size_t kDisableFlag = 8;     // the all-off flag
constexpr std::size_t kOffsetToExtendedMap = 9;  // u16, above 32 logical drives
constexpr std::size_t kConfigurationFlags = 15;
constexpr std::size_t kTotalStructureLength = 16;
constexpr std::size_t kMaximumLogicalDevices = 20;
constexpr std::size_t kFixedStructureLength = 24;
constexpr std::size_t kCacheFlags = 32;  // u32
constexpr std::size_t kDisableCode = 36;
constexpr std::size_t kTotalMemorySize = 38;  // u16
constexpr std::size_t kBatteryCount = 40;
constexpr std::size_t kBatteryStatus = 42;
constexpr std::size_t kFailedBatteries = 208;
constexpr std::size_t kBoardPresent = 210;
constexpr std::size_t kNvramLoadStatus = 216;
constexpr std::size_t kShiftFactor = 217;
constexpr std::size_t kNonBatteryBacked = 218;
constexpr std::size_t kTotalAvailableMemory = 222;
constexpr std::size_t kPercentRead = 224;
constexpr std::size_t kPercentWrite = 225;
constexpr std::size_t kDefaultPercentRead = 226;
constexpr std::size_t kDefaultPercentWrite = 227;
constexpr std::size_t kInstalledBatteries = 228;
constexpr std::size_t kSupportFlags = 230;
constexpr std::size_t kSize = 512;
constexpr std::size_t kFixedSize = 256;

}  // namespace Sim::Cache
