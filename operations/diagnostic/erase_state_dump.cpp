#include "operations/diagnostic/erase_state_dump.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "command/controller_traits.h"
#include "common/string_utils.h"
#include "core/attributes/diagnosticmod_attribute_composite.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "operations/diagnostic/controller_dump_frame.h"
#include "operations/diagnostic/diagnostic_keys.h"
#include "operations/diagnostic/drive_map_views.h"
#include "operations/diagnostic/value_printers.h"
#include "operations/framework/structure_bytes.h"

namespace Operations {

namespace {

namespace Composite = Interface::DiagnosticMod::AttributeComposite;

constexpr char kStructure[] = "ERASE_STATE";
constexpr std::size_t kOffsetToPhysicalWords = 0;
constexpr std::size_t kOffsetToLogicalWords = 4;
constexpr std::size_t kMaximumPhysicalDevices = 8;
constexpr std::size_t kMaximumLogicalDevices = 10;

// The words of an array as its view holds them: none when the controller
// has no more drives than the fixed forms count, or when the structure
// places the array where the bytes received do not hold it.
std::vector<std::uint16_t> LoadWords(const DriveArrayLayout& layout, std::uint16_t maxDrives,
                                     const std::uint8_t* bytes, std::size_t size) {
  DriveArrayView view;
  std::vector<std::uint16_t> words;
  if (!ReadDriveArrayView(layout, bytes, size, maxDrives, view)) return words;
  for (std::uint32_t i = 0; i < view.EntryCount(); ++i)
    words.push_back(static_cast<std::uint16_t>(view.bytes[2u * i] | (view.bytes[2u * i + 1] << 8)));
  return words;
}

// The array's member record, and a drive record per non-zero word below
// the stated drive count that the array holds.
void AppendArray(const RecordNode& structure, const char* name, std::uint32_t offset,
                 const std::vector<std::uint16_t>& words, std::uint16_t statedCount, bool physical) {
  std::vector<std::uint8_t> bytes;
  for (std::uint16_t word : words) {
    bytes.push_back(static_cast<std::uint8_t>(word));
    bytes.push_back(static_cast<std::uint8_t>(word >> 8));
  }
  RecordNode member = NewRecordNode(Composite::ATTR_NAME_MEMBER);
  RecordMap& values = *MutableRecordMapOf(*member);
  values[Composite::ATTR_NAME_NAME] = Core::AttributeValue::Of<const char*>(name);
  values[Interface::NIMBMod::Device::ATTR_NAME_TYPE] = Core::AttributeValue::Of<const char*>("WORD []");
  values["ATTR_NAME_OFFSET"] = UInt32Value(offset);
  values[Composite::ATTR_NAME_SIZE] = UInt32Value(static_cast<std::uint32_t>(words.size()));
  values[Composite::ATTR_NAME_VALUE] =
      Core::AttributeValue(FormatWords(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
  structure->AddChild(member);

  const std::size_t count = std::min<std::size_t>(statedCount, words.size());
  for (std::size_t i = 0; i < count; ++i) {
    if (words[i] == 0) continue;
    const auto index = static_cast<std::uint16_t>(i);
    RecordMap map;
    map[Composite::ATTR_NAME_VALUE] = UInt16Value(index);
    map["ATTR_NAME_META_VALUE"] =
        MetaValue(std::string(Interface::StorageMod::PhysicalDrive::ATTR_NAME_ERASE_STATUS),
                  Core::AttributeValue(std::string("0x").append(Common::WordToHexString(words[i]))));
    map[Composite::ATTR_NAME_ASSOCIATION] = MapValue(physical ? MakeDeviceNumberKey(index) : MakeLogicalDriveKey(index));
    member->AddChild(NewRecordNode(Composite::ATTR_NAME_INDEX, map));
  }
}

}  // namespace

void DumpEraseState(BMICDevice& device, RecordNode parent) {
  SenseControllerCommand<SenseDriveEraseProgressTrait> command;
  const RecordNode structure = SenseStructureRecord(command, device, kStructure, parent);
  if (!structure) return;
  const std::uint8_t* bytes = command.GetBytes();
  const std::size_t size = command.GetBufferSize();
  const StructureBytes fields(bytes, size);
  AppendArray(structure, "wPhysicalDriveEraseState", fields.U32(kOffsetToPhysicalWords),
              LoadWords(kEraseStatePhysicalWords, device.GetMaxPhysicalDrives(), bytes, size),
              fields.U16(kMaximumPhysicalDevices), true);
  AppendArray(structure, "wLogicalDriveEraseState", fields.U32(kOffsetToLogicalWords),
              LoadWords(kEraseStateLogicalWords, device.GetMaxLogicalDrives(), bytes, size),
              fields.U16(kMaximumLogicalDevices), false);
}

}  // namespace Operations
