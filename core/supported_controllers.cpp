#include "core/supported_controllers.h"

#include <algorithm>
#include <string>

#include "core/controller_identity_table.h"

namespace VLKCOMMON {

const std::vector<const char*>& SupportedControllerNames() {
  static const std::vector<const char*> names = [] {
    const std::vector<std::string> boardNames = Core::SysMod::BoardIdTableControllerNames();
    std::vector<const char*> list;
    for (const Core::SysMod::ControllerModel& model : Core::SysMod::ControllerModels()) {
      const bool onABoard =
          std::find(boardNames.begin(), boardNames.end(), model.controllerName) != boardNames.end();
      if (onABoard && !Core::SysMod::IsPciIdentityName(model.controllerName))
        list.push_back(model.controllerName);
    }
    return list;
  }();
  return names;
}

}  // namespace VLKCOMMON
