// The controller's cache configuration status (0xC1 sense, 0xC0 set) as
// the cache writes use it, and the accelerator map they rebuild in it.
//
// The accelerator map has one bit per logical-drive slot, set when the
// array accelerator (the controller cache) is on for that drive. The
// controller keeps its inverse, the cache-disabled map: 4 bytes at 0 on
// controllers of up to 32 logical-drive slots, else (slots + 7) / 8 bytes
// where the 16-bit offset at byte 9 says. Byte 8 says the accelerator is
// off for every drive. WriteAcceleratorMap is the one place that stores a
// map into a record.

#ifndef QMVLK_OPERATIONS_CONFIG_CACHE_CONFIG_STATUS_H_
#define QMVLK_OPERATIONS_CONFIG_CACHE_CONFIG_STATUS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/shared_ptr.h"
#include "core/device.h"
#include "core/operation_return.h"
#include "schema/drive_map.h"

namespace Operations {

// A data or split-mirror primary logical drive that is neither cached by
// an SSD caching volume nor in I/O bypass: its accelerator is the user's.
bool IsCacheableLogicalDrive(const Core::Device& drive);

// Whether any logical drive of controller is half of an SSD caching pair.
bool HasCachingLogicalDrive(const Common::shared_ptr<Core::Device>& controller);

// An all-clear accelerator map for a controller of slots logical-drive
// slots.
DriveMap NewAcceleratorMap(std::uint32_t slots);

// Sets the bit of every logical drive below controller that the tree shows
// with its accelerator on; unless all, cacheable drives are passed over.
// Bits are only ever set.
void MarkEnabledAccelerators(const Common::shared_ptr<Core::Device>& controller, DriveMap& map, bool all);

// Stores enabled (bit set = accelerator on) into record as the controller
// keeps it: byte 8 becomes 1 when no bit is set (the map then all off),
// else 0; the inverted map goes to 0 (and a non-zero extended-map offset
// inside the record is cleared) or to the extended place (and the 4 bytes
// at 0 are cleared). False, with the record unchanged, when the map's
// place lies outside the record.
bool WriteAcceleratorMap(const DriveMap& enabled, std::uint32_t slots, std::uint8_t* record, std::size_t size);

// Switches the accelerator on (enable) or off for logicalDrives, every
// other drive taking the state the tree shows: senses the record, rebuilds
// its map and sets it back whole. Numbers beyond the map are passed over.
// Failures of either command, and a map that does not fit the record
// (nothing is written then), go into the result returned.
Core::OperationReturn SenseCacheConfigStatus(const Common::shared_ptr<Core::Device>& controller, bool enable,
                                             const std::vector<std::uint16_t>& logicalDrives);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_CACHE_CONFIG_STATUS_H_
