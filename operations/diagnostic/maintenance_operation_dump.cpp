/*
 * Asks a controller for its maintenance state and records which physical drives have activity
 * flags raised. The sense helper sends the command and yields the structure record; the 256 fixed
 * flag bytes are then turned into drive records with bit records below them. When the drive count
 * exceeds the fixed forms, the extended flag bytes get a hand-built member record and go through
 * the same routine.
 */
#include "operations/diagnostic/maintenance_operation_dump.h"

#include <cstdint>

#include "command/controller_traits.h"
#include "core/attributes/diagnosticmod_array_controller_records.h"
#include "core/attributes/diagnosticmod_attribute_composite.h"
#include "core/attributes/nimbmod_device.h"
#include "operations/diagnostic/controller_dump_frame.h"
#include "operations/diagnostic/diagnostic_keys.h"
#include "operations/diagnostic/drive_map_views.h"
#include "operations/diagnostic/value_printers.h"
#include "operations/framework/structure_bytes.h"

namespace Operations {

namespace {

namespace Composite = Interface::DiagnosticMod::AttributeComposite;
namespace DAC = Interface::DiagnosticMod::ArrayController;

// Names the structure in the record tree.
constexpr char kStructure[] = "MAINTENANCE_OPERATION";
constexpr char kExtendedName[] = "bExtendedMaintenanceFlags";
// One byte per drive from 8 to 263, which is why the offset word of the extended flags sits at
// 264.
constexpr std::size_t kFlags = 8;
constexpr std::uint32_t kBaseFlags = 256;
constexpr std::size_t kOffsetToExtendedFlags = 264;

// Indexed by bit number, so the order matters and the bit loop below must not run past these three
// entries.
const char* const kFlagMeanings[] = {DAC::ATTR_VALUE_MAINTENANCE_FLAGS_BLINKING,
                                     DAC::ATTR_VALUE_MAINTENANCE_FLAGS_POWER_SUPPLY_LOAD_TEST_A_RUNNING,
                                     DAC::ATTR_VALUE_MAINTENANCE_FLAGS_POWER_SUPPLY_LOAD_TEST_B_RUNNING};

// A drive record per drive whose flag byte is not zero, with a bit record
// per activity among bits 0 to 2.
void AppendFlaggedDrives(const RecordNode& member, const std::uint8_t* flags, std::uint32_t count) {
  // The second bound keeps the cast to 16 bits lossless; without it, drive 65536 would be recorded
  // as drive 0.
  for (std::uint32_t i = 0; i < count && i <= 0xFFFF; ++i) {
    // The whole byte is tested, not just the three named bits. A byte of 0x05 gives a drive record
    // with bits 0 and 2, while 0x08 gives a drive record with no bit record below it.
    if (flags[i] == 0) continue;
    const auto index = static_cast<std::uint16_t>(i);
    RecordMap map;
    map[Composite::ATTR_NAME_VALUE] = UInt16Value(index);
    map[Composite::ATTR_NAME_ASSOCIATION] = MapValue(MakeDeviceNumberKey(index));
    const RecordNode drive = NewRecordNode(Composite::ATTR_NAME_INDEX, map);
    member->AddChild(drive);
    for (std::uint8_t bit = 0; bit < 3; ++bit)
      if ((flags[i] >> bit & 1u) != 0)
        AppendBitRecord(drive, bit, DAC::ATTR_NAME_MAINTENANCE_FLAGS, kFlagMeanings[bit], nullptr);
  }
}

}  // namespace

void DumpMaintenanceOperation(BMICDevice& device, RecordNode parent) {
  SenseControllerCommand<SenseMaintenanceTrait> command;
  const RecordNode structure = SenseStructureRecord(command, device, kStructure, parent);
  // No structure record means there is nothing to annotate, and the bytes of the command are not
  // touched.
  if (!structure) return;
  const std::uint8_t* bytes = command.GetBytes();
  // Covers all 256 fixed bytes whatever the controller's drive count.
  AppendFlaggedDrives(FindChildByName(structure, "pbMaintenanceFlags"), bytes + kFlags, kBaseFlags);

  const std::uint16_t count = device.GetMaxPhysicalDrives();
  // Small controllers stop here, before the offset word of the extended flags is used.
  if (!kMaintenancePhysicalDrives.ExceedsFixedForms(count)) return;
  DriveArrayView view;
  // Flags the controller placed outside what it sent (an offset of 0xFFFF
  // when it had no room) are left out.
  if (!ReadDriveArrayView(kMaintenancePhysicalDrives, bytes, command.GetBufferSize(), count, view)) return;
  // Built by hand with the attributes a member carries: name, type, offset, size and value. They
  // are filled in before the record is attached to the structure.
  RecordNode member = NewRecordNode(Composite::ATTR_NAME_MEMBER);
  RecordMap& values = *MutableRecordMapOf(*member);
  values[Composite::ATTR_NAME_NAME] = Core::AttributeValue::Of<const char*>(kExtendedName);
  values[Interface::NIMBMod::Device::ATTR_NAME_TYPE] = Core::AttributeValue::Of<const char*>("BYTE []");
  values["ATTR_NAME_OFFSET"] =
      UInt16Value(StructureBytes(bytes, command.GetBufferSize()).U16(kOffsetToExtendedFlags));
  // There is one flag byte per entry, so the entry count serves as the size in bytes here and as
  // the loop bound below.
  values[Composite::ATTR_NAME_SIZE] = UInt32Value(view.EntryCount());
  values[Composite::ATTR_NAME_VALUE] =
      Core::AttributeValue(FormatBytes(view.bytes.data(), static_cast<std::uint32_t>(view.bytes.size())));
  structure->AddChild(member);
  // Indices start again at 0, so a flagged low-numbered drive can appear under both the fixed and
  // the extended member.
  AppendFlaggedDrives(member, view.bytes.data(), view.EntryCount());
}

}  // namespace Operations
