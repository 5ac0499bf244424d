/*
 * Picks a controller dump by structure name and appends its record under the given parent. The
 * match is exact and case-sensitive; the result says whether the name was known, not whether the
 * read behind it succeeded.
 */
#include "operations/diagnostic/controller_structure_dumps.h"

#include "operations/diagnostic/cache_config_status_dump.h"
#include "operations/diagnostic/controller_dump_frame.h"
#include "operations/diagnostic/controller_parameters_dump.h"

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
  return false;
}

}  // namespace Operations
