#include "operations/diagnostic/drive_bit_records.h"

#include "core/attributes/diagnosticmod_attribute_composite.h"
#include "operations/diagnostic/diagnostic_keys.h"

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

}  // namespace Operations
