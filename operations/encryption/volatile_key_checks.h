// The checks that the operations on volatile data keys share: which
// logical drives may have their keys made volatile or acted on, whether an
// array holds a volume that waits for its key, and the physical-drive
// branch of their filters. Each reads attributes only and sends nothing.

#ifndef QMVLK_OPERATIONS_ENCRYPTION_VOLATILE_KEY_CHECKS_H_
#define QMVLK_OPERATIONS_ENCRYPTION_VOLATILE_KEY_CHECKS_H_

#include "core/device.h"
#include "core/filter.h"

namespace Operations {

// True as soon as a logical drive below device is an encrypted volume
// without its key; false when none is, or there are none
// (`ArrayHasVolumeWithoutKey` on an array).
bool HasVolumeWithoutKey(const Common::shared_ptr<Core::Device>& device);

// Amends result, each step only while it is available: the drive must be
// encrypted, not an SSD cache volume, with no key action running, and in
// status OK or waiting for its key. Also Operations::CheckVolatileKeyLogicalDrive:
// the volatile-key operations name it so; the drive-options operation's name holds.
void CheckVolatileKeyCandidate(const Common::shared_ptr<Core::Device>& drive, Core::FilterReturn& result);

// The physical-drive checks, on a fresh result: the controller not in
// one-button mode, the drive's controller status, encryption usable, the
// drive OK and encrypted, its volatile flag as wanted (set for an action
// on its keys, clear for turning them on), not in local key manager mode,
// the controller not locked out.
enum class PhysicalVolatility { kMustBeVolatile, kMustNotBeVolatile };
Core::FilterReturn CheckVolatileKeyPhysicalDrive(const Common::shared_ptr<Core::Device>& drive,
                                                 const Common::shared_ptr<Core::Device>& controller,
                                                 PhysicalVolatility wanted);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_ENCRYPTION_VOLATILE_KEY_CHECKS_H_
