// The drive bit records of a drive map: under a member record that holds
// a map, one "ATTR_NAME_BIT_POSITION" record per drive the map holds, in
// ascending drive order, each with the drive's number and its device key
// (MakeDeviceNumberKey), no meaning and no status. Drive i is bit i % 8 of
// byte i / 8.

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_DRIVE_BIT_RECORDS_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_DRIVE_BIT_RECORDS_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "operations/diagnostic/record_nodes.h"

namespace Operations {

// map: count bytes.
void AppendDriveBitRecords(const RecordNode& member, const std::uint8_t* map, std::size_t count);

// What the size of an extended map's member record counts: the configuration
// record gives drive bits, the status record bytes.
enum class MapSizeUnit { kDriveBits, kBytes };

// A drive map that the structure's layout does not list (an extended map
// at the place an offset field holds), appended to structure as a member
// record of its own: name, type "BYTE []", the offset field's value, its
// size (8 x count drive bits, or count bytes) and its bytes; then its drive
// bit records.
RecordNode AppendDriveMapMember(const RecordNode& structure, const char* name, std::uint16_t offset,
                                const std::uint8_t* map, std::size_t count,
                                MapSizeUnit unit = MapSizeUnit::kDriveBits);

// An extended array of one 16-bit entry per drive, appended to structure
// as a member record of its own: name, type "WORD []", the offset field's
// value, its entry count and its entries; no children.
RecordNode AppendDriveWordArrayMember(const RecordNode& structure, const char* name, std::uint16_t offset,
                                      const std::vector<std::uint16_t>& entries);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_DRIVE_BIT_RECORDS_H_
