// The monitoring and performance counters a controller keeps for each
// stamped drive (SENSE MNP STATISTICS, opcode 0xA0), published as the
// drive's ATTR_NAME_MNP_ attributes by the physical-drive information read.
#ifndef QMVLK_OPERATIONS_INFO_PHYSICAL_DRIVE_MNP_STATISTICS_H_
#define QMVLK_OPERATIONS_INFO_PHYSICAL_DRIVE_MNP_STATISTICS_H_

#include "operations/framework/structure_bytes.h"
#include "schema/physical_drive.h"

namespace Operations {

// For a drive whose identify data marks it stamped, senses its counters
// and publishes them; a counter of all ones is one the drive does not keep
// and is skipped, keeping its earlier value (service hours and predictive
// failures are always published). An unstamped drive is not asked and
// keeps its counters; a refused command removes them, so none of an
// earlier read shows as current.
// (`ReadPhysicalDriveInfo::PublishMNPStatistics`.)
void PublishMNPStatistics(Schema::PhysicalDrive& drive, const StructureBytes& identify);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_INFO_PHYSICAL_DRIVE_MNP_STATISTICS_H_
