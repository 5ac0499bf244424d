// A simulated tape drive's answers at its own LUN: MODE SELECT(6) of the
// vendor KTVM page 0x3E. A drive that supports KTVM (vendor "QM" or
// "TOLVAN", vendor-specific inquiry text starting "DR-") takes the page and
// saves its peripheral device type: 5 (KTVM mode, reported as a CD/DVD
// device) for the mode bit set, 1 (sequential access) for it clear. Any
// other drive, page or page length is refused with ILLEGAL REQUEST,
// invalid field in parameter list; PF or SP set, a parameter list length
// other than 8 or no data-out buffer with invalid field in CDB. Other
// commands at the drive's LUN are left to the devices behind the
// controller.

#ifndef QMVLK_SIM_TAPE_KTVM_H_
#define QMVLK_SIM_TAPE_KTVM_H_

#include "sim/scsi_exchange.h"
#include "sim/topology.h"

namespace Sim {

// False for any command but MODE SELECT(6), or when no tape drive of the
// controller has the exchange's LUN.
bool ExecuteTapeDriveAtLun(Controller& controller, ScsiExchange& exchange);

}  // namespace Sim

#endif  // QMVLK_SIM_TAPE_KTVM_H_
