// The controller's two LUN reports, built from its topology entry with
// every entry byte placed by hand: REPORT LOGICAL LUNS (CDB 0xC2, reply
// format 0 with 8-byte entries or 1 with 24-byte extended entries) lists
// the logical drives; REPORT PHYSICAL LUNS (0xC3, format 2, 24-byte
// entries) lists the physical drives, then the enclosure processors of
// sim/enclosure_processors.h (device type 6, SAS address as for drives).
//
// A reply is the 8-byte header (list length big-endian in bytes 0-3, the
// format in byte 4) and the entries.
//
// Entry layouts the simulator writes:
//   logical: bytes 0-1 drive number (low byte first), byte 3 0x40 (volume
//     addressing); format 1 adds bytes 8-23, the drive's unique identifier.
//   physical: byte 3 unit 0, byte 6 target, byte 7 bus counted from 1
//     (drive number = (bus - 1) * 256 + target), bytes 8-15 the drive's
//     SAS address, byte 16 device type 1 (disk), byte 17 flags 0 (a tape
//     drive of sim/tape_drives.h: 1, after the enclosure processors).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "sim/topology.h"

namespace Sim {

inline constexpr std::uint8_t kScsiReportLogicalLuns = 0xC2;
inline constexpr std::uint8_t kScsiReportPhysicalLuns = 0xC3;

// Null when the controller does not offer the format.
std::optional<std::vector<std::uint8_t>> BuildLogicalLunReport(const Controller& controller, std::uint8_t format);
std::optional<std::vector<std::uint8_t>> BuildPhysicalLunReport(const Controller& controller, std::uint8_t format);

// A stable number of the controller, for the identifiers of its devices.
std::uint32_t ControllerSeed(const Controller& controller);
// The SAS address of physical drive number: the physical LUN report lists
// it, and the drive's identify data carries it as its world-wide id.
std::array<std::uint8_t, 8> PhysicalDriveSasAddress(const Controller& controller, std::uint16_t number);

// The unique identifier the extended logical report gives the logical
// drive of the controller with that seed (ControllerSeed): the controller,
// the drive's number and which of the controller's creations made it (its
// "creation", absent for a drive the topology file brings), so that a
// drive made on the number of a deleted one is named anew.
std::array<std::uint8_t, 16> LogicalDriveUniqueId(std::uint32_t seed, const LogicalDrive& drive);

// Counts one more logical drive made by the controller ("logicalDrivesMade")
// and marks drive as that creation.
void MarkLogicalDriveCreation(Controller& controller, LogicalDrive& drive);

// The 8-byte LUN address of logical drive number, and of physical drive
// number, as the reports list them.
std::vector<std::uint8_t> LogicalDriveLun(std::uint16_t number);
std::vector<std::uint8_t> PhysicalDriveLun(std::uint16_t number);
// The same LUN addresses as fixed arrays, for matching an exchange's LUN
// without making a list.
std::array<std::uint8_t, 8> LogicalDriveLunBytes(std::uint16_t number);
std::array<std::uint8_t, 8> PhysicalDriveLunBytes(std::uint16_t number);

}  // namespace Sim
