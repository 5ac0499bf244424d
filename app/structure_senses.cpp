#include "app/structure_senses.h"

#include "app/controller_structure_dumps.h"
#include "app/drive_structure_dumps.h"
#include "command/controller_traits.h"
#include "core/attributes/diagnosticmod_attribute_composite.h"
#include "core/attributes/storagemod_storage_enclosure.h"
#include "operations/diagnostic/bus_parameters_dump.h"
#include "operations/diagnostic/controller_dump_frame.h"
#include "operations/diagnostic/diagnostic_records.h"
#include "operations/diagnostic/subcomponent_versions_dump.h"
#include "schema/array_controller.h"
#include "schema/drive_cage.h"
#include "schema/physical_drive.h"
#include "schema/sep.h"
#include "schema/storage_enclosure.h"

namespace Operations {

namespace {

template <typename Trait>
void SenseController(BMICDevice& transport, const char* structureName, const RecordNode& parent,
                     std::uint32_t block = 0) {
  SenseControllerCommand<Trait> command(block);
  SenseStructureRecord(command, transport, structureName, parent);
}

struct ControllerStructure {
  const char* name;
  void (*sense)(BMICDevice&, const char*, const RecordNode&, std::uint32_t);
  std::uint32_t block;
};

template <typename Trait>
void Sense(BMICDevice& transport, const char* name, const RecordNode& parent, std::uint32_t block) {
  SenseController<Trait>(transport, name, parent, block);
}

// The controller structures by name, each with its trait.
const ControllerStructure kControllerStructures[] = {
    {"IDENTIFY_CONTROLLER", &Sense<IdentifyControllerTrait>, 0},
    {"SENSE_EXPANSION_ABILITY", &Sense<SenseExpansionAbilityTrait>, 0},
    {"MAINTENANCE_OPERATION", &Sense<SenseMaintenanceTrait>, 0},
    {"SUBSYSTEM_PARAMETERS", &Sense<SenseSubsystemInformationTrait>, 0},
    {"SURFACE_STATUS", &Sense<SenseSurfaceStatusTrait>, 0},
    {"ERASE_STATE", &Sense<SenseDriveEraseProgressTrait>, 0},
};

// SENSE_BUS_PARAMETERS of one drive cage, named to the controller by its
// two identifying bytes, through the device that holds the cage.
void SenseBusParameters(BMICDevice& transport, std::uint8_t first, std::uint8_t second, const RecordNode& parent) {
  DumpSenseBusParameters(transport, parent, &second, &first);
}

}  // namespace

bool DumpSensedStructure(Core::Device& device, const std::string& structureName, RecordNode parent,
                         const std::string& form) {
  if (structureName == "SUBCOMPONENT_VERSIONS") {
    if (form != "1" && form != "2") return false;
    Schema::SEP* sep = dynamic_cast<Schema::SEP*>(&device);
    Common::shared_ptr<Core::Device> below;  // holds the enclosure's SEP while it is read
    if (sep == nullptr) below = FindFirstSepOfEnclosure(device);
    // An enclosure asked before its SEPs were discovered discovers them here,
    // then is searched again.
    const char* discover = Interface::StorageMod::StorageEnclosure::OPERATION_DISCOVER_SEPS;
    if (sep == nullptr && !below && device.HasOperation(discover)) {
      device.Perform(device.GetOperation(discover));
      below = FindFirstSepOfEnclosure(device);
    }
    if (below) sep = dynamic_cast<Schema::SEP*>(below.get());
    if (sep == nullptr) return false;
    if (form == "1") DumpSubcomponentVersions(*sep, parent);
    if (form == "2") DumpEnclosureSubcomponentVersions(*sep, parent);
    return true;
  }
  // The drive-side records annotate what they walk.
  if (DumpDriveStructure(device, structureName, parent)) return true;
  if (dynamic_cast<Schema::PhysicalDrive*>(&device) != nullptr) return false;
  // A drive cage has one structure, an enclosure one per cage, in the
  // order of its cage list.
  if (auto* cage = dynamic_cast<Schema::DriveCage*>(&device)) {
    if (structureName != "SENSE_BUS_PARAMETERS") return false;
    SenseBusParameters(*cage, cage->GetFirstIdByte(), cage->GetSecondIdByte(), parent);
    return true;
  }
  if (auto* enclosure = dynamic_cast<Schema::StorageEnclosure*>(&device)) {
    if (structureName != "SENSE_BUS_PARAMETERS") return false;
    for (const auto& id : enclosure->GetDriveCageList()) SenseBusParameters(*enclosure, id.first, id.second, parent);
    return true;
  }
  auto* controller = dynamic_cast<Schema::ArrayController*>(&device);
  if (controller == nullptr) return false;
  if (DumpControllerStructure(*controller, structureName, parent)) return true;
  for (const ControllerStructure& row : kControllerStructures) {
    if (structureName != row.name) continue;
    row.sense(*controller, row.name, parent, row.block);
    return true;
  }
  return false;
}

}  // namespace Operations
