// The hand-coded controller-structure dumps by structure name, for a
// caller that names one structure of one controller (qmvlk-diagnostics
// dump): MNP_STATUS, CACHE_CONFIG_STATUS, CONTROLLER_PARAMETERS,
// SURFACE_STATUS, SENSE_EXPANSION_ABILITY, MAINTENANCE_OPERATION,
// ERASE_STATE and SUBSYSTEM_PARAMETERS.

#ifndef QMVLK_APP_CONTROLLER_STRUCTURE_DUMPS_H_
#define QMVLK_APP_CONTROLLER_STRUCTURE_DUMPS_H_

#include <string>

#include "operations/diagnostic/record_nodes.h"
#include "schema/array_controller.h"

namespace Operations {

// False, with nothing sent or written, when the structure is none of these.
bool DumpControllerStructure(Schema::ArrayController& controller, const std::string& structureName,
                             RecordNode parent);

}  // namespace Operations

#endif  // QMVLK_APP_CONTROLLER_STRUCTURE_DUMPS_H_
