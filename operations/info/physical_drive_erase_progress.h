// The progress of a drive erase that the controller runs: the drive's
// 16-bit word in the controller's erase-state record (SENSE DRIVE ERASE
// PROGRESS, opcode 0xE5), as the status, erase status, pattern and percent
// complete that the physical-drive information read publishes.
//
// The record carries one word per physical drive only on controllers that
// support more than 128 physical drives (at the offset held in its first
// four bytes, past the 512-byte fixed part); elsewhere, or when the record
// is refused or too short to hold the drive's word, the progress is the one of a failed query: erase
// in progress, percent 0, nothing else known.
#ifndef QMVLK_OPERATIONS_INFO_PHYSICAL_DRIVE_ERASE_PROGRESS_H_
#define QMVLK_OPERATIONS_INFO_PHYSICAL_DRIVE_ERASE_PROGRESS_H_

#include <cstdint>
#include <optional>
#include <string>

#include "operations/info/controller_info_groups.h"
#include "operations/info/structure_bytes.h"
#include "schema/physical_drive.h"

namespace Operations::PhysicalDriveErase {

struct EraseProgress {
  const char* status = nullptr;
  // Empty when not known.
  std::string eraseStatus;
  std::string pattern;
  std::uint16_t percent = 0;
};

// The drive's word of the record, when the record holds one for it.
std::optional<std::uint16_t> DriveEraseWord(const StructureBytes& state, std::uint16_t maxPhysicalDrives,
                                            std::uint16_t driveNumber);
// The progress a word tells; without a word, that of a failed query.
EraseProgress DecodeEraseWord(std::optional<std::uint16_t> word);

// Senses the record through the drive's controller and decodes the drive's
// word; one command.
EraseProgress ReadControllerEraseProgress(Schema::PhysicalDrive& drive);

// Publishes the four values (empty texts are left out).
void PublishEraseProgress(ControllerInfo::AttributeWriter& out, const EraseProgress& progress);

}  // namespace Operations::PhysicalDriveErase

#endif  // QMVLK_OPERATIONS_INFO_PHYSICAL_DRIVE_ERASE_PROGRESS_H_
