// What moving an array onto other drives and replacing an array share: the
// drive's place in a drive map by its full 16-bit device number, the
// statuses and sizes that keep a drive from taking an array's logical
// drives, and the array's own figures (data drives, blocks used on each).

#ifndef QMVLK_OPERATIONS_CONFIG_ARRAY_MOVE_SUPPORT_H_
#define QMVLK_OPERATIONS_CONFIG_ARRAY_MOVE_SUPPORT_H_

#include <cstdint>

#include "common/shared_ptr.h"
#include "core/device.h"
#include "core/filter.h"
#include "schema/drive_map.h"

namespace Operations::ArrayMove {

// Sets the drive's bit in map by its ATTR_NAME_DEVICE_NUMBER read as a
// whole 16-bit number. False, map unchanged, for a drive without a number,
// a number the map cannot hold, or a bit already set (a drive named
// twice): such a drive never lands on another drive's bit.
bool AddDriveNumber(const Core::Device& drive, PhysicalDriveMap& map);

// The opening filters of a move or replacement of array device, in
// order: those of every array transformation, an array status of OK (or
// OK but for spares too small), then no failed or locked logical drive
// and no stripe too large to transform. False, with result holding the
// refusal, when one refuses.
bool PassArrayMoveFilters(Core::FilterReturn& result, const Common::shared_ptr<Core::Device>& device);

// The number of data drives of array (0 for a device that is no array).
std::uint16_t DataDriveCount(const Common::shared_ptr<Core::Device>& array);

// True when drive is in array's data-drive map.
bool IsDataDriveOf(const Core::Device& drive, const Common::shared_ptr<Core::Device>& array);

// True when drive can hold used blocks on each drive: its usable blocks
// (total less reserved) are known and at least used.
bool HoldsBlocks(const Core::Device& drive, std::uint64_t used);

}  // namespace Operations::ArrayMove

#endif  // QMVLK_OPERATIONS_CONFIG_ARRAY_MOVE_SUPPORT_H_
