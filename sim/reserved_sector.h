// The reserved information sector (RIS) a simulated controller keeps on
// each of its physical drives: the area of blocks that records which
// controller created the drive's configuration and where that controller
// saw each of its drives. Its first block and size go into the drive's
// identify data (opcode 0x15, offsets 130 and 138); the drive's block
// reads of the area return the image built here, so a tool reading it with
// READ(10) or READ(16) finds what the topology says.
//
// Image layout (offsets from the area's first byte; numbers big-endian):
//   0     u8      the drive's index in the drive table
//   4     u32     CRC-32 (zlib, started from 0) of bytes 8 to the covered length - 1
//   8     8 chars "QMRA_RIS"
//   16    u16     record revision (the simulator writes 16; readers accept 9..259)
//   24    u32     covered length: the end of the drive table
//   4192  16      the creating controller's serial number, NUL-padded
//   8224  u16     the number of logged events
//   8226  u16     the ring's next index
//   8228  44 each the controller's event ring, 128 records: bytes 0-5 the
//                 class, subclass and detail codes, 8-27 five data words,
//                 28 the date (year << 16 | month << 8 | day), 32 the
//                 seconds of the day; from the controller's list
//                 "risEvents": [{"class": 5, "subclass": 0, "detail": 0,
//                 "data": [0, 1, 3, 0, 0], "date": [2014, 1, 5],
//                 "seconds": 3723}, ...], oldest first (its last 128)
//   16416 28 each the drive table: entry n at 16416 + 28 n; bytes 0-19 the
//                 drive's serial number blank-padded, 21 its box, 22 its bay
//
// By default every drive carries a valid RIS made by its own controller:
// the controller's serial number, the drive's position among the
// controller's drives as its index (modulo 256), a table entry for each of
// the controller's first 256 drives (its own entry wins at its index), at
// block 0, as many blocks as the table needs rounded up to a multiple of 8.
// The drive's optional "details" object changes that with
//
//   "ris": {
//     "creatingControllerSerial": "PCVXA0001",  // another controller made it
//     "box": 2, "bay": 5,                        // where that controller saw the drive
//     "index": 3,                                // its entry in that controller's table
//     "startLba": 4294967296,                    // first block, default 0
//     "sizeBlocks": 48,                          // 0: the drive reports no RIS
//     "valid": false,                            // the area holds zeros only
//     "corrupt": "crc" | "signature"             // one part of the image is wrong
//   }
//
// A size too small for the table gives an image cut short at that size
// (its covered length still names the table's end). Every key is
// optional; a value of the wrong kind keeps the default.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "sim/topology.h"

namespace Sim {

class SimulatedDrive;

struct ReservedSectorPlace {
  std::uint64_t startLba = 0;
  std::uint32_t sizeBlocks = 0;  // 0: none
};

// Where drive's RIS lies, as its identify data reports it.
ReservedSectorPlace ReservedSectorPlaceOf(const Controller& controller, const PhysicalDrive& drive);
// The blocks of the RIS image that hold anything: up to the end of the
// drive table, or the whole area when it is shorter; the rest of the area
// reads as zeros. Empty for a drive without a RIS or with "valid": false.
std::vector<std::uint8_t> BuildReservedSector(const Controller& controller, const PhysicalDrive& drive);
// Reads every key that building a controller's drives' RIS images reads,
// so that a loader holding a Json::FaultRecorder learns of a mistyped one,
// in the order the builds would read them: each drive's "ris" object, and
// the controller's "risEvents" with the first drive that has an image.
// Nothing is built: the events are read once, not once per drive.
class ReservedSectorCheck {
 public:
  explicit ReservedSectorCheck(const Controller& controller) : m_controller(controller) {}
  // Checks drive, one of the controller's drives.
  void Check(const PhysicalDrive& drive);

 private:
  const Controller& m_controller;
  bool m_eventsRead = false;
};
// Writes the place into identify data (2560 bytes, or as many as it has).
void PutReservedSectorPlace(const Controller& controller, const PhysicalDrive& drive, std::vector<std::uint8_t>& data);
// Marks the area in a drive object just made, whose Execute then takes
// ReservedSectorContent: the image is built only when a command first
// reads or writes the area (from the controller as it is then: no command
// changes the serial numbers and places the image holds).
void DeferReservedSector(const Controller& controller, const PhysicalDrive& drive, SimulatedDrive& target);
// BuildReservedSector, for SimulatedDrive::Execute.
std::function<std::vector<std::uint8_t>()> ReservedSectorContent(const Controller& controller,
                                                                   const PhysicalDrive& drive);

}  // namespace Sim
