#include "operations/flash/controller_firmware_gate.h"

#include <cstdlib>
#include <string>

#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/device_finder.h"

namespace Operations {

ControllerFirmwareGate CheckControllerFirmwareGate(const Common::shared_ptr<Core::Device>& parent,
                                                   const ControllerFirmwareGateRow* rows, std::size_t count) {
  namespace AC = Interface::StorageMod::ArrayController;
  namespace Dev = Interface::NIMBMod::Device;
  Common::shared_ptr<Core::Device> controller = parent;
  if (!controller || !controller->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) {
    if (!parent) return ControllerFirmwareGate::kNoController;
    Core::DeviceFinder finder(parent);
    finder.AddCriterion(Core::Attribute(Dev::ATTR_NAME_TYPE, Core::AttributeValue(AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)));
    controller = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  }
  if (!controller) return ControllerFirmwareGate::kNoController;
  float version = 0;
  std::string name;
  if (controller->HasAttribute(AC::ATTR_NAME_FIRMWARE_VERSION)) {
    version = static_cast<float>(std::strtod(controller->GetValueFor(AC::ATTR_NAME_FIRMWARE_VERSION).c_str(), nullptr));
    name = controller->GetValueFor(AC::ATTR_NAME_CONTROLLER_NAME);
  }
  const std::string family = controller->GetValueFor(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY);
  for (std::size_t i = 0; i < count; ++i) {
    if ((rows[i].byName ? name : family) == rows[i].value && version >= rows[i].minimum) {
      return ControllerFirmwareGate::kPasses;
    }
  }
  return ControllerFirmwareGate::kTooOld;
}

}  // namespace Operations
