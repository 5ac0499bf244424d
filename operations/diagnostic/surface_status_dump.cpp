/*
 * Senses the surface status of a controller and links array entries to drives. The drive lists
 * gathered first decide which entries get a record: an entry whose number is not in the matching
 * list is skipped. The base arrays add index records to members the walk already made, while the
 * extended arrays are read from the raw answer and get new member records after them. Both tables
 * drive their loops, so an array is added or changed there.
 */
#include "operations/diagnostic/surface_status_dump.h"

#include <cstdint>
#include <string>

#include "command/controller_traits.h"
#include "core/attributes/diagnosticmod_attribute_composite.h"
#include "core/attributes/nimbmod_device.h"
#include "operations/diagnostic/controller_drive_lists.h"
#include "operations/diagnostic/controller_dump_frame.h"
#include "operations/diagnostic/diagnostic_keys.h"
#include "operations/diagnostic/drive_map_views.h"
#include "operations/diagnostic/value_printers.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/structure_bytes.h"

namespace Operations {

namespace {

namespace Composite = Interface::DiagnosticMod::AttributeComposite;

constexpr char kStructure[] = "SURFACE_STATUS";
constexpr std::size_t kCurrentVolume = 1390;

// How an entry's index names a drive: a legacy index is translated to a device number before the
// lookup, while the logical and physical forms are used as the drive number directly.
enum class Numbering { kLegacyIndex, kLogical, kPhysical };

// The base arrays whose entries belong to drives.
const struct {
  const char* member;
  // Counted in entries, not bytes; it is the bound of the loop over the array.
  std::uint16_t entries;
  Numbering numbering;
} kBaseArrays[] = {
    {"pdwCurrentBlock", 32, Numbering::kLegacyIndex},      {"pdwInconsistentBlock", 8, Numbering::kLogical},
    {"pdwSurfaceAnalysisPassTime", 32, Numbering::kLogical}, {"pdwSurfaceAnalysisPassCount", 32, Numbering::kLogical},
    {"pwControllerResets", 32, Numbering::kLogical},        {"pdwBlocksReassigned", 32, Numbering::kLogical},
    {"pdwBigCurrentBlock", 128, Numbering::kPhysical},      {"pdwBigInconsistentBlock", 32, Numbering::kLogical},
};

// The second argument is the length in bytes, not the number of entries.
typedef std::string (*Formatter)(const void*, const std::uint32_t&);

// The extended arrays, in the order their member records follow the
// walked members.
const struct {
  const char* name;
  const DriveArrayLayout* layout;
  const char* type;
  Formatter format;
  // When false, the array gets its member record but no index records below it.
  bool driveRecords;
} kExtendedArrays[] = {
    {"wExtendedSurfaceAnalysisStatus", &kSurfaceStatusByteWord, "WORD []", &FormatWords, false},
    {"dwExtendedSurfaceAnalysisPassTime", &kSurfaceStatusDWord270, "DWORD []", &FormatDWords, true},
    {"dwExtendedSurfaceAnalysisPassCount", &kSurfaceStatusDWord398, "DWORD []", &FormatDWords, true},
    {"wExtendedControllerResets", &kSurfaceStatusWord526, "WORD []", &FormatWords, true},
    {"dwExtendedBlocksReassigned", &kSurfaceStatusDWord590, "DWORD []", &FormatDWords, true},
    {"qwExtendedInconsistentBlock", &kSurfaceStatusDWordQWord, "QWORD []", &FormatQWords, true},
    {"qwExtendedCurrentBlock", &kSurfaceStatusPhysicalDWordQWord, "QWORD []", &FormatQWords, true},
};

// The value is the entry's place in the array and the association is the drive's key: entry 3 of
// "pdwBlocksReassigned" gets value 3 and the key of logical drive 3.
void AppendDriveRecord(const RecordNode& member, std::uint16_t index, const DiagnosticKey& key) {
  RecordMap map;
  map[Composite::ATTR_NAME_VALUE] = UInt16Value(index);
  map[Composite::ATTR_NAME_ASSOCIATION] = MapValue(key);
  member->AddChild(NewRecordNode(Composite::ATTR_NAME_INDEX, map));
}

}  // namespace

void DumpSurfaceStatus(BMICDevice& device, RecordNode parent) {
  auto* self = dynamic_cast<Core::Device*>(&device);
  Common::shared_ptr<Core::Device> controller;
  // When the device is not a Core::Device, controller stays empty and is passed on as such to the
  // index translation and the filter below.
  if (self != nullptr) controller = FindParentController(self->GetSelf());
  const Common::CompoundList logical = LogicalDriveNumbers(device);
  const Common::CompoundList physical = PhysicalDriveNumbers(device);
  SenseControllerCommand<SenseSurfaceStatusTrait> command;
  const RecordNode structure = SenseStructureRecord(command, device, kStructure, parent);
  if (!structure) return;
  const std::uint8_t* bytes = command.GetBytes();
  const StructureBytes fields(bytes, command.GetBufferSize());

  for (const auto& array : kBaseArrays) {
    for (std::uint16_t i = 0; i < array.entries; ++i) {
      if (array.numbering == Numbering::kLegacyIndex) {
        // The list holds device numbers, so the index is translated for the test, but the record
        // and its key are made from the untranslated index.
        if (!physical.contains(std::to_string(DriveIndexToDeviceNumber(i, controller)))) continue;
        AppendDriveRecord(FindChildByName(structure, array.member), i, MakeDriveIndexKey(i, controller));
        continue;
      }
      const Common::CompoundList& numbers = array.numbering == Numbering::kLogical ? logical : physical;
      if (!numbers.contains(std::to_string(i))) continue;
      // The member is looked up only after the drive test. Inside a MemberBytesScope a lookup
      // turns the member into a record, so an array without matching drives can stay in its run.
      AppendDriveRecord(FindChildByName(structure, array.member), i,
                        array.numbering == Numbering::kLogical ? MakeLogicalDriveKey(i) : MakeDeviceNumberKey(i));
    }
  }

  FilterExtendedDrivemapController filter;
  if (filter.Apply(controller).IsAvailable())
    AnnotateRecord(FindChildByName(structure, "wCurrentVolume"), Composite::ATTR_NAME_ASSOCIATION,
                   MapValue(MakeLogicalDriveKey(fields.U16(kCurrentVolume))));

  for (const auto& array : kExtendedArrays) {
    // The largest number of drives the controller supports, not the number present, decides
    // whether an extended array is used. With limits of 64 logical and 128 physical drives, the
    // logical arrays pass the next test and the physical one does not.
    const std::uint16_t count = array.layout->physical ? device.GetMaxPhysicalDrives() : device.GetMaxLogicalDrives();
    if (!array.layout->ExceedsFixedForms(count)) continue;
    DriveArrayView view;
    // An array the controller placed outside what it sent (its offset
    // 0xFFFFFFFF when it had no room) is left out.
    if (!ReadDriveArrayView(*array.layout, bytes, command.GetBufferSize(), count, view)) continue;
    RecordNode member = NewRecordNode(Composite::ATTR_NAME_MEMBER);
    RecordMap& values = *MutableRecordMapOf(*member);
    values[Composite::ATTR_NAME_NAME] = Core::AttributeValue::Of<const char*>(array.name);
    values[Interface::NIMBMod::Device::ATTR_NAME_TYPE] = Core::AttributeValue::Of<const char*>(array.type);
    // The offset comes from the answer itself, where the controller states the array's place, and
    // not from a constant.
    values["ATTR_NAME_OFFSET"] = UInt32Value(fields.U32(array.layout->positionOffset));
    // The size is given in entries, while the formatter below receives the length in bytes.
    values[Composite::ATTR_NAME_SIZE] = UInt32Value(view.EntryCount());
    values[Composite::ATTR_NAME_VALUE] =
        Core::AttributeValue(array.format(view.bytes.data(), static_cast<std::uint32_t>(view.bytes.size())));
    structure->AddChild(member);
    if (!array.driveRecords) continue;
    const Common::CompoundList& numbers = array.layout->physical ? physical : logical;
    // The counter is wider than the index it is cast to, so the loop can end after 65535 instead
    // of wrapping to 0, and the cast loses nothing.
    for (std::uint32_t i = 0; i < view.EntryCount() && i <= 0xFFFF; ++i) {
      if (!numbers.contains(std::to_string(i))) continue;
      const auto index = static_cast<std::uint16_t>(i);
      AppendDriveRecord(member, index, array.layout->physical ? MakeDeviceNumberKey(index) : MakeLogicalDriveKey(index));
    }
  }
}

}  // namespace Operations
