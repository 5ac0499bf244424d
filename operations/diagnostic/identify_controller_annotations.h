// The meanings a controller's diagnostic read gives its identity
// (IDENTIFY_CONTROLLER), added to the structure record after the walk of
// its members, in the order of the structure:
//
//   flag fields        one bit record per set bit that has a row in
//                      identify_flag_tables.h (bit number, meaning, and a
//                      status where the row names one);
//   two states         bit 0 of bRedundantControllerStatus always, as the
//                      controller's internal or external location;
//   values             bCurrentRedundantControllerMode 0 ("not
//                      redundant") and a bRedundantFailureReason that is
//                      not 0 (its reason, critical), set in the member's
//                      own map;
//   128-drive maps     one drive bit record per drive of the present,
//                      external and non-disk maps;
//   presence tests     dwEvenMoreControllerFlags and dwExtraControllerFlags
//                      only where the identity states that its fixed part
//                      reaches them;
//   above 128 drives   the extended present, external, non-disk and
//                      zoned-in maps as member records of their own, then
//                      the encryption status bits.
//
// An extended map lies where its offset field says, inside the bytes the
// identify returned (which may be longer than the fixed 512): a field of
// 0 names no map, and a map that reaches past those bytes is absent; no
// record is added for either and nothing past the answer is read.

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_IDENTIFY_CONTROLLER_ANNOTATIONS_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_IDENTIFY_CONTROLLER_ANNOTATIONS_H_

#include <cstddef>
#include <cstdint>

#include "operations/diagnostic/record_nodes.h"

namespace Operations {

// identity: bytesReceived bytes, at least the fixed 512; maxPhysicalDrives:
// the controller's drive limit as discovery fixed it.
void AnnotateIdentifyController(const RecordNode& structure, const std::uint8_t* identity, std::size_t bytesReceived,
                                std::uint32_t maxPhysicalDrives);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_IDENTIFY_CONTROLLER_ANNOTATIONS_H_
