// Decoding of the driver ioctls that reach a simulated controller's node:
// the records are read and answered at their native byte offsets
// (wire_formats.h), the CDB they carry is handed to the controller, and the
// answer is written back as the driver would. Each returns 0 or the
// negated errno the driver would give.
#pragma once

#include <functional>
#include <string>

#include "sim/scsi_exchange.h"
#include "sim/simulated_controller.h"

namespace Sim {

int ServeDriverVersion(const Controller& controller, void* argument);
int ServePciInfo(const Controller& controller, void* argument);

// The controller pass-through record, normal or big form.
int ServePassThrough(SimulatedController& controller, const std::string& node, void* record, bool big,
                     bool& modelChanged);

// SG_IO with an sg_io_hdr, answered by execute (any device that takes CDBs).
int ServeSgIoHdr(const std::string& node, void* record, const std::function<void(ScsiExchange&)>& execute,
                 bool& modelChanged);

// SG_IO with an sg_io_hdr (on any node but bsg) or an sg_io_v4 (on bsg).
int ServeSgIo(SimulatedController& controller, const std::string& node, bool bsgNode, void* record,
              bool& modelChanged);

}  // namespace Sim
