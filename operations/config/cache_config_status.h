// The controller cache switched on or off for single logical drives: the
// cache configuration status is sensed (0xC1), each listed logical drive's
// bit of its cache-disabled map is cleared (cache on) or set (cache off),
// and the record is written back whole (0xC0).
//
// The cache-disabled map is the 4-byte map at the start of the record on
// controllers of up to 32 logical drives; on larger ones it lies where the
// record's extended-map offset says, and the 4-byte map is written as 0.

#ifndef QMVLK_OPERATIONS_CONFIG_CACHE_CONFIG_STATUS_H_
#define QMVLK_OPERATIONS_CONFIG_CACHE_CONFIG_STATUS_H_

#include <cstdint>
#include <vector>

#include "common/shared_ptr.h"
#include "core/device.h"
#include "core/operation_return.h"

namespace Operations {

// Failures of either command, and a record whose map does not lie inside
// it (nothing is written then), go into result.
void SenseCacheConfigStatus(Core::OperationReturn& result, const Common::shared_ptr<Core::Device>& controller,
                            bool enable, const std::vector<std::uint16_t>& logicalDrives);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_CACHE_CONFIG_STATUS_H_
