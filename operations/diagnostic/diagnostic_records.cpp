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

namespace AC = Interface::StorageMod::ArrayController;

namespace Operations {

namespace {

namespace Composite = Interface::DiagnosticMod::AttributeComposite;
using Interface::NIMBMod::Device::ATTR_NAME_TYPE;

constexpr std::uint16_t kIndexDrivesPerPort = 7;

// `Core::AttributeValue::SetCString`: the value holds the pointer, not a copy
// of the text (only texts that live for the whole run are given to it).
Core::AttributeValue Text(const char* text) { return Core::AttributeValue::Of<const char*>(text); }

// With `parent->AddChild` (`Operations::AddChildComposite`).
RecordNode Append(const RecordNode& parent, const char* name, const RecordMap& map) {
  RecordNode node = NewRecordNode(name, map);
  parent->AddChild(node);
  return node;
}

void AppendError(const RecordNode& parent, const char* type, const char* name, const std::string& value) {
  RecordMap map;
  map[ATTR_NAME_TYPE] = Text(type);
  map[Composite::ATTR_NAME_NAME] = Text(name);
  map[Composite::ATTR_NAME_VALUE] = Core::AttributeValue(value);
  Append(parent, "ATTR_NAME_ERROR", map);
}

}  // namespace

// Reads each child's map where it lies rather than a copy of it: a dump
// looks members up by name many times over, and a copy of every map it
// passes costs more than the walk that wrote them. The child found, or the
// detached record, is the same as a copy's reading gives.
RecordNode FindChildByName(RecordNode parent, const char* name) {
  const char* wanted = name == nullptr ? "" : name;
  for (auto it = parent->Begin(); it != parent->End(); ++it) {
    // Members kept as bytes: the one asked for becomes a record in its
    // place. Every member has a name, so none is the child without one.
    if (MemberRunOf(**it) != nullptr) {
      if (*wanted == '\0') continue;
      RecordNode member = TakeRunMember(**it, wanted);
      if (member) return member;
      continue;
    }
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
  if (status != nullptr) map[AC::ATTR_NAME_STATUS] = Text(status);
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
