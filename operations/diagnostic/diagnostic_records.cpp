#include "operations/diagnostic/diagnostic_records.h"

#include <cstring>
#include <string>
#include <utility>

#include "common/string_utils.h"
#include "core/attributes/diagnosticmod_attribute_composite.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/device_finder.h"
#include "operations/diagnostic/structure_metadata.h"
#include "operations/diagnostic/value_printers.h"
#include "operations/framework/device_lookup.h"

namespace Operations {

namespace {

namespace Composite = Interface::DiagnosticMod::AttributeComposite;
using Interface::NIMBMod::Device::ATTR_NAME_TYPE;

constexpr std::uint16_t kIndexDrivesPerPort = 7;

Core::AttributeValue Text(const char* text) { return Core::AttributeValue::Of<const char*>(text); }

// Adds key, absent from map and after each of its keys, with value.
void AppendInKeyOrder(RecordMap& map, const char* key, Core::AttributeValue&& value) {
  map.insert_absent(map.end(), RecordMap::value_type(key, std::move(value)));
}

RecordNode Append(const RecordNode& parent, const char* name, const RecordMap& map) {
  RecordNode node = NewRecordNode(name, map);
  parent->AddChild(node);
  return node;
}

void WalkNested(const char* name, const std::string& type, std::uint32_t size, std::uint32_t offset,
                const std::uint8_t* buffer, const RecordNode& parent) {
  // Filled where it lies, in key order, as a member record is.
  static const std::string kNestedRecordName = "ATTR_NAME_MEMBER_STRUCTURE";
  RecordNode nested = NewRecordNode(kNestedRecordName);
  RecordMap& map = *MutableRecordMapOf(*nested);
  AppendInKeyOrder(map, Composite::ATTR_NAME_NAME, Text(name));
  AppendInKeyOrder(map, "ATTR_NAME_OFFSET", UInt32Value(offset));
  AppendInKeyOrder(map, Composite::ATTR_NAME_SIZE, UInt32Value(size));
  AppendInKeyOrder(map, ATTR_NAME_TYPE, Core::AttributeValue(type));
  parent->AddChild(nested);
  std::string element = type;
  const std::size_t brackets = element.find(" []");
  if (brackets != std::string::npos) element.resize(element.size() - 3);
  const std::uint32_t elementSize = GetStructureSize(FindStructure(element.c_str(), nullptr));
  if (elementSize == 0) return;
  const std::uint32_t count = size / elementSize;
  for (std::uint32_t i = 0; i < count; ++i) {
    static const std::string kInstanceRecordName = "ATTR_NAME_MEMBER_STRUCTURE_INSTANCE";
    RecordNode record = NewRecordNode(kInstanceRecordName);
    AppendInKeyOrder(*MutableRecordMapOf(*record), "ATTR_NAME_OFFSET", UInt32Value(i * elementSize));
    nested->AddChild(record);
    DumpStructureMembers(element.c_str(), buffer + offset + std::size_t{i} * elementSize, record);
  }
}

void AppendError(const RecordNode& parent, const char* type, const char* name, const std::string& value) {
  RecordMap map;
  map[ATTR_NAME_TYPE] = Text(type);
  map[Composite::ATTR_NAME_NAME] = Text(name);
  map[Composite::ATTR_NAME_VALUE] = Core::AttributeValue(value);
  Append(parent, "ATTR_NAME_ERROR", map);
}

}  // namespace

// Reads each child's map where it lies: a dump looks members up by name
// many times over, and a copy of every map it passes costs more than the
// walk that wrote them.
RecordNode FindChildByName(RecordNode parent, const char* name) {
  const char* wanted = name == nullptr ? "" : name;
  for (auto it = parent->Begin(); it != parent->End(); ++it) {
    const RecordMap* map = RecordMapOf(**it);
    bool equal = *wanted == '\0';  // a child without a name has the empty one
    if (map != nullptr) {
      const auto found = map->find(Composite::ATTR_NAME_NAME);
      if (found != map->end()) equal = found->second.TextIs(wanted);
    }
    if (equal) return *it;
  }
  return RecordNode(new Core::AttributeComposite());
}

Core::AttributeValue MetaValue(const char* name, const char* text) { return MetaValue(std::string(name), Text(text)); }

// The same as setting key in a copy of the map and storing the copy, for
// a record whose value holds a map; one without gets a map of that entry.
void AnnotateRecord(const RecordNode& record, const char* key, const Core::AttributeValue& value) {
  RecordMap* map = MutableRecordMapOf(*record);
  if (map == nullptr) {
    record->second = MapValue(RecordMap());
    map = MutableRecordMapOf(*record);
  }
  (*map)[key] = value;
}

void AppendBitRecord(const RecordNode& member, std::uint8_t bit, const char* label, const char* value,
                     const char* status) {
  RecordMap map;
  map[Composite::ATTR_NAME_VALUE] = Core::AttributeValue::Of<unsigned char>(bit);
  map["ATTR_NAME_META_VALUE"] = MetaValue(label, value);
  if (status != nullptr) map["ATTR_NAME_STATUS"] = Text(status);
  Append(member, "ATTR_NAME_BIT_POSITION", map);
}

std::uint16_t DriveIndexToDeviceNumber(const std::uint16_t& index, Common::shared_ptr<Core::Device> device) {
  const Common::shared_ptr<Core::Device> parent = device ? FindParentController(device) : device;
  if (!parent) return index;
  Core::DeviceFinder finder(parent);
  finder.AddCriterion(
      Core::Attribute(ATTR_NAME_TYPE, Interface::StorageMod::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER));
  const Common::shared_ptr<Core::Device> controller = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  const char* perPort = Interface::StorageMod::ArrayController::ATTR_NAME_DRIVES_PER_PORT;
  if (!controller || !controller->HasAttribute(perPort)) return index;
  const auto drivesPerPort = Common::StringToNumber<std::uint16_t>(controller->GetValueFor(perPort));
  return static_cast<std::uint16_t>(index % kIndexDrivesPerPort + (index / kIndexDrivesPerPort) * drivesPerPort);
}

DiagnosticKey MakeDriveIndexKey(const std::uint16_t& index, Common::shared_ptr<Core::Device> device) {
  return MakeDeviceNumberKey(DriveIndexToDeviceNumber(index, device));
}

RecordNode AppendEmptyStructureRecord(const RecordNode& parent, const char* name, const char* variation) {
  RecordMap map;
  map[Composite::ATTR_NAME_NAME] = Text(name);
  if (variation != nullptr) map[Composite::ATTR_NAME_VARIATION] = Text(variation);
  return Append(parent, Composite::ATTR_NAME_STRUCTURE, map);
}

void AppendTextMember(const RecordNode& structure, const char* name, const std::string& value) {
  RecordMap member;
  member[ATTR_NAME_TYPE] = Text("char []");
  member[Composite::ATTR_NAME_SIZE] = UInt32Value(static_cast<std::uint32_t>(value.size()));
  member[Composite::ATTR_NAME_NAME] = Text(name);
  member[Composite::ATTR_NAME_VALUE] = Core::AttributeValue(value);
  Append(structure, Composite::ATTR_NAME_MEMBER, member);
}

void DumpTotalBoardPower(Core::Device& controller, RecordNode parent) {
  const RecordNode record = AppendEmptyStructureRecord(parent, "TOTAL_BOARD_POWER");
  const char* power = Interface::StorageMod::ArrayController::ATTR_NAME_POWER_CONSUMPTION;
  if (controller.HasAttribute(power)) AppendTextMember(record, "PowerConsumption", controller.GetValueFor(power));
}

void DumpStructureMembers(const char* structureName, const void* buffer, RecordNode parent,
                          const char* valueWithheld) {
  const StructureHandle handle = FindStructure(structureName, const_cast<void*>(buffer));
  const std::uint32_t size = GetStructureSize(handle);
  if (size == 0) return;  // not registered: the record stays as it is
  AnnotateRecord(parent, Composite::ATTR_NAME_SIZE, UInt32Value(size));
  static const std::string kMemberRecordName = Composite::ATTR_NAME_MEMBER;
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  ForEachStructureMember(handle, [&](const char* name) {
    std::string type;
    std::uint32_t memberSize = 0, offset = 0;
    bool nested = false;
    GetStructureMemberInfo(handle, name, type, memberSize, offset, nested);
    if (nested) {
      WalkNested(name, type, memberSize, offset, bytes, parent);
      return;
    }
    if (type == "RESERVED" || type == "RESERVED []") return;
    // Filled where it lies, in key order: a walk writes some ninety of
    // these per drive, and each entry then goes to the end of the map
    // without a search or a default value to replace.
    RecordNode record = NewRecordNode(kMemberRecordName);
    RecordMap& member = *MutableRecordMapOf(*record);
    // A registered name is one of a bounded set: held in the value itself,
    // or shared when longer, it costs no holder of its own.
    AppendInKeyOrder(member, Composite::ATTR_NAME_NAME, Core::AttributeValue::OfConstant(name));
    AppendInKeyOrder(member, "ATTR_NAME_OFFSET", UInt32Value(offset));
    AppendInKeyOrder(member, Composite::ATTR_NAME_SIZE, UInt32Value(memberSize));
    AppendInKeyOrder(member, ATTR_NAME_TYPE, Core::AttributeValue(std::move(type)));
    if (valueWithheld == nullptr || std::strcmp(name, valueWithheld) != 0)
      AppendInKeyOrder(member, Composite::ATTR_NAME_VALUE, Core::AttributeValue(FormatStructureMember(handle, name)));
    parent->AddChild(record);
  });
}

void DumpCommandStatusOf(const SCSIStatus& status, const char* structureName, RecordNode parent,
                         const char* variation) {
  RecordMap map;
  map[Composite::ATTR_NAME_NAME] = Text(structureName);
  if (variation != nullptr) map[Composite::ATTR_NAME_VARIATION] = Text(variation);
  RecordNode record = Append(parent, Composite::ATTR_NAME_STRUCTURE, map);
  const std::uint32_t lowLevel = status.GetLowLevelStatus();
  if (lowLevel != 0) {
    const auto value = static_cast<std::int32_t>(lowLevel);
    AppendError(record, "INT32", "i32LowLevelStatus", FormatInt(&value));
    return;
  }
  const std::uint16_t command = status.GetCommandStatus();
  const std::uint8_t bytes[] = {status.GetSCSIStatus(), status.GetSenseKey(), status.GetASC(), status.GetASCQ()};
  AppendError(record, "WORD", "wCommandStatus", FormatWord(&command));
  const char* names[] = {"bScsiStatus", "bSenseKey", "bASC", "bASCQ"};
  for (int i = 0; i < 4; ++i) AppendError(record, "BYTE", names[i], FormatByte(&bytes[i]));
}

}  // namespace Operations
