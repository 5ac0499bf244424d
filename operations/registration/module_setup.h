// The module set-up that every operation set needs before its first
// creator is recorded, and its two parts that other subsystems will fill:
//
//   - the controller-structure metadata (the tables that the diagnostic
//     dumps walk) and the command layer's profiling switch;
//   - the firmware-flash operations, recorded on their device types but
//     left for the flash command to enable.
//
// Both run once per process (their own flags); later calls do nothing.
// The flash step adds the flash status descriptions and records the flash
// rows (FlashModSet, operation_set_tables.h) that have an operation class,
// enabling none: a pair is offered only once a caller enables it by name.

#ifndef QMVLK_OPERATIONS_REGISTRATION_MODULE_SETUP_H_
#define QMVLK_OPERATIONS_REGISTRATION_MODULE_SETUP_H_

// Stores enableProfiling as the command layer's profiling switch and
// registers the layouts of the controller structures
// (operations/diagnostic/structure_layouts.h).
void InitStructureMetadata(const bool& enableProfiling);

namespace Operations {

// Adds the status descriptions of a refused firmware image (CHECK
// CONDITION, ILLEGAL REQUEST, ASC 0x2C, any ASCQ, with any command status
// and with command status 255: ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR), then
// records the flash rows.
void CreateFlashOperationCreators();
// The same descriptions and the controller's firmware flash alone; nothing
// once CreateFlashOperationCreators has run (one flag guards both, the
// one RegisterFlashStatusDescriptions sets). This is
// `Operations::RegisterControllerFlashOperation`.
void CreateControllerFlashOperationCreators();

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_REGISTRATION_MODULE_SETUP_H_
