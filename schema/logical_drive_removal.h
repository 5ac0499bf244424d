// What deleting a logical drive needs to know of it and keep of it:
// whether any of its operating-system volumes is in use, and the blocks
// that invalidating its boot signature and GPT headers changes, saved
// before and written back when the drive stays after all.

#ifndef QMVLK_SCHEMA_LOGICAL_DRIVE_REMOVAL_H_
#define QMVLK_SCHEMA_LOGICAL_DRIVE_REMOVAL_H_

#include <cstdint>
#include <utility>
#include <vector>

#include "core/device.h"
#include "schema/logical_drive.h"

namespace Schema {

// Any storage volume the drive is associated with is in use.
bool IsAnyVolumeInUse(Core::Device& drive);

// Block 0, the primary GPT header's block and, when that names one, the
// backup header's, as they are now. complete is false when one of them
// could not be read; the others are kept all the same.
struct SignatureBlocks {
  std::vector<std::pair<std::uint64_t, std::vector<unsigned char>>> blocks;
  bool complete = false;
};
SignatureBlocks SaveSignatureBlocks(LogicalDrive& drive);
// Whether saved holds a signature the invalidation changes (a valid boot
// signature, a GPT header): without one it writes nothing.
bool HoldsSignatures(const SignatureBlocks& saved);
// Writes the saved blocks back as they were; true when each was written.
bool RestoreSignatureBlocks(LogicalDrive& drive, const SignatureBlocks& saved);

}  // namespace Schema

#endif  // QMVLK_SCHEMA_LOGICAL_DRIVE_REMOVAL_H_
