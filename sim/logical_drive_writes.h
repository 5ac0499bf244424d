// The two configuration writes of a simulated controller: SET LOGICAL DRIVE
// CONFIGURATION (0x51), which lays a failed logical drive out anew, and
// CHANGE LOGICAL DRIVE CONFIGURATION (0x54), which transforms a configured
// logical drive to a new layout and moves its blocks with it.
//
// The record is decoded at the simulator's own offsets
// (sim/logical_drive_structures.h). The controller works out what a real
// one would: the RAID level from the fault-tolerance code, the distribution
// mode and the drive count; the size from the 64-bit block count or the
// geometry table; the blocks per drive from size, level and strip size. It
// refuses, and changes nothing, what a controller refuses: drives that are
// missing, failed, being erased, spares or another array's in the map; an
// empty map or a drive count that is not the map's; a level the drive and
// group counts do not fit; a strip size of 0; an extent past the drives' usable blocks or
// over another logical drive's extent as it stands now; a 64-bit offset
// on a controller without them; a map offset outside the record; a record
// shorter than the one the controller reports; a change of an unconfigured
// number; a geometry table without cylinders or with a wrong checksum; a
// 64-bit size beside a table that could hold it; a data offset that is not
// a multiple of the alignment the record names. The alignment is kept for
// the drive and reported from then on.
//
// A change may give the drive another drive set: drives join the array
// from the unassigned ones, leave it as unassigned drives (the array's
// drive list follows the last change), and the record's spare map names
// the spares of that logical drive (a spare of another array, or a new
// one, is refused): a RAID 0 drive may name none while the array's other
// logical drives keep theirs, and the array keeps every spare one of its
// logical drives still names. A degraded drive laid over healthy drives is
// rebuilt at once.
//
// A set of a logical drive that is configured and has not failed changes
// its spare map and its roaming bit (bMoreUnitFlags bit 0) only: refused
// unless its data-drive map is the one it has and every spare it names is
// present, has not failed, is no data drive of any array and is not
// smaller than the array's data drives. The map is kept as the drive's
// "spareMap" (and "roamingSpares"); without one the drive has its array's
// spares. Once every logical drive of the array carries the same map, the
// array's spares and spare type follow it; until then the array holds
// every spare one of its logical drives names.
//
// A set whose record assigns no drives deletes the logical drive (refused
// while it is half of an SSD cache pair); the array's other logical drives
// keep their places, and an array left without logical drives goes, its
// spares becoming unassigned drives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "sim/topology.h"

namespace Sim {

inline constexpr std::uint8_t kOpcodeSetLogicalDriveConfig = 0x51;
inline constexpr std::uint8_t kOpcodeChangeLogicalDriveConfig = 0x54;
inline constexpr std::uint8_t kOpcodeJoinSplitLogicalDrive = 0x5E;

// JOIN/SPLIT LOGICAL DRIVE (0x5E) with byte 56 = 1 splits a mirrored
// logical drive n: the record's data map names the drives that leave (one
// of each mirror pair, two of each group of three), bytes 232-233 the new
// logical drive's free number. The new drive takes them as a new array, at
// the level byte 12 names, with n's size, offset and strip; n keeps the
// other drives as RAID 0. Both name each other ("otherVolume"); byte 73
// bit 1 hides the new one. The array's other logical drives follow to the
// same new array when they are split in turn, with the same drives.
// Refused: no join/split support, a number in use or past the limit, an
// unmirrored drive, another drive set, spares in the record, a record
// shorter than the sensed one.
//
// JOIN/SPLIT LOGICAL DRIVE (0x5E) with byte 56 = 2 (remirror) or 14
// (rollback) joins logical drive n, the keeper, with the drive bytes
// 232-233 name: the two must be the halves of one split (each names the
// other as "otherVolume") or the other a hidden RAID 0 twin alone in its
// array, of equal size, offset and strip; the map names exactly both
// halves' drives, byte 12 the mirror code (2, or 6 with bytes 14-15 =
// 2n/3 when a half is two of a three-way mirror). n keeps its blocks and
// takes the record's marks (byte 73 bit 1 hidden, byte 87 bit 1 backup,
// bytes 89-92 stamp); the other number is free at once, and the other
// logical drives of both halves keep their places. When the last
// logical drive of the keeper's array is joined, the two arrays become
// the keeper's one on all the drives, each drive at its mirrored level.
//
// Applies the write of opcode (0x51, 0x54 or 0x5E) for logical drive number with
// the record of length bytes to controller. True when accepted (the
// controller then holds the new layout); false, with controller unchanged
// and a one-line reason, when refused.
bool ApplyLogicalDriveConfigWrite(Controller& controller, std::uint8_t opcode, std::uint16_t number,
                                  const std::uint8_t* record, std::size_t length, std::string& reason);

}  // namespace Sim
