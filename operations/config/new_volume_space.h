// Where new logical drives go on a controller: the numbers they take and
// the extent each takes on every drive of its array.
//
// Numbers are the lowest not in use, whatever order the drives are listed
// in; a drive whose number is unknown takes the lowest number still open,
// so no number it may hold is handed out. A new volume goes behind the
// array's next data offset, aligned, and fits when what it takes from there
// is within the array's free blocks. Nothing here wraps: a sum or product
// past 64 bits does not fit.

#ifndef QMVLK_OPERATIONS_CONFIG_NEW_VOLUME_SPACE_H_
#define QMVLK_OPERATIONS_CONFIG_NEW_VOLUME_SPACE_H_

#include <cstdint>
#include <vector>

#include "operations/framework/device_lookup.h"

namespace Schema {
class Array;
}

namespace Operations {

// Appends to out the count lowest numbers below limit that no logical
// drive of drives holds. Fewer than count when the numbers run out; the
// caller refuses that. Serves as WriteCreateLogicalDrive's
// `GetFreeLogicalDriveNumbers`.
void FindFreeDriveNumbers(const DeviceList& drives, std::vector<std::uint16_t>& out, std::uint16_t count,
                          std::uint32_t limit);

// Raises start to the next multiple of alignmentBytes / 512 blocks and
// writes it back, then tells whether dataDrives x (start - nextDataOffset)
// + dataDrives x perDrive is at most freeBlocks: the space a volume of
// perDrive blocks on each drive takes from the array's next data offset
// on. Serves as WriteCreateLogicalDrive's `FitsNextVolume`.
bool FitsInFreeSpace(std::uint64_t& start, std::uint64_t perDrive, std::uint32_t alignmentBytes,
                     std::uint32_t dataDrives, std::uint64_t nextDataOffset, std::uint64_t freeBlocks);

// The same against array: the drives of its data-drive map, its
// ATTR_NAME_NEXT_DATA_OFFSET and its ATTR_NAME_FREE_BLOCKS.
bool FitsInFreeSpace(Schema::Array& array, std::uint64_t& start, std::uint64_t perDrive,
                     std::uint32_t alignmentBytes);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_NEW_VOLUME_SPACE_H_
