// The sense commands of the structure dumps: for a structure name, the
// controller command that reads it for a device (a controller structure
// through the device's controller, a drive cage's bus parameters, or one
// of the drive-side dumps of drive_structure_dumps.h), sent once with its
// retries, then walked into a structure record under parent, or written
// as the command-status record when the command fails; and the
// subcomponent versions an enclosure's SEP reports.
//
//   if (!DumpSensedStructure(device, "MNP_STATUS", record)) ... not known

#ifndef QMVLK_APP_STRUCTURE_SENSES_H_
#define QMVLK_APP_STRUCTURE_SENSES_H_

#include <string>

#include "core/device.h"
#include "operations/diagnostic/record_nodes.h"

namespace Operations {

// False, with nothing sent or written, for a structure this device has no
// sense command for. form chooses between the forms of a structure that
// has more than one: SUBCOMPONENT_VERSIONS, "1" (the vendor buffer) or "2"
// (the enclosure pages), read from a SEP, or from the first SEP below a
// storage enclosure.
bool DumpSensedStructure(Core::Device& device, const std::string& structureName, RecordNode parent,
                         const std::string& form = std::string());

}  // namespace Operations

#endif  // QMVLK_APP_STRUCTURE_SENSES_H_
