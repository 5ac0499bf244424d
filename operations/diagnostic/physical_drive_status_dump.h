// The PHYSICAL_DRIVE_STATUS record of one device (a physical or tape
// drive, an expander, an enclosure processor, an external controller):
// IDENTIFY PHYSICAL DRIVE (0x15) for its 16-bit device number, the walk of
// the answer, then what the diagnostic report reads from it: the stamp,
// failure reason, speed and interface as meta values, the flag bytes as
// bit records, one index record per PHY of the three per-PHY tables, and
// the statuses of the stamp, external-array support and failed paths.
// A failed command leaves only its command-status record.

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_PHYSICAL_DRIVE_STATUS_DUMP_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_PHYSICAL_DRIVE_STATUS_DUMP_H_

#include <cstdint>

#include "command/protocol_devices.h"
#include "operations/diagnostic/record_nodes.h"

namespace Operations {

// The PHY tables hold 256 entries; a larger count is read no further.
inline constexpr std::uint16_t kPhysicalDriveStatusPhyEntries = 256;

void DumpPhysicalDriveStatus(BMICDevice& device, RecordNode parent, const std::uint16_t* deviceNumber);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_PHYSICAL_DRIVE_STATUS_DUMP_H_
