#include "operations/diagnostic/drive_bit_records.h"

#include "core/attributes/diagnosticmod_attribute_composite.h"
#include "core/attributes/nimbmod_device.h"
#include "operations/diagnostic/diagnostic_keys.h"
#include "operations/diagnostic/value_printers.h"

namespace Operations {

void AppendDriveBitRecords(const RecordNode& member, const std::uint8_t* map, std::size_t count) {
  namespace Composite = Interface::DiagnosticMod::AttributeComposite;
  for (std::size_t drive = 0; drive < 8 * count; ++drive) {
    if ((map[drive / 8] >> (drive % 8) & 1u) == 0) continue;
    const auto number = static_cast<std::uint16_t>(drive);
    RecordMap bit;
    bit[Composite::ATTR_NAME_VALUE] = UInt16Value(number);
    bit[Composite::ATTR_NAME_ASSOCIATION] = MapValue(MakeDeviceNumberKey(number));
    member->AddChild(NewRecordNode("ATTR_NAME_BIT_POSITION", bit));
  }
}

RecordNode AppendDriveMapMember(const RecordNode& structure, const char* name, std::uint16_t offset,
                                const std::uint8_t* map, std::size_t count, MapSizeUnit unit) {
  namespace Composite = Interface::DiagnosticMod::AttributeComposite;
  RecordMap member;
  member[Composite::ATTR_NAME_NAME] = Core::AttributeValue::Of<const char*>(name);
  member[Interface::NIMBMod::Device::ATTR_NAME_TYPE] = Core::AttributeValue::Of<const char*>("BYTE []");
  member["ATTR_NAME_OFFSET"] = UInt16Value(offset);
  member[Composite::ATTR_NAME_SIZE] = UInt32Value(static_cast<std::uint32_t>(unit == MapSizeUnit::kBytes ? count : 8 * count));
  member[Composite::ATTR_NAME_VALUE] = Core::AttributeValue(FormatBytes(map, static_cast<std::uint32_t>(count)));
  RecordNode record = NewRecordNode(Composite::ATTR_NAME_MEMBER, member);
  structure->AddChild(record);
  AppendDriveBitRecords(record, map, count);
  return record;
}

RecordNode AppendDriveWordArrayMember(const RecordNode& structure, const char* name, std::uint16_t offset,
                                      const std::vector<std::uint16_t>& entries) {
  namespace Composite = Interface::DiagnosticMod::AttributeComposite;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(2 * entries.size());
  for (const std::uint16_t entry : entries) {
    bytes.push_back(static_cast<std::uint8_t>(entry));
    bytes.push_back(static_cast<std::uint8_t>(entry >> 8));
  }
  RecordMap member;
  member[Composite::ATTR_NAME_NAME] = Core::AttributeValue::Of<const char*>(name);
  member[Interface::NIMBMod::Device::ATTR_NAME_TYPE] = Core::AttributeValue::Of<const char*>("WORD []");
  member["ATTR_NAME_OFFSET"] = UInt16Value(offset);
  member[Composite::ATTR_NAME_SIZE] = UInt32Value(static_cast<std::uint32_t>(entries.size()));
  member[Composite::ATTR_NAME_VALUE] =
      Core::AttributeValue(FormatWords(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
  RecordNode record = NewRecordNode(Composite::ATTR_NAME_MEMBER, member);
  structure->AddChild(record);
  return record;
}

}  // namespace Operations
