// OfferedOperation: whether a device offers one operation, answered without
// registering the device's pending write operations.
//
// Device::GetOperation registers every write operation of a device the
// first time it is asked (each one's filter runs, some build whole
// capability trees). A caller with one question, such as whether a read
// shown on a page is offered, asks here instead: an operation the device
// lists already (its reads and discoveries, or every operation once the
// writes are registered) is the answer as it stands; otherwise only the
// named write operation's filter runs, and its answer is not kept, so a
// later registration asks the filter again on the attributes of that time.
// The answer is the operation GetOperation would give.
#ifndef QMVLK_CORE_OFFERED_OPERATION_H_
#define QMVLK_CORE_OFFERED_OPERATION_H_

#include <string>

#include "common/shared_ptr.h"

namespace Core {

class Device;
class DeviceOperation;

// The operation named name that device offers; empty when it offers none.
Common::shared_ptr<DeviceOperation> OfferedOperation(Device& device, const std::string& name);

}  // namespace Core

#endif  // QMVLK_CORE_OFFERED_OPERATION_H_
