#include "operations/encryption/owning_arrays.h"

#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array.h"
#include "core/device_finder.h"

namespace Operations {

Common::list<Common::shared_ptr<Core::Device> > FindParentArrays(const Common::shared_ptr<Core::Device>& device) {
  Common::list<Common::shared_ptr<Core::Device> > arrays;
  if (!device) return arrays;
  Core::DeviceFinder finder(device);
  finder.AddCriterion(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                                      Interface::StorageMod::Array::ATTR_VALUE_TYPE_ARRAY));
  finder.Find(arrays, Core::DeviceFinder::kUpward);
  return arrays;
}

}  // namespace Operations
