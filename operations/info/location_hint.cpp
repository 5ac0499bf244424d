/*
 * Turns a drive's box and bay texts into a hint constant through a chain of early returns: a
 * failed test ends in the "none" text, and the two real hints are reached only for box 0 behind
 * the one matching controller model.
 */
#include "operations/info/location_hint.h"

#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/attributes/storagemod_physical_drive_info.h"

namespace Operations {

namespace PD = Interface::StorageMod::PhysicalDrive;
namespace AC = Interface::StorageMod::ArrayController;

const char* const kLocationHintControllerName = AC::ATTR_VALUE_CONTROLLER_NAME_C460M;

const char* GetLocationHint(const Common::shared_ptr<Core::Device>& controller, Core::Device& drive) {
  // The null test has to come first, as the name is read through the pointer.
  if (controller.get() == nullptr ||
      controller->GetValueFor(AC::ATTR_NAME_CONTROLLER_NAME) != kLocationHintControllerName) {
    return PD::ATTR_VALUE_LOCATION_HINT_NONE;
  }
  if (!drive.HasAttribute(PD::ATTR_NAME_BOX) || !drive.HasAttribute(PD::ATTR_NAME_BAY)) {
    return PD::ATTR_VALUE_LOCATION_HINT_NONE;
  }
  // As text, "00" is not "0" and gives no hint.
  if (drive.GetValueFor(PD::ATTR_NAME_BOX) != "0") return PD::ATTR_VALUE_LOCATION_HINT_NONE;
  const std::string bay = drive.GetValueFor(PD::ATTR_NAME_BAY);
  if (bay == "6") return PD::ATTR_VALUE_LOCATION_HINT_FARTHEST_FROM_MEMORY;
  if (bay == "7") return PD::ATTR_VALUE_LOCATION_HINT_CLOSEST_TO_MEMORY;
  return PD::ATTR_VALUE_LOCATION_HINT_NONE;
}

}  // namespace Operations
