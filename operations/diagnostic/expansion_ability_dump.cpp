#include "operations/diagnostic/expansion_ability_dump.h"

#include <cstdint>
#include <string>

#include "command/controller_traits.h"
#include "core/attributes/diagnosticmod_array_controller_records.h"
#include "core/attributes/diagnosticmod_attribute_composite.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_transformation.h"
#include "operations/diagnostic/controller_dump_frame.h"
#include "operations/diagnostic/diagnostic_keys.h"
#include "operations/diagnostic/drive_map_views.h"
#include "operations/diagnostic/value_printers.h"
#include "operations/framework/structure_bytes.h"
#include "schema/logical_drive_texts.h"

namespace LD = Interface::StorageMod::LogicalDrive;

namespace Operations {

namespace {

namespace Composite = Interface::DiagnosticMod::AttributeComposite;
namespace DAC = Interface::DiagnosticMod::ArrayController;

constexpr char kStructure[] = "SENSE_EXPANSION_ABILITY";
constexpr char kExtendedName[] = "bExtendedTransformationCapabilityStatus";
constexpr std::size_t kSupportFlags = 0;
constexpr std::size_t kStatus = 8;
constexpr std::size_t kOffsetToExtendedStatus = 40;
constexpr std::size_t kMaximumLogicalDevices = 42;
constexpr std::size_t kTotalLength = 44;
constexpr std::uint16_t kBaseDrives = 32;

const struct {
  const char* set;
  const char* clear;
  bool clearIsInformational;
} kSupportFlagMeanings[] = {
    {DAC::ATTR_VALUE_SUPPORT_FLAG_VOLUME_EXPANSION_SUPPORTED, DAC::ATTR_VALUE_SUPPORT_FLAG_VOLUME_EXPANSION_NOT_SUPPORTED,
     true},
    {DAC::ATTR_VALUE_SUPPORT_FLAG_STRIPE_SIZE_MIGRATION_SUPPORTED,
     DAC::ATTR_VALUE_SUPPORT_FLAG_STRIPE_SIZE_MIGRATION_NOT_SUPPORTED, true},
    {DAC::ATTR_VALUE_SUPPORT_FLAG_RAID_LEVEL_MIGRATION_SUPPORTED,
     DAC::ATTR_VALUE_SUPPORT_FLAG_RAID_LEVEL_MIGRATION_NOT_SUPPORTED, true},
    {DAC::ATTR_VALUE_SUPPORT_FLAG_LOGICAL_DRIVE_EXTENSION_SUPPORTED,
     DAC::ATTR_VALUE_SUPPORT_FLAG_LOGICAL_DRIVE_EXTENSION_NOT_SUPPORTED, true},
    {DAC::ATTR_VALUE_SUPPORT_FLAG_EXPANSION_MEMORY_SIZE_FIELD_APPLICABLE,
     DAC::ATTR_VALUE_SUPPORT_FLAG_EXPANSION_MEMORY_SIZE_FIELD_NOT_APPLICABLE, false},
};

// A drive record per configured drive among the count status bytes; a
// status above 1 (failed, no reserved sectors, or a code of its own) is
// informational.
void AppendStatusRecords(const RecordNode& member, const std::uint8_t* status, std::uint32_t count,
                         const Common::CompoundList& logicalDrives) {
  for (std::uint32_t n = 0; n < count && n <= 0xFFFF; ++n) {
    if (!logicalDrives.contains(std::to_string(n))) continue;
    const auto number = static_cast<std::uint16_t>(n);
    RecordMap map;
    map[Composite::ATTR_NAME_VALUE] = UInt16Value(number);
    map[Composite::ATTR_NAME_ASSOCIATION] = MapValue(MakeLogicalDriveKey(number));
    map["ATTR_NAME_META_VALUE"] =
        MetaValue(std::string(Interface::StorageMod::LogicalDrive::ATTR_NAME_TRANSFORMATION_CAPABILITY_STATUS),
                  Core::AttributeValue(Schema::LogicalDriveTexts::GetTransformationCapabilityStatusText(status[n])));
    if (status[n] > 1)
      map[LD::ATTR_NAME_STATUS] = Core::AttributeValue::Of<const char*>(Composite::ATTR_VALUE_STATUS_INFORMATIONAL);
    member->AddChild(NewRecordNode(Composite::ATTR_NAME_INDEX, map));
  }
}

}  // namespace

void DumpSenseExpansionAbility(BMICDevice& device, RecordNode parent, const Common::CompoundList& logicalDrives) {
  SenseControllerCommand<SenseExpansionAbilityTrait> command;
  const RecordNode structure = SenseStructureRecord(command, device, kStructure, parent);
  if (!structure) return;
  const std::uint8_t* bytes = command.GetBytes();
  const StructureBytes fields(bytes, command.GetBufferSize());

  const RecordNode flags = FindChildByName(structure, "dwSupportFlags");
  for (std::uint8_t bit = 0; bit < 5; ++bit) {
    const bool set = (bytes[kSupportFlags] >> bit & 1u) != 0;
    const auto& meaning = kSupportFlagMeanings[bit];
    AppendBitRecord(flags, bit, DAC::ATTR_NAME_SUPPORT_FLAG, set ? meaning.set : meaning.clear,
                    !set && meaning.clearIsInformational ? Composite::ATTR_VALUE_STATUS_INFORMATIONAL : nullptr);
  }

  AppendStatusRecords(FindChildByName(structure, "pbTransformationCapabilityStatus"), bytes + kStatus, kBaseDrives,
                      logicalDrives);

  // The extended array: where the structure places it inside its own
  // length, and only as far as the controller sent it.
  const std::uint16_t count = device.GetMaxLogicalDrives();
  const std::uint16_t offset = fields.U16(kOffsetToExtendedStatus);
  if (count <= kBaseDrives || offset == 0) return;
  if (std::uint64_t{offset} + fields.U16(kMaximumLogicalDevices) > fields.U32(kTotalLength)) return;
  DriveArrayView view;
  if (!ReadDriveArrayView(kExpansionAbilityLogicalDrives, bytes, command.GetBufferSize(), count, view)) return;
  RecordNode member = NewRecordNode(Composite::ATTR_NAME_MEMBER);
  RecordMap& values = *MutableRecordMapOf(*member);
  values[Composite::ATTR_NAME_NAME] = Core::AttributeValue::Of<const char*>(kExtendedName);
  values[Interface::NIMBMod::Device::ATTR_NAME_TYPE] = Core::AttributeValue::Of<const char*>("BYTE []");
  values["ATTR_NAME_OFFSET"] = UInt16Value(offset);
  values[Composite::ATTR_NAME_SIZE] = UInt32Value(view.EntryCount());
  values[Composite::ATTR_NAME_VALUE] =
      Core::AttributeValue(FormatBytes(view.bytes.data(), static_cast<std::uint32_t>(view.bytes.size())));
  structure->AddChild(member);
  AppendStatusRecords(member, view.bytes.data(), view.EntryCount(), logicalDrives);
}

}  // namespace Operations
