// The controller marketing names: one display name per controller-name
// value, taken from the controller identity table's model names.
#include <string>

#include "common/map.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/controller_identity_table.h"
#include "operations/info/controller_info_groups.h"

namespace Operations::ControllerInfo {

namespace {

namespace AC = Interface::StorageMod::ArrayController;

// The name of a controller without a known model.
constexpr char kDefaultMarketingName[] = "Corvex";
constexpr char kGenericMarketingName[] = "Corvex Generic Controller";

// Filled on first use; read on the command executor thread only.
Common::map<std::string, std::string> gControllerMarketingNames;

void FillMarketingNames() {
  if (!gControllerMarketingNames.empty()) return;
  for (const Core::SysMod::ControllerModel& model : Core::SysMod::ControllerModels())
    gControllerMarketingNames[model.controllerName] = model.modelName;
  gControllerMarketingNames[AC::ATTR_VALUE_CONTROLLER_NAME_GENERIC] = kGenericMarketingName;
}

}  // namespace

std::string GetControllerMarketingName(const Core::Device& controller) {
  FillMarketingNames();
  if (!controller.HasAttribute(AC::ATTR_NAME_CONTROLLER_NAME)) return kDefaultMarketingName;
  const auto row = gControllerMarketingNames.find(controller.GetValueFor(AC::ATTR_NAME_CONTROLLER_NAME));
  return row == gControllerMarketingNames.end() ? std::string(kDefaultMarketingName) : row->second;
}

}  // namespace Operations::ControllerInfo
