#include "operations/diagnostic/bus_parameters_extensions.h"

#include <string>

#include "core/attributes/diagnosticmod_attribute_composite.h"
#include "core/attributes/diagnosticmod_storage_enclosure.h"
#include "core/attributes/nimbmod_device.h"
#include "operations/diagnostic/drive_bit_records.h"
#include "operations/diagnostic/drive_map_views.h"
#include "operations/diagnostic/value_printers.h"
#include "operations/framework/drive_map_reader.h"
#include "operations/framework/structure_bytes.h"

namespace Operations {

namespace {

namespace Composite = Interface::DiagnosticMod::AttributeComposite;
namespace SE = Interface::DiagnosticMod::StorageEnclosure;

constexpr std::size_t kOffsetToElementTypeModules = 416;
constexpr std::size_t kTotalStructureLength = 412;
constexpr std::size_t kOffsetToExtendedInstalledDriveMap = 405;
constexpr std::size_t kOffsetToExtendedBusMap = 407;
constexpr std::size_t kModuleCountBytes = 16;
constexpr std::uint32_t kFixedMapDrives = 128;

RecordNode AppendMember(const RecordNode& structure, const char* name, const Core::AttributeValue& size,
                        const Core::AttributeValue& offset, const std::uint8_t* data, std::uint32_t length) {
  RecordMap map;
  map[Composite::ATTR_NAME_NAME] = Core::AttributeValue::Of<const char*>(name);
  map[Interface::NIMBMod::Device::ATTR_NAME_TYPE] = Core::AttributeValue::Of<const char*>("BYTE []");
  map[Composite::ATTR_NAME_SIZE] = size;
  map["ATTR_NAME_OFFSET"] = offset;
  map[Composite::ATTR_NAME_VALUE] = Core::AttributeValue(FormatBytes(data, length));
  RecordNode member = NewRecordNode(Composite::ATTR_NAME_MEMBER, map);
  structure->AddChild(member);
  return member;
}

void AppendIndex(const RecordNode& member, const Core::AttributeValue& index, const char* meaning,
                 const Core::AttributeValue& value) {
  RecordMap map;
  map[Composite::ATTR_NAME_VALUE] = index;
  map["ATTR_NAME_META_VALUE"] = MetaValue(meaning, value);
  member->AddChild(NewRecordNode(Composite::ATTR_NAME_INDEX, map));
}

const char* FanStatus(std::uint8_t code) {
  const char* texts[] = {SE::ATTR_VALUE_FAN_MODULE_STATUS_OK, SE::ATTR_VALUE_FAN_MODULE_STATUS_DEGRADED,
                         SE::ATTR_VALUE_FAN_MODULE_STATUS_FAILED, SE::ATTR_VALUE_FAN_MODULE_STATUS_MISSING};
  return texts[code & 0x03];
}

const char* PowerSupplyStatus(std::uint8_t code) {
  const char* texts[] = {SE::ATTR_VALUE_POWER_SUPPLY_MODULE_STATUS_OK,
                         SE::ATTR_VALUE_POWER_SUPPLY_MODULE_STATUS_DEGRADED,
                         SE::ATTR_VALUE_POWER_SUPPLY_MODULE_STATUS_FAILED,
                         SE::ATTR_VALUE_POWER_SUPPLY_MODULE_STATUS_MISSING};
  return texts[code & 0x03];
}

void DumpModules(const std::uint8_t* bytes, std::size_t size, const RecordNode& structure) {
  const StructureBytes fields(bytes, size);
  const std::uint32_t at = fields.U16(kOffsetToElementTypeModules);
  const std::uint32_t total = fields.U32(kTotalStructureLength);
  if (at == 0 || at >= total) return;
  // The counts, then both status lists, must lie inside the answer: the
  // counts come from the controller, so the block is judged whole.
  if (std::size_t{at} + kModuleCountBytes > size) return;
  const std::uint8_t fans = bytes[at];
  const std::uint8_t supplies = bytes[at + 1];
  if (std::size_t{at} + kModuleCountBytes + fans + supplies > size) return;

  RecordNode counts = AppendMember(structure, "pbModuleCount", UInt8Value(kModuleCountBytes), UInt16Value(at),
                                   bytes + at, kModuleCountBytes);
  // The record just appended is the structure's only "pbModuleCount" child,
  // the one FindChildByName would return: the counts go under it directly.
  AppendIndex(counts, UInt8Value(0), SE::ATTR_NAME_FAN_MODULE_COUNT, UInt8Value(fans));
  AppendIndex(counts, UInt8Value(1), SE::ATTR_NAME_POWER_SUPPLY_MODULE_COUNT, UInt8Value(supplies));

  const std::uint32_t fanAt = at + kModuleCountBytes;
  RecordNode fanRecord =
      AppendMember(structure, "pbFanModuleStatus", UInt8Value(fans), UInt32Value(fanAt), bytes + fanAt, fans);
  for (std::uint16_t i = 0; i < fans; ++i)
    AppendIndex(fanRecord, UInt16Value(i), SE::ATTR_NAME_FAN_MODULE_STATUS,
                Core::AttributeValue(std::string(FanStatus(bytes[fanAt + i]))));

  const std::uint32_t supplyAt = fanAt + fans;
  RecordNode supplyRecord = AppendMember(structure, "pbPowerSupplyModuleStatus", UInt8Value(supplies),
                                         UInt32Value(supplyAt), bytes + supplyAt, supplies);
  for (std::uint16_t i = 0; i < supplies; ++i)
    AppendIndex(supplyRecord, UInt16Value(i), SE::ATTR_NAME_POWER_SUPPLY_MODULE_STATUS,
                Core::AttributeValue(std::string(PowerSupplyStatus(bytes[supplyAt + i]))));
}

template <typename View>
void DumpExtendedMap(const std::uint8_t* bytes, std::size_t size, const RecordNode& structure, const char* name,
                     std::size_t offsetMember, std::uint32_t maxPhysicalDrives) {
  DriveMap map;
  if (!View::Read(bytes, size, maxPhysicalDrives, map)) return;  // not inside the answer
  const auto length = static_cast<std::uint32_t>(map.GetByteCount());
  RecordNode member = AppendMember(structure, name, UInt32Value(8 * length),
                                   UInt16Value(StructureBytes(bytes, size).U16(offsetMember)),
                                   map.GetBytes(), length);
  AppendDriveBitRecords(member, map.GetBytes(), length);
}

}  // namespace

void DumpBusParametersExtensions(const std::uint8_t* bytes, std::size_t size, RecordNode structure,
                                 std::uint32_t maxPhysicalDrives) {
  if (bytes == nullptr || size < kOffsetToElementTypeModules + 2) return;
  DumpModules(bytes, size, structure);
  if (maxPhysicalDrives == 0) maxPhysicalDrives = kFixedMapDrives;
  if (maxPhysicalDrives <= kFixedMapDrives) return;
  DumpExtendedMap<InstalledDriveMapView>(bytes, size, structure, "bExtendedInstalledDriveMap",
                                         kOffsetToExtendedInstalledDriveMap, maxPhysicalDrives);
  DumpExtendedMap<BusMapView>(bytes, size, structure, "bExtendedBusMap", kOffsetToExtendedBusMap,
                              maxPhysicalDrives);
}

}  // namespace Operations
