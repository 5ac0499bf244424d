#include "sysmod/controller_discovery_mask.h"

#include <algorithm>

namespace Core::SysMod {

namespace {

struct DiscoveryMask {
  std::string type = kMaskTypeDisabled;  // `gDiscoveryMaskType`
  std::vector<std::string> names;        // `gDiscoveryMaskNames`, each name once
};

DiscoveryMask& Mask() {
  static DiscoveryMask mask;
  return mask;
}

}  // namespace

void SetControllerDiscoveryMask(const std::string& type, const std::vector<std::string>& names) {
  DiscoveryMask& mask = Mask();
  mask.type = type;
  mask.names.clear();
  for (const std::string& name : names)
    if (!IsInControllerDiscoveryMask(name)) mask.names.push_back(name);
}

const std::string& GetControllerDiscoveryMaskType() { return Mask().type; }

bool IsInControllerDiscoveryMask(const std::string& controllerName) {
  const std::vector<std::string>& names = Mask().names;
  return std::find(names.begin(), names.end(), controllerName) != names.end();
}

}  // namespace Core::SysMod

bool IsControllerDiscoveryAllowed(const std::string& controllerName) {
  const std::string& type = Core::SysMod::GetControllerDiscoveryMaskType();
  if (type == Core::SysMod::kMaskTypeEnabled) return Core::SysMod::IsInControllerDiscoveryMask(controllerName);
  if (type == Core::SysMod::kMaskTypeDisabled) return !Core::SysMod::IsInControllerDiscoveryMask(controllerName);
  return false;
}
