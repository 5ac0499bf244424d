// The annotations of a logical drive's diagnostic records, each on a
// structure record that DumpStructureMembers has walked, read from the
// bytes the sense command received:
//
//   AnnotateLogicalDriveIdentify  IDENTIFY_LOGICAL_DRIVE: bBIOSDisableFlag
//                                 bit 0 as boot support, INFORMATIONAL
//                                 when the BIOS does not boot it;
//   AnnotateLogicalDriveConfig    LOGICAL_DRIVE_CONFIG: distribution,
//                                 surface-analysis and protection bits,
//                                 RAID level, stripe-size lock-up, boot
//                                 support, the drive and spare maps (one
//                                 drive bit record per drive), drive-type
//                                 mixing, and on controllers of more than
//                                 128 drives the two extended assignment
//                                 maps as member records of their own;
//                                 fills the visit's member-drive map;
//   AnnotateLogicalDriveCache     LOGICAL_DRIVE_CONFIG: the drive's part in
//                                 logical-unit caching (flags, state,
//                                 algorithm, write policy), never with a
//                                 status.
//
// A value outside a table gets the table's default or no meaning. An
// extended map whose offset word places it, wholly or in part, beyond the
// bytes received gets no record; everything else still does.

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_LOGICAL_DRIVE_RECORDS_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_LOGICAL_DRIVE_RECORDS_H_

#include <array>
#include <cstddef>
#include <cstdint>

#include "operations/diagnostic/record_nodes.h"
#include "schema/drive_map.h"

namespace Operations {

// The data drives and spares of one logical drive among the first 128
// drives: bit i of byte i / 8 for drive i.
typedef std::array<std::uint8_t, 16> MemberDriveMap;

// identify: the 512 bytes of IDENTIFY_LOGICAL_DRIVE.
void AnnotateLogicalDriveIdentify(const RecordNode& structure, const std::uint8_t* identify);

// config: the bytes received (at least the 1,024 of the fixed layout);
// maxPhysicalDrives: the controller's limit. ORs the drive and spare maps
// into members.
void AnnotateLogicalDriveConfig(const RecordNode& structure, const std::uint8_t* config, std::size_t bytesReceived,
                                std::uint32_t maxPhysicalDrives, MemberDriveMap& members);

// Whether drive is a data drive or spare of the logical drive: only drives
// 0-127 can be, the extended assignment maps name no member.
bool IsMemberDrive(const MemberDriveMap& members, std::uint32_t drive);

void AnnotateLogicalDriveCache(const RecordNode& structure, const std::uint8_t* config);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_LOGICAL_DRIVE_RECORDS_H_
