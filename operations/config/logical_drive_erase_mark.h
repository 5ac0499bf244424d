// The erase mark of a logical drive's configuration record (0x50 read,
// 0x51 write): bit 0x02 of byte 73 (bBIOSDisableFlag) keeps the drive away
// from the host while it is erased and until it is taken back into use.
// While marked the drive carries no spares, so setting the mark (and
// clearing it on a drive that shares its array) empties every spare map of
// the record.

#ifndef QMVLK_OPERATIONS_CONFIG_LOGICAL_DRIVE_ERASE_MARK_H_
#define QMVLK_OPERATIONS_CONFIG_LOGICAL_DRIVE_ERASE_MARK_H_

#include <cstddef>
#include <cstdint>

namespace Operations {

inline constexpr std::size_t kBiosDisableFlagOffset = 73;
inline constexpr std::uint8_t kEraseMarkBit = 0x02;

// Clears the 4-byte spare map at 52 and the 16-byte one at 114; up to 128
// drives also the extended-map offset at 252 (its 2 bytes), beyond that
// the extended map whose offset that field holds ((maxDrives + 7) / 8
// bytes; nothing is written when the map does not fit the record).
void ClearSpareAssignmentMaps(std::uint8_t* record, std::size_t size, std::uint32_t maxDrives);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_LOGICAL_DRIVE_ERASE_MARK_H_
