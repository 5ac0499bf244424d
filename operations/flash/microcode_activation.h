// When a device puts firmware that it took by WRITE BUFFER mode 5 or 7 to
// work, as it says in the ACTIVATE_MICROCODE field (byte 4, bits 7-6) of
// its Extended INQUIRY Data page (0x86).
#ifndef QMVLK_OPERATIONS_FLASH_MICROCODE_ACTIVATION_H_
#define QMVLK_OPERATIONS_FLASH_MICROCODE_ACTIVATION_H_

#include "command/protocol_devices.h"

namespace Operations {

enum class MicrocodeActivation {
  kUnreadable,           // the page could not be read
  kImageRefused,         // the read was answered with the refusal of a bad image (ILLEGAL REQUEST, ASC 0x2C or
                         // 0x26): the device could not activate what it took
  kNotSaid,              // 0 (or the reserved 3): the device does not say
  kAtLastWriteBuffer,    // 1: before the last WRITE BUFFER of the download completes
  kAfterResetOrPowerOn,  // 2: after a hard reset or a power-on
};

// Reads the page from device. A device that could not activate the image
// it took reports that on the next command (a deferred error): this one.
MicrocodeActivation ReadMicrocodeActivation(SCSIDevice& device);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FLASH_MICROCODE_ACTIVATION_H_
