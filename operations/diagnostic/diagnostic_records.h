// The builders every dump makes its records with, beside the node helpers
// of record_nodes.h:
//
//   FindChildByName       the first direct child whose "ATTR_NAME_NAME" is
//                         a name, or a new record that belongs to no tree
//                         (what is appended to it reaches nothing);
//   MetaValue / AnnotateRecord / AppendBitRecord
//                         what a dump adds to a walked member: a named
//                         meaning, an entry set in the member's own map,
//                         a bit record under it;
//   DriveIndexToDeviceNumber / MakeDriveIndexKey
//                         a drive index counted seven drives a port, as the
//                         device number of a controller with its own
//                         ATTR_NAME_DRIVES_PER_PORT, and its key map;
//   AppendEmptyStructureRecord / AppendTextMember
//                         a structure record without members (with a
//                         variation when one is given) and, below it, a
//                         member built from a
//                         text rather than from a buffer: type "char []",
//                         the text's size in bytes, no offset;
//   DumpTotalBoardPower   the "TOTAL_BOARD_POWER" structure record, with a
//                         "PowerConsumption" member when the controller
//                         has that attribute;
//   DumpStructureMembers  the walk of a registered structure over a raw
//                         buffer (structure_walk.h);
//   DumpCommandStatus     in a failed sense's place: a structure record
//                         whose "ATTR_NAME_ERROR" children hold the
//                         low-level status alone, or the five statuses of
//                         a delivered command.

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_DIAGNOSTIC_RECORDS_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_DIAGNOSTIC_RECORDS_H_

#include <cstdint>
#include <string>

#include "command/scsi_status.h"
#include "common/shared_ptr.h"
#include "core/device.h"
#include "operations/diagnostic/diagnostic_keys.h"
#include "operations/diagnostic/record_nodes.h"
#include "operations/diagnostic/structure_walk.h"

namespace Operations {

// `ReadDeviceDiagnosticInfo::FindChildByName`, free here as it needs no operation
// object.
RecordNode FindChildByName(RecordNode parent, const char* name);

// The "ATTR_NAME_META_VALUE" value of a text meaning (record_nodes.h's
// MetaValue for any other value).
Core::AttributeValue MetaValue(const char* name, const char* text);
// Sets key in a copy of the record's map (an empty one when it holds
// none) and makes that copy the record's value.
void AnnotateRecord(const RecordNode& record, const char* key, const Core::AttributeValue& value);
// Appends under member an "ATTR_NAME_BIT_POSITION" record of bit, with the
// meta value (label, value) and, when status is not null, that status.
void AppendBitRecord(const RecordNode& member, std::uint8_t bit, const char* label, const char* value,
                     const char* status = nullptr);
// Also named `Operations::MapLegacyDriveIndex`.
std::uint16_t DriveIndexToDeviceNumber(const std::uint16_t& index, Common::shared_ptr<Core::Device> device);
// Also named `Operations::MakeLegacyDeviceNumberKey`.
DiagnosticKey MakeDriveIndexKey(const std::uint16_t& index, Common::shared_ptr<Core::Device> device);
RecordNode AppendEmptyStructureRecord(const RecordNode& parent, const char* name, const char* variation = nullptr);
void AppendTextMember(const RecordNode& structure, const char* name, const std::string& value);
// `ReadDeviceDiagnosticInfo::DumpTotalBoardPower`.
void DumpTotalBoardPower(Core::Device& controller, RecordNode parent);

// The record for any command class (its SCSIStatus is all it reads).
void DumpCommandStatusOf(const SCSIStatus& status, const char* structureName, RecordNode parent,
                         const char* variation);
template <typename Command>
void DumpCommandStatus(const Command& command, const char* structureName, RecordNode parent,
                       const char* variation = nullptr) {
  DumpCommandStatusOf(static_cast<const SCSIStatus&>(command), structureName, parent, variation);
}

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_DIAGNOSTIC_RECORDS_H_
