// The annotations of a logical drive's live status and of its mirror
// pairs, each on a structure record that DumpStructureMembers has walked,
// read from the bytes the sense command received:
//
//   AnnotateLogicalDriveStatus  LOGICAL_DRIVE_STATUS: unit status, the
//                               drive being rebuilt, spares, media
//                               exchange, cache loss, expansion failure,
//                               unit flags, the 128-drive maps and arrays,
//                               encryption and cabling bits, the redundant
//                               path map, and on controllers of more than
//                               128 drives the seven extended maps and
//                               arrays as member records of their own;
//   AnnotateMirrorDrivePairs    MIRROR_DRIVE_PAIR_INFO: per member drive
//                               the drive it is paired with (RAID 1 and
//                               1+0) or its parity group, and the extended
//                               pair array when the structure announces
//                               more than 512 drives per logical unit.
//
// An extended member whose offset word places it, wholly or in part,
// beyond the bytes received gets no record and nothing past them is read;
// everything else still gets its records.

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_LOGICAL_DRIVE_STATUS_RECORDS_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_LOGICAL_DRIVE_STATUS_RECORDS_H_

#include <cstddef>
#include <cstdint>

#include "operations/diagnostic/logical_drive_records.h"
#include "operations/diagnostic/record_nodes.h"

namespace Operations {

// status: the bytes received (at least the 1,536 of the fixed layout);
// maxPhysicalDrives: the controller's limit; members: the logical drive's
// data drives and spares as the configuration's 128-drive maps name them.
// The remap counts, fixed and extended, get a record per member drive.
void AnnotateLogicalDriveStatus(const RecordNode& structure, const std::uint8_t* status, std::size_t bytesReceived,
                                std::uint32_t maxPhysicalDrives, const MemberDriveMap& members);

// mirror: the bytes received (at least the 1,024 of the fixed layout);
// namesPairedDrive: the elements name drives (RAID 1 and 1+0), else they
// are parity-group numbers. A record per member drive, in the fixed array
// and in the extended one.
void AnnotateMirrorDrivePairs(const RecordNode& structure, const std::uint8_t* mirror, std::size_t bytesReceived,
                              std::uint32_t maxPhysicalDrives, bool namesPairedDrive, const MemberDriveMap& members);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_LOGICAL_DRIVE_STATUS_RECORDS_H_
