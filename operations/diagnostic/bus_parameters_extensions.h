// The blocks of a SENSE_BUS_PARAMETERS answer that lie behind offset
// members rather than at fixed places, written as member records after the
// walk of the fixed part:
//
//   "pbModuleCount", "pbFanModuleStatus", "pbPowerSupplyModuleStatus"
//       the element-type module block at the offset at 416, when that
//       offset is not 0 and lies below the total length at 412: the fan
//       and power-supply counts, then one status record per module;
//   "bExtendedInstalledDriveMap", "bExtendedBusMap"
//       on controllers of more than 128 drives, the extended maps at the
//       offsets at 405 and 407, one bit record per drive they hold, keyed
//       by its device number; the size is the map's capacity in drives.
//
// Offsets and counts come from the controller and are checked against the
// bytes received: a block that does not lie wholly inside them gets no
// record, and so none of its children.

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_BUS_PARAMETERS_EXTENSIONS_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_BUS_PARAMETERS_EXTENSIONS_H_

#include <cstddef>
#include <cstdint>

#include "operations/diagnostic/record_nodes.h"

namespace Operations {

// bytes: the answer as received (size bytes, at least the fixed 1536);
// maxPhysicalDrives: the controller's limit (0 when it names none).
void DumpBusParametersExtensions(const std::uint8_t* bytes, std::size_t size, RecordNode structure,
                                 std::uint32_t maxPhysicalDrives);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_BUS_PARAMETERS_EXTENSIONS_H_
