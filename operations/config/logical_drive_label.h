// The LABEL LOGICAL DRIVE block (opcode 0x57) as the label writes build it.

#ifndef QMVLK_OPERATIONS_CONFIG_LOGICAL_DRIVE_LABEL_H_
#define QMVLK_OPERATIONS_CONFIG_LOGICAL_DRIVE_LABEL_H_

#include <cstdint>
#include <string>

#include "command/controller_traits.h"
#include "common/copy_ptr.h"

namespace Operations {

// LABEL_LOGICAL_DRIVE: dwLogicalDriveIdentifier, the dwVolumeIdentifier
// (bytes 26 to 29) of the drive's IDENTIFY_LOGICAL_DRIVE answer identify,
// then pbLogicalDriveLabel: at most the first 64 bytes of text, each byte
// outside 0x20 to 0x7E (a tab, a byte from 0x80 up) as a blank, no
// terminating zero when the text fills the field; every other byte 0.
Common::copy_ptr<BmicBytes<512>> MakeLabelBlock(const std::uint8_t* identify, const std::string& text);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_LOGICAL_DRIVE_LABEL_H_
