// The entry points that give the device types their operations, one per
// operation set, and the common set-up they share.
//
// Each entry point works once per process: the first one called runs the
// common set-up (InitOperationModules); each set's creator unit records its
// rows (operation_set_tables.h) with the creators of the classes that
// exist (operation_creators.h); then the set's enable steps run. Since a
// type's operations stand in enabling order, the order in which the
// application calls the sets is the order of each type's list:
//
//   qmvlkcli:     ConfigMod, DiagnosticMod, StorageMod (then offline)
//   qmvlk:        ConfigMod, StorageMod (then offline)
//   others:       StorageMod (then offline)
//   report alone: StorageMod, DiagnosticMod
//
// Called on one thread before any device exists; the flags are plain.

#ifndef QMVLK_OPERATIONS_REGISTRATION_REGISTRATION_ENTRY_POINTS_H_
#define QMVLK_OPERATIONS_REGISTRATION_REGISTRATION_ENTRY_POINTS_H_

#include <span>

#include "operations/registration/operation_set_tables.h"

namespace Operations {

// Once: the object model's switches (both off), the structure metadata
// (profiling off) and the flash operations (module_setup.h).
void InitOperationModules();

// Records each row whose operation class exists, in row order: its device
// type, then the pair with its creator (enabled at once when the row says).
void RecordOperationSetRows(std::span<const OperationSetRow> rows);

// The creator units: each records its set's rows once.
void CreateStorageModOperationCreators();
void CreateDiagnosticModOperationCreators();
void CreateConfigModOperationCreators();

void RegisterStorageModOperations();
void RegisterDiagnosticModOperations();
void RegisterConfigModOperations();
// Makes sure the controller's remote-volume discovery and bootable-status
// read are enabled, creating the StorageMod creators first if no entry
// point has; may be called again without effect.
void RegisterOfflineOperations();

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_REGISTRATION_REGISTRATION_ENTRY_POINTS_H_
