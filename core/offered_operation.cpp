#include "core/offered_operation.h"

#include "core/device.h"
#include "core/reenumerator.h"

namespace Core {

Common::shared_ptr<DeviceOperation> OfferedOperation(Device& device, const std::string& name) {
  return Reenumerator::OfferedOperation(device, name);
}

}  // namespace Core
