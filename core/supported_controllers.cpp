#include "core/supported_controllers.h"

#include "core/attributes/storagemod_array_controller_models.h"
#include "core/controller_identity_table.h"

namespace VLKCOMMON {

const std::vector<const char*>& SupportedControllerNames() {
  static const std::vector<const char*> names = [] {
    std::vector<const char*> list;
    for (const Core::SysMod::ControllerModel& model : Core::SysMod::ControllerModels()) {
      list.push_back(model.controllerName);
    }
    list.push_back(Interface::StorageMod::ArrayController::ATTR_VALUE_CONTROLLER_NAME_GENERIC);
    return list;
  }();
  return names;
}

}  // namespace VLKCOMMON
