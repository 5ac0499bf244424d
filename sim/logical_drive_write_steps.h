// The steps the configuration writes of a simulated logical drive
// (sim/logical_drive_writes.h) are made of, one job to a file: the record
// readers and lookups every job shares (logical_drive_write_steps.cpp),
// creating a logical drive (logical_drive_creation.cpp), laying one out
// anew or removing it (logical_drive_relayout.cpp), moving one to other
// drives (logical_drive_migration.cpp), settling its spares
// (logical_drive_spares.cpp), the writes of its flags
// (logical_drive_flag_writes.cpp) and splitting and joining mirrors
// (logical_drive_split_join.cpp). Each refusing step returns false with a
// one-line reason and leaves the controller as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/topology.h"

namespace Sim {
namespace LogicalDriveWrite {

inline constexpr std::uint32_t kFull32 = 0xFFFFFFFFu;
inline constexpr std::uint8_t kStatusFailed = 1;
inline constexpr std::uint8_t kStatusInterimRecovery = 3;
inline constexpr std::uint8_t kStatusReadyForRecovery = 4;

// Byte 73, bBIOSDisableFlag: bit 0x02 hides the volume from the host,
// kept as the drive's details "hidden".
inline constexpr std::size_t kBiosDisableFlag = 73;
inline constexpr std::uint8_t kHiddenBit = 0x02;

// A logical drive and the array that holds it; both empty when none does.
struct Located {
  Array* array = nullptr;
  LogicalDrive* drive = nullptr;
};

// ---- Shared (logical_drive_write_steps.cpp) --------------------------------

Located Locate(Controller& controller, std::uint16_t number);
bool HasLocation(const std::vector<std::string>& locations, const PhysicalDrive& drive);
// Sets reason to why; always false, so that a refusal is one return.
bool Refuse(std::string& reason, const std::string& why);
// The topology's level text for the record's codes on n drives; empty
// when the codes name no level those counts fit.
std::string LevelOf(std::uint8_t code, std::uint8_t mode, std::uint8_t groups, std::size_t n);
// The logical drive's size that a record gives: the 64-bit count, which
// a drive too large for the geometry table carries (the table then full),
// or one ending inside the table's last cylinder (the blocks past its
// whole cylinders, which the table cannot name); else the table's whole
// cylinders, whose checksum must hold.
bool SizeOf(const std::uint8_t* record, std::uint64_t& size, std::string& reason);
// Whether the controller's identify data sets bit of its more-controller
// flags byte.
bool HasMoreControllerFlag(const Controller& controller, std::uint8_t bit);
// Whether the controller makes logical drives of more than 2^32 - 1
// blocks.
bool LargeLogicalDrivesSupported(const Controller& controller);
// The drives a record's map assigns, by their locations; false (with a
// reason) when the map lies outside the record or names a missing drive.
bool MappedLocations(const Controller& controller, const std::uint8_t* record, std::size_t length,
                     std::vector<std::string>& locations, std::string& reason);
// The form of a drive map in use in record: the extended map at the offset
// its field holds (which must lie inside the record), else the 16-byte map.
// Nothing when the offset points outside.
std::optional<std::vector<std::uint8_t>> MapInUse(const Controller& controller, const std::uint8_t* record,
                                                  std::size_t length, std::size_t bigOffset, std::size_t offsetField);
// The first array id ("A", "B", ... "Z", "AA" ...) no array holds.
std::string FreeArrayId(const Controller& controller);
// The drive's "details" object, made one when it is missing or mistyped.
nlohmann::json& DetailsOf(LogicalDrive& drive);

// ---- The jobs --------------------------------------------------------------

// A set on a number no logical drive holds creates one
// (logical_drive_creation.cpp).
bool CreateLogicalDrive(Controller& controller, std::uint16_t number, const std::uint8_t* record,
                        std::size_t length, std::string& reason);

// A set or change of configured logical drive target that lays it out anew
// on the drives its map names, or, for a set that assigns no drives,
// removes it (logical_drive_relayout.cpp).
bool LayOutLogicalDrive(Controller& controller, const Located& target, std::uint16_t number, bool change,
                        const std::uint8_t* record, std::size_t length, std::string& reason);

// A change whose drive map shares no drive with the logical drive's array
// moves the drive to the drives mapped (logical_drive_migration.cpp).
bool MoveLogicalDrive(Controller& controller, std::uint16_t number, const std::vector<std::string>& mapped,
                      const std::uint8_t* record, std::size_t length, std::string& reason);

// The spares (logical_drive_spares.cpp): a new spare map for a configured
// logical drive, whose data-drive map must be the sensed one; and the spare
// map of a logical drive its record creates, when the record names spares.
bool ApplySpareMapWrite(Controller& controller, Array& array, LogicalDrive& drive,
                        const std::vector<std::uint8_t>& sensed, const std::uint8_t* record, std::size_t length,
                        std::string& reason);
bool TakeCreatedSpareMap(Controller& controller, Array& array, std::uint16_t number, const std::uint8_t* record,
                         std::size_t length, std::string& reason);
// The spares a change's record names for its logical drive, which must be
// spares of its array already: the drive takes them as its own, and the
// array keeps the spares any of its logical drives still names.
void TakeChangedSpares(Array& array, LogicalDrive& changed, const std::vector<std::string>& spares);

// The flags (logical_drive_flag_writes.cpp): the drive-mix flag, the
// visibility to the host, and the I/O bypass of the cache.
bool DriveMixIsValid(const std::uint8_t* record, std::string& reason);
void KeepDriveMix(LogicalDrive& drive, const std::vector<std::uint8_t>& sensed, const std::uint8_t* record);
void KeepVisibility(LogicalDrive& drive, const std::uint8_t* record);
bool IsIoBypassWrite(const std::vector<std::uint8_t>& sensed, const std::uint8_t* record);
bool ApplyIoBypassWrite(Controller& controller, const Located& target, const std::uint8_t* record,
                        std::string& reason);

// Split mirrors (logical_drive_split_join.cpp): the join/split write, and
// the backup marks of a split half written with a set.
bool ApplyJoinSplitWrite(Controller& controller, std::uint16_t number, const std::uint8_t* record,
                         std::size_t length, std::string& reason);
bool IsBackupMarkWrite(const Controller& controller, const LogicalDrive& drive, const std::vector<std::uint8_t>& sensed,
                       const std::uint8_t* record, std::size_t length);
void KeepBackupMarks(LogicalDrive& drive, const std::uint8_t* record);

}  // namespace LogicalDriveWrite
}  // namespace Sim
