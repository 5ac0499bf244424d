// The CACHE_CONFIG_STATUS record of a controller, under parent: the walk
// of the structure, then its meanings:
//
//   "dwCacheDisabledMap"     one bit record per existing logical drive 0
//                            to 31: its array accelerator enabled or not;
//   the five sizes           their byte counts (a multiplier of 2048 when
//                            the shift factor is 10, else 2);
//   "bDisableFlag"           the cache board enabled, or disabled
//                            (informational);
//   "dwCacheFlags"           one bit record per flag set, with its
//                            severity;
//   "wCacheDisableCode"      why the cache is disabled, only while a
//                            disabled flag (bit 1 or 2) is set;
//   "bNVRAMLoadStatus"       a checksum error (warning) or an NVRAM
//                            failure (critical) when not 0;
//
// and last, on a controller of more than 32 logical drives, the extended
// cache-disabled map as a member record "bExtendedCacheDisabledMap" of
// its own, with the same bit records for every existing logical drive.
// The extended map is left out when the place the controller gives for it
// lies outside what it sent. A failed sense leaves its command-status
// record instead, and nothing else.

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_CACHE_CONFIG_STATUS_DUMP_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_CACHE_CONFIG_STATUS_DUMP_H_

#include "command/protocol_devices.h"
#include "operations/diagnostic/record_nodes.h"

namespace Operations {

// device: the controller's; its logical drives are those below the
// controller that owns it.
void DumpCacheConfigStatus(BMICDevice& device, RecordNode parent);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_CACHE_CONFIG_STATUS_DUMP_H_
