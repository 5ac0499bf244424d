// Interface::FlashMod::PhysicalDrive: the drive firmware flashes, at once or
// deferred to the controller's next restart, and the deferred-update
// status read.

#ifndef QMVLK_CORE_ATTRIBUTES_FLASHMOD_PHYSICAL_DRIVE_H_
#define QMVLK_CORE_ATTRIBUTES_FLASHMOD_PHYSICAL_DRIVE_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace FlashMod {
namespace PhysicalDrive {

QMVLK_NAME_CONSTANT(OPERATION_WRITE_FLASH_PHYSICAL_DRIVE)
QMVLK_NAME_CONSTANT(OPERATION_PHYSICAL_DRIVE_WRITE_DEFERRED_UPDATE)
QMVLK_NAME_CONSTANT(OPERATION_SENSE_DEFERRED_UPDATE_STATUS)
QMVLK_NAME_CONSTANT(ATTR_NAME_BUFFER_ADDRESS)
QMVLK_NAME_CONSTANT(ATTR_NAME_BUFFER_SIZE)
QMVLK_NAME_CONSTANT(ATTR_NAME_SCSI_WRITE_BUFFER_MODE)
QMVLK_NAME_CONSTANT(ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE)

}  // namespace PhysicalDrive
}  // namespace FlashMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_FLASHMOD_PHYSICAL_DRIVE_H_
