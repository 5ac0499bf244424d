#include "app/controller_structure_dumps.h"

#include "operations/diagnostic/cache_config_status_dump.h"
#include "operations/diagnostic/controller_dump_frame.h"
#include "operations/diagnostic/controller_drive_lists.h"
#include "operations/diagnostic/controller_parameters_dump.h"
#include "operations/diagnostic/erase_state_dump.h"
#include "operations/diagnostic/expansion_ability_dump.h"
#include "operations/diagnostic/maintenance_operation_dump.h"
#include "operations/diagnostic/subsystem_parameters_dump.h"
#include "operations/diagnostic/surface_status_dump.h"

namespace Operations {

bool DumpControllerStructure(Schema::ArrayController& controller, const std::string& structureName,
                             RecordNode parent) {
  if (structureName == "MNP_STATUS") {
    DumpMNPStatus(controller, parent);
    return true;
  }
  if (structureName == "CACHE_CONFIG_STATUS") {
    DumpCacheConfigStatus(controller, parent);
    return true;
  }
  if (structureName == "CONTROLLER_PARAMETERS") {
    DumpControllerParameters(controller, controller, parent);
    return true;
  }
  if (structureName == "SURFACE_STATUS") {
    DumpSurfaceStatus(controller, parent);
    return true;
  }
  if (structureName == "SENSE_EXPANSION_ABILITY") {
    DumpSenseExpansionAbility(controller, parent, LogicalDriveNumbers(controller));
    return true;
  }
  if (structureName == "MAINTENANCE_OPERATION") {
    DumpMaintenanceOperation(controller, parent);
    return true;
  }
  if (structureName == "ERASE_STATE") {
    DumpEraseState(controller, parent);
    return true;
  }
  if (structureName == "SUBSYSTEM_PARAMETERS") {
    DumpSubsystemParameters(controller, parent);
    return true;
  }
  return false;
}

}  // namespace Operations
