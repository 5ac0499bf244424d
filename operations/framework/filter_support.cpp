#include "operations/framework/filter_support.h"

#include "core/attribute_value.h"
#include "core/attributes/nimbmod_device.h"
#include "core/device_finder.h"

namespace Operations {
namespace FilterSupport {

DevicePtr FindUpward(const DevicePtr& device, const char* type) {
  if (!device) return DevicePtr();
  Core::DeviceFinder finder(device);
  finder.AddCriterion(
      Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE, type));
  return finder.FindFirst(Core::DeviceFinder::kUpward);
}

DevicePtr FindFirstBelow(const DevicePtr& device, const char* name,
                         const std::string& text) {
  if (!device) return DevicePtr();
  Core::DeviceFinder finder(device);
  finder.AddCriterion(Core::Attribute(name, text));
  return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
}

}  // namespace FilterSupport
}  // namespace Operations
