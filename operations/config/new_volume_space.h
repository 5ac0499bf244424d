// Where new logical drives go on a controller: the numbers they take and
// the extent each takes on every drive of its array.
//
// Numbers are the lowest not in use, whatever order the drives are listed
// in; a drive whose number is unknown takes the lowest number still open,
// so no number it may hold is handed out. Extents are checked, never trusted: a new
// extent is aligned, must end at or before the end of the usable space,
// and must overlap none of the extents sensed from the controller.
// Nothing here wraps: a sum that does not fit 64 bits does not fit.

#ifndef QMVLK_OPERATIONS_CONFIG_NEW_VOLUME_SPACE_H_
#define QMVLK_OPERATIONS_CONFIG_NEW_VOLUME_SPACE_H_

#include <cstdint>
#include <vector>

#include "operations/framework/device_lookup.h"

namespace Operations {

// A run of blocks on each drive of an array: offset and length, in blocks.
struct VolumeExtent {
  std::uint64_t offset = 0;
  std::uint64_t blocks = 0;
};

// Appends to out the count lowest numbers below limit that no logical
// drive of drives holds. Fewer than count when the numbers run out; the
// caller refuses that. Serves as WriteCreateLogicalDrive's
// `GetFreeLogicalDriveNumbers`.
void FindFreeDriveNumbers(const DeviceList& drives, std::vector<std::uint16_t>& out, std::uint16_t count,
                          std::uint32_t limit);

// Raises start to the next multiple of the alignment (in bytes; blocks of
// blockBytes; an alignment below one block aligns to a block) and tells
// whether perDrive blocks from there end at or before end and overlap
// none of taken. start is written back only when the extent fits. Serves
// as WriteCreateLogicalDrive's `FitsNextVolume`.
bool FitsInFreeSpace(std::uint64_t& start, std::uint64_t perDrive, std::uint32_t alignmentBytes,
                     std::uint32_t blockBytes, const std::vector<VolumeExtent>& taken, std::uint64_t end);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_NEW_VOLUME_SPACE_H_
