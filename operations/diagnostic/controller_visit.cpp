/*
 * Appends a controller's diagnostic records to one root by running a fixed series of dumps, some
 * of them conditional. The identity read comes first because its board id is carried forward to
 * the NVRAM dump. The firmware family comes from the controller's attributes instead; it decides
 * whether one dump is skipped and is also handed to the NVRAM dump. The same controller object is
 * passed as a BMIC or a SCSI device, as each dump requires.
 */
#include "operations/diagnostic/controller_visit.h"

#include <cstdint>
#include <string>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "operations/diagnostic/cache_config_status_dump.h"
#include "operations/diagnostic/controller_drive_lists.h"
#include "operations/diagnostic/controller_dump_frame.h"
#include "operations/diagnostic/controller_parameters_dump.h"
#include "operations/diagnostic/erase_state_dump.h"
#include "operations/diagnostic/expansion_ability_dump.h"
#include "operations/diagnostic/identify_controller_annotations.h"
#include "operations/diagnostic/local_nvram_dump.h"
#include "operations/diagnostic/maintenance_operation_dump.h"
#include "operations/diagnostic/power_mode_dump.h"
#include "operations/diagnostic/subsystem_parameters_dump.h"
#include "operations/diagnostic/surface_status_dump.h"
#include "operations/diagnostic/vpd_page_dumps.h"
#include "operations/framework/structure_bytes.h"
#include "operations/info/controller_info_groups.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;

// Byte offset of the board id in the identify buffer; read as 32 bits, it covers bytes 26 to 29.
constexpr std::size_t kBoardId = 26;

// What the rest of the visit takes from the identity: the board id, 0
// when the read failed.
struct IdentityFacts {
  std::uint32_t boardId = 0;
};

// The identity's record and annotations.
IdentityFacts DumpIdentity(Schema::ArrayController& controller, const RecordNode& root) {
  BMICDevice& device = controller;
  SenseControllerCommand<IdentifyControllerTrait> command;
  const RecordNode structure = SenseStructureRecord(command, device, "IDENTIFY_CONTROLLER", root);
  // Leaves before the command's buffer is annotated or decoded. The default facts let the caller
  // carry on without a check of its own.
  if (!structure) return IdentityFacts();
  AnnotateIdentifyController(structure, command.GetBytes(), command.GetBufferSize(),
                             device.GetMaxPhysicalDrivesSupported());
  const StructureBytes identity(command.GetBytes(), command.GetBufferSize());
  IdentityFacts facts;
  facts.boardId = identity.U32(kBoardId);
  return facts;
}

}  // namespace

void DumpControllerDiagnostics(Schema::ArrayController& controller, const RecordNode& root) {
  BMICDevice& device = controller;
  SCSIDevice& scsi = controller;
  const IdentityFacts identity = DumpIdentity(controller, root);
  const std::string family = controller.GetValueFor(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY);
  const bool zamfir = family == AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ZAMFIR;

  DumpCacheConfigStatus(device, root);
  DumpControllerParameters(controller, device, root);
  DumpMaintenanceOperation(device, root);
  // The family test belongs to this visit: DumpControllerStructure dumps MNP_STATUS by name
  // whatever the family.
  if (!zamfir) DumpMNPStatus(device, root);
  DumpSubsystemParameters(device, root);
  DumpSurfaceStatus(device, root);
  // The logical drive numbers are gathered while the arguments are evaluated, so before the dump
  // itself starts.
  DumpSenseExpansionAbility(device, root, LogicalDriveNumbers(device));
  if (controller.HasAttributeAndIs(AC::ATTR_NAME_DRIVE_ERASE_SUPPORTED, AC::ATTR_VALUE_DRIVE_ERASE_SUPPORTED_TRUE) &&
      controller.HasAttributeAndIs(AC::ATTR_NAME_LOGICAL_DRIVE_ERASE_SUPPORTED,
                                   AC::ATTR_VALUE_LOGICAL_DRIVE_ERASE_SUPPORTED_TRUE))
    DumpEraseState(device, root);
  DumpVpdPage80(scsi, root);
  DumpVpdPage83(scsi, root);
  // A failed identity read leaves the family intact, since that comes from attributes; only the
  // board id falls back.
  DumpLocalNvram(device, identity.boardId, family, root);
  if (controller.HasAttributeAndIs(AC::ATTR_NAME_POWER_MODE_SUPPORTED, AC::ATTR_VALUE_POWER_MODE_SUPPORTED_TRUE))
    DumpGetPowerMode(device, root);
}

}  // namespace Operations
