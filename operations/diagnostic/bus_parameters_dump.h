// The SENSE_BUS_PARAMETERS record of one drive cage, named to the
// controller by its two identifying bytes (block high * 256 + low), under
// parent: the walk of the structure, then its meanings:
//
//   "wConnectionFlags"       one bit record per flag set, the upper byte
//                            read by whether the controller supports SAS
//                            (IDENTIFY CONTROLLER, sent first; a failed
//                            identify reads as no SAS and is not recorded);
//   "wSEPDeviceNumbers", "wExpanderDeviceNumbers"
//                            one index record per counted entry, keyed by
//                            the device number it holds;
//   "bMoreConnectionFlags"   one bit record per flag set, and always one
//                            for bit 2 (bay or id numbering);
//   "bSEPDeviceTypes"        one index record per SEP with its type text;
//   "bIOModuleFailureMap", "bRedundantPathFailureMap"
//                            critical when not 0;
//   "pbZonedInEnclosureBayMap"  one bit record per bay 0 to 127;
//
// and last the module block and the extended drive maps
// (bus_parameters_extensions.h). A failed sense leaves its command-status
// record instead, and nothing else.

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_BUS_PARAMETERS_DUMP_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_BUS_PARAMETERS_DUMP_H_

#include <cstdint>

#include "command/protocol_devices.h"
#include "operations/diagnostic/record_nodes.h"

namespace Operations {

// device: the cage's or enclosure's path to its controller.
void DumpSenseBusParameters(BMICDevice& device, RecordNode parent, const std::uint8_t* high,
                            const std::uint8_t* low);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_BUS_PARAMETERS_DUMP_H_
