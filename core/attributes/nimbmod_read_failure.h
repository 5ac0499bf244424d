// Interface::NIMBMod::ReadFailure: the marks a device carries for a
// controller read that failed while it was discovered or read. Each mark's
// value names what could not be read ("IDENTIFY PHYSICAL DRIVE", ...); the
// read that sets a mark removes it again when it next succeeds. Every
// device may carry them (core/read_failures.h reads them back).

#ifndef QMVLK_CORE_ATTRIBUTES_NIMBMOD_READ_FAILURE_H_
#define QMVLK_CORE_ATTRIBUTES_NIMBMOD_READ_FAILURE_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace NIMBMod {
namespace ReadFailure {

// The identify data of the device (a controller's IDENTIFY CONTROLLER at
// discovery, a drive's IDENTIFY PHYSICAL DRIVE).
QMVLK_NAME_CONSTANT(ATTR_NAME_READ_FAILURE_IDENTIFY)
// The controller's serial number page, read when its adapter was found.
QMVLK_NAME_CONSTANT(ATTR_NAME_READ_FAILURE_SERIAL_NUMBER)
// A box description (SENSE BUS PARAMETERS) asked for by enclosure discovery.
QMVLK_NAME_CONSTANT(ATTR_NAME_READ_FAILURE_ENCLOSURES)
// A logical drive's configuration or status read by array or drive
// discovery.
QMVLK_NAME_CONSTANT(ATTR_NAME_READ_FAILURE_LOGICAL_DRIVES)
// An expander's identify (IDENTIFY PHYSICAL DRIVE), read by expander
// discovery.
QMVLK_NAME_CONSTANT(ATTR_NAME_READ_FAILURE_EXPANDERS)
// The controller's physical LUN report (REPORT PHYSICAL LUNS), read by
// physical drive discovery.
QMVLK_NAME_CONSTANT(ATTR_NAME_READ_FAILURE_PHYSICAL_DEVICES)
// A logical drive's own information read.
QMVLK_NAME_CONSTANT(ATTR_NAME_READ_FAILURE_INFORMATION)
// The controller's power mode (GET POWER MODE), read with its information.
QMVLK_NAME_CONSTANT(ATTR_NAME_READ_FAILURE_POWER_MODE)
// The encryption engine's state (the encryption status senses), read with
// the controller's information.
QMVLK_NAME_CONSTANT(ATTR_NAME_READ_FAILURE_ENCRYPTION_STATUS)
// The controller's cache configuration status, read for a logical drive's
// array accelerator.
QMVLK_NAME_CONSTANT(ATTR_NAME_READ_FAILURE_CACHE_STATUS)
// A drive's erase progress (SENSE DRIVE ERASE PROGRESS), read while the
// controller erases it.
QMVLK_NAME_CONSTANT(ATTR_NAME_READ_FAILURE_ERASE_PROGRESS)
// The hit and miss counters of an SSD caching pair (the cache statistics
// sense), read for a logical drive's show.
QMVLK_NAME_CONSTANT(ATTR_NAME_READ_FAILURE_SSD_CACHE_STATISTICS)
// The board identity and log record an enclosure processor keeps for its
// IO module and for backplane 1 (READ BUFFER of the area), read for the
// SEP's show.
QMVLK_NAME_CONSTANT(ATTR_NAME_READ_FAILURE_IO_MODULE_AREA)
QMVLK_NAME_CONSTANT(ATTR_NAME_READ_FAILURE_BACKPLANE_AREA)

}  // namespace ReadFailure
}  // namespace NIMBMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_NIMBMOD_READ_FAILURE_H_
