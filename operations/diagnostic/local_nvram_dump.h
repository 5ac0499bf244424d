// The local NVRAM record of a controller (controller command 0x43), in the
// form of its generation: GLIMROD_LOCAL_NVRAM (1,024 bytes) for a board of
// the Glimrod list, else PELLOR_LOCAL_NVRAM (8,192 bytes) for the Pellor,
// Brisalt, Quoral and Moltra firmware families, else none; a ZAMFIR
// controller has none whatever its board. The record is the walk of the
// structure and one more member, "bNVRAMRawHexDump", holding every byte.
// A failed read leaves its command-status record instead.

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_LOCAL_NVRAM_DUMP_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_LOCAL_NVRAM_DUMP_H_

#include <cstdint>
#include <string>

#include "command/protocol_devices.h"
#include "operations/diagnostic/record_nodes.h"

namespace Operations {

// boardId as the identity's dwBoardID holds it (0 when it was not read);
// the list holds board ids with their two 16-bit halves exchanged.
bool IsGlimrodBoard(std::uint32_t boardId);

// The structure the controller's board and firmware family choose; null
// for none.
const char* LocalNvramStructureFor(std::uint32_t boardId, const std::string& firmwareFamily);

void DumpLocalNvram(BMICDevice& device, std::uint32_t boardId, const std::string& firmwareFamily, RecordNode parent);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_LOCAL_NVRAM_DUMP_H_
