// What ending a split mirror shares: the logical drives of each half in
// the order that pairs them, the drive set of the joined mirror, and the
// join record (JOIN/SPLIT LOGICAL DRIVE, 0x5E) that asks the controller to
// merge one pair, keeping the blocks of the drive it is sent to.
//
// The halves are paired by position once each side is ordered by its
// full 64-bit data offset: a 32-bit reading would put drives past 2^32
// blocks before the first one and join drives that are not partners.

#ifndef QMVLK_OPERATIONS_CONFIG_SPLIT_MIRROR_HALVES_H_
#define QMVLK_OPERATIONS_CONFIG_SPLIT_MIRROR_HALVES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "command/controller_command.h"
#include "command/structures/logical_drive_config.h"
#include "common/copy_ptr.h"
#include "common/shared_ptr.h"
#include "core/device.h"
#include "core/filter.h"
#include "schema/array.h"

namespace Operations::SplitMirrorHalves {

using Handle = Common::shared_ptr<Core::Device>;

// The logical drives below device, ascending by their 64-bit data offset
// (never a 32-bit reading, which would pair the halves of drives past 2^32 blocks wrongly).
std::vector<Handle> LogicalDrivesInOffsetOrder(const Handle& device);

// Both drives' signatures name each other (an absent attribute reads as
// empty text).
bool SignaturesCross(const Core::Device& a, const Core::Device& b);

// True for a RAID 1 or RAID 1+0 half (two of a three-way mirror).
bool IsTwoWayHalf(const Core::Device& drive);

// Writes value little-endian at bytes[at] and bytes[at + 1].
void Put16(std::uint8_t* bytes, std::size_t at, std::uint16_t value);

// The controller's logical-drive limit; 0 when it has no controller-command
// interface to ask.
std::uint16_t MaxLogicalDrives(const Handle& controller);

// The array's own status as every split-mirror change (split, backup,
// remirror, join, rollback) reads it: OK, or only a spare drive too small;
// another status gives ARRAY_STATUS_NOT_OK, then, when a logical drive
// initializes, ARRAY_HAS_INITIALIZING_LOGICAL_DRIVE. A comment given goes
// with its reason. False, with the reason in result, when the status keeps
// the change from the array.
bool PassArrayStatus(const Core::Device& array, Core::FilterReturn& result, const char* notOkComment = nullptr,
                     const char* initializingComment = nullptr);

// The checks an array passes before a split half can be joined, rolled
// back or remirrored: its status (PassArrayStatus), its logical drives saved, each of them OK and
// RAID 0, or two of a three-way mirror on a controller with n-way
// mirroring. False, with the reason in result, when a check ends them.
bool PassSplitHalfArrayChecks(const Handle& device, Core::FilterReturn& result);

// The same checks where a status other than OK does not end them: the
// array's saved logical drives and each drive's status and RAID level are
// still checked, a later reason replacing the status reason; only an
// initializing logical drive ends them at once.
bool PassSplitHalfChecksPastStatus(const Handle& device, Core::FilterReturn& result);

// The data drives of both arrays.
PhysicalDriveMap JoinedDrives(Schema::Array& first, Schema::Array& second);

struct JoinRequest {
  std::uint16_t other = 0;       // the drive joined in, whose blocks give way
  bool threeWay = false;         // a half is two of a three-way mirror
  std::uint8_t breakUpFlags = 2; // 2 remirror, 14 rollback
};

// Edits the sensed record of the keeper into the join: the partner's
// number, the mirrored fault tolerance over the joined drives (6 with
// 2n/3 drives for fault tolerance, else 2), the joined drive map and its
// count, the break-up flags, no partner signature. False when the map
// does not fit the record.
bool MakeJoinRecord(Common::copy_ptr<_LOGICAL_DRIVE_CONFIG>& record, const PhysicalDriveMap& joined,
                    std::uint16_t maxPhysical, const JoinRequest& request);

// Clears the marks of a split half that hide it and tie it to a backup
// set: byte 73 bit 1, byte 87 bit 1, the partner signature and the
// backup time stamp.
void ClearBackupMarks(Common::copy_ptr<_LOGICAL_DRIVE_CONFIG>& record);

}  // namespace Operations::SplitMirrorHalves

#endif  // QMVLK_OPERATIONS_CONFIG_SPLIT_MIRROR_HALVES_H_
