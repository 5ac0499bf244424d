#include "operations/diagnostic/local_nvram_dump.h"

#include <algorithm>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "core/attributes/diagnosticmod_attribute_composite.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "operations/diagnostic/controller_dump_frame.h"
#include "operations/diagnostic/value_printers.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace Composite = Interface::DiagnosticMod::AttributeComposite;

constexpr char kGlimrod[] = "GLIMROD_LOCAL_NVRAM";
constexpr char kPellor[] = "PELLOR_LOCAL_NVRAM";

// The boards of the Corvex C2xx generation, which keep the 1,024-byte
// Glimrod NVRAM: the family's PCI vendor id above the board number.
constexpr std::uint32_t kGlimrodBoards[] = {
    0x1E5C2001, 0x1E5C2002, 0x1E5C2101, 0x1E5C2201, 0x1E5C2202,
    0x1E5C2301, 0x1E5C2401, 0x1E5C2402, 0x1E5C2501, 0x1E5C2601,
};

template <typename Trait>
void Dump(BMICDevice& device, const char* name, RecordNode parent) {
  SenseControllerCommand<Trait> command;
  const RecordNode structure = SenseStructureRecord(command, device, name, parent);
  if (!structure) return;
  constexpr std::uint32_t kSize = Trait::kDefaultSize;
  RecordMap raw;
  raw[Composite::ATTR_NAME_NAME] = Core::AttributeValue::Of<const char*>("bNVRAMRawHexDump");
  raw[Interface::NIMBMod::Device::ATTR_NAME_TYPE] = Core::AttributeValue::Of<const char*>("BYTE []");
  raw["ATTR_NAME_OFFSET"] = UInt8Value(0);
  raw[Composite::ATTR_NAME_SIZE] = UInt32Value(kSize);
  // Every byte of the buffer, also when a larger transfer size recorded
  // for the opcode grew it past the structure's size.
  raw[Composite::ATTR_NAME_VALUE] = Core::AttributeValue(FormatBytes(command.GetBytes(), command.GetBufferSize()));
  structure->AddChild(NewRecordNode(Composite::ATTR_NAME_MEMBER, raw));
}

}  // namespace

bool IsGlimrodBoard(std::uint32_t boardId) {
  const std::uint32_t exchanged = boardId << 16 | boardId >> 16;
  return std::find(std::begin(kGlimrodBoards), std::end(kGlimrodBoards), exchanged) != std::end(kGlimrodBoards);
}

const char* LocalNvramStructureFor(std::uint32_t boardId, const std::string& firmwareFamily) {
  if (firmwareFamily == AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ZAMFIR) return nullptr;
  if (IsGlimrodBoard(boardId)) return kGlimrod;
  for (const char* family : {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PELLOR, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRISALT,
                             AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QUORAL, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MOLTRA})
    if (firmwareFamily == family) return kPellor;
  return nullptr;
}

void DumpLocalNvram(BMICDevice& device, std::uint32_t boardId, const std::string& firmwareFamily, RecordNode parent) {
  const char* structure = LocalNvramStructureFor(boardId, firmwareFamily);
  if (structure == kGlimrod) Dump<GlimrodLocalNVRAMTrait>(device, kGlimrod, parent);
  if (structure == kPellor) Dump<PellorLocalNVRAMTrait>(device, kPellor, parent);
}

}  // namespace Operations
