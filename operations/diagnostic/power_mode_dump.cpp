#include "operations/diagnostic/power_mode_dump.h"

#include "command/controller_traits.h"
#include "command/information_sense_commands.h"
#include "core/attributes/diagnosticmod_attribute_composite.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "operations/diagnostic/diagnostic_records.h"
#include "operations/framework/structure_bytes.h"

namespace Operations {

namespace {

namespace Composite = Interface::DiagnosticMod::AttributeComposite;
namespace Controller = Interface::StorageMod::ArrayController;

constexpr char kStructure[] = "GET_POWER_MODE";
// Bits 0 to 2 of either word; the others carry no mode.
const char* const kPowerModes[] = {Controller::ATTR_VALUE_POWER_MODE_LOW,
                                   Controller::ATTR_VALUE_POWER_MODE_LOW_AUTOMATED,
                                   Controller::ATTR_VALUE_POWER_MODE_PERFORMANT};

void AppendModes(const RecordNode& member, std::uint32_t modes, const char* label) {
  for (std::uint8_t bit = 0; bit < 3; ++bit)
    if (((modes >> bit) & 1u) != 0) AppendBitRecord(member, bit, label, kPowerModes[bit]);
}

}  // namespace

void DumpGetPowerMode(BMICDevice& device, RecordNode parent) {
  GetPowerMode command;
  if (!command.Execute(&device)) {
    DumpCommandStatus(command, kStructure, parent);
    return;
  }
  RecordMap map;
  map[Composite::ATTR_NAME_NAME] = Core::AttributeValue::Of<const char*>(kStructure);
  const RecordNode structure = NewRecordNode(Composite::ATTR_NAME_STRUCTURE, map);
  parent->AddChild(structure);
  DumpStructureMembers(kStructure, command.GetBytes(), structure);
  const StructureBytes fields(command.GetBuffer());
  // The operational word is the mode still to come, the configured one the
  // mode in force: the report's labels pair them so.
  AppendModes(FindChildByName(structure, "dwPowerModeOperational"), fields.U32(0), "Pending Power Mode");
  AppendModes(FindChildByName(structure, "dwPowerModeConfigured"), fields.U32(4), "Current Power Mode");
}

}  // namespace Operations
