// Byte order of controller structures. Controller structures are
// little-endian and packed, and keep each 64-bit quantity as two 32-bit
// words, low word first. A structure's converter rewrites its multi-byte
// fields in place between controller and host order; on a little-endian
// host every converter leaves every byte where it is. The helpers here
// never touch bytes beyond the buffer's size.
//
// Also here: the layout of the performance-monitor sample, whose record
// tables move with the sample's version.
#pragma once

#include <cstddef>
#include <cstdint>

// Directions a converter is called with; they do not change what it does.
inline constexpr std::uint32_t kFromController = 0;
inline constexpr std::uint32_t kToController = 2;

// (high << 32) | low.
std::uint64_t MakeQWord(std::uint32_t low, std::uint32_t high);

namespace ByteOrder {

// Each rewrites the field at offset of a size-byte buffer, when it fits.
void Word16(void* buffer, std::size_t size, std::size_t offset);
void Word32(void* buffer, std::size_t size, std::size_t offset);
// A 64-bit field: two 32-bit words, low first.
void QWord(void* buffer, std::size_t size, std::size_t offset);

// For tests: while set, every field is swapped as on a big-endian host, so
// that the converters' field lists can be checked on any host.
void SetForcedSwapping(bool force);

}  // namespace ByteOrder

// Where the two record tables of a performance-monitor sample lie and how
// large their records are, from the sample's version word (offset 4) and,
// with flag set from version 105 on, the table offsets stored at 80 and 84.
// Converts the records' 32-bit words in place as far as they lie inside
// the sampleLength bytes of the sample. Also known as
// `ConvertPMSDataLayout`.
void ConvertPMSDataByteOrder(void* sample, std::uint32_t sampleLength, bool flag, std::uint16_t volumeCount,
                          std::uint16_t physicalCount, std::uint32_t& volumeStrideOut,
                          std::uint32_t& physicalStrideOut, std::uint32_t& volumeRecordSizeOut,
                          std::uint32_t& physicalRecordSizeOut, std::uint32_t& volumeOffsetOut,
                          std::uint32_t& physicalOffsetOut);

// The converters of the controller structures, (structure, its size in
// bytes, direction). Each names the structure's multi-byte fields.
// Each structure's `ConvertControllerStructureByteOrder`, run by a trait's
// Convert after a sense and before a set.
namespace StructureConverters {

void None(void* buffer, std::size_t size, std::uint32_t direction);
void LogicalDriveStatus(void* buffer, std::size_t size, std::uint32_t direction);
void IdentifyLogicalDrive(void* buffer, std::size_t size, std::uint32_t direction);
void LogicalDriveConfig(void* buffer, std::size_t size, std::uint32_t direction);
void MNPStatistics(void* buffer, std::size_t size, std::uint32_t direction);
void IdentifyPhysicalDrive(void* buffer, std::size_t size, std::uint32_t direction);
void IdentifyController(void* buffer, std::size_t size, std::uint32_t direction);
void SerialSCSIErrorLog(void* buffer, std::size_t size, std::uint32_t direction);
void CacheConfigStatus(void* buffer, std::size_t size, std::uint32_t direction);
void ControllerParameters(void* buffer, std::size_t size, std::uint32_t direction);
void MNPStatus(void* buffer, std::size_t size, std::uint32_t direction);
void SurfaceStatus(void* buffer, std::size_t size, std::uint32_t direction);

}  // namespace StructureConverters
