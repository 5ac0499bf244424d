// Removing logical drives from a controller's configuration, SSD cache
// pairs first.
//
// DeleteLogicalDrives removes every logical drive of a scope (a controller,
// an array or one logical drive), the ones at the highest data offsets
// first. A cache pair (a data volume, the primary, cached by a cache
// logical drive of the controller's SSD cache array) is broken and its
// cache logical drive removed before the primary goes. Before each volume
// is removed, its boot signature and GPT headers are invalidated, so that
// a later logical drive on the same extent does not show the old
// partitions; the blocks this changes are saved first and written back
// whenever the volume is not removed after all. The volume's entries in
// the controller's boot settings are cleared; a volume not removed after
// all is told as having lost them.
//
// A refused removal of a logical drive stops the removal and is the
// result; no later logical drive of its scope is touched. A controller's
// data arrays go after its cache array whatever it met, the first failure
// the result. A refused destroy of a cache pair is dropped: the removals
// go on.

#ifndef QMVLK_OPERATIONS_CONFIG_LOGICAL_DRIVE_REMOVAL_H_
#define QMVLK_OPERATIONS_CONFIG_LOGICAL_DRIVE_REMOVAL_H_

#include "core/device.h"
#include "core/operation_return.h"
#include "operations/framework/change_record.h"
#include "schema/logical_drive.h"

namespace Operations {

// Removes one logical drive: its configuration is sensed and set again
// with no drives assigned. The logical drive's
// `Schema::LogicalDrive::DeleteConfiguration`, kept beside the other
// configuration writes.
Core::OperationReturn DeleteConfiguration(Schema::LogicalDrive& drive);

// Breaks drive's cache pair (destroy mode forced or safe); the destroy's
// outcome goes into destroyed, which the deletion drops. True when drive
// is a primary, so that its cache logical drive is to be removed next.
// (`Schema::LogicalDrive::DestroyCacheAssociation`.)
bool DestroyCacheAssociation(Schema::LogicalDrive& drive, bool forced, Core::OperationReturn& destroyed);

// Invalidates drive's boot signature and GPT headers
// (`Schema::LogicalDrive::InvalidateBootSignature`, then
// `Schema::LogicalDrive::InvalidateGptHeaders`). The blocks this changes
// are read first, every one that can be read; their write-back goes into
// change under the drive's unique id, for a drive that stays after all.
void InvalidateSignatures(Schema::LogicalDrive& drive, ChangeRecord& change);

// Removes every logical drive of scope. Callers pass nested false.
// (`Schema::LogicalDrive::DeleteLogicalDrives`, which the delete
// operations also call `Schema::LogicalDrive::UpdateCacheLunAssociation`:
// one routine, named for what it does; the controller to write through is
// found from scope.)
void DeleteLogicalDrives(Core::OperationReturn& result, Core::Device& scope, bool forced, bool nested);
// The same as a step of a larger change: what it did goes into change,
// which the caller fails when result is a failure.
void DeleteLogicalDrives(Core::OperationReturn& result, Core::Device& scope, bool forced, bool nested,
                         ChangeRecord& change);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_LOGICAL_DRIVE_REMOVAL_H_
