// VisitorDevice: the visitor through which an operation reaches a device's
// concrete type.
//
// visit(Device&) asks the device to accept this visitor as its concrete
// type (the device's typed Accept, core/typed_accept.h). The device tests
// whether the visitor implements its type's visitor interface (for example
// Schema::VisitorArrayController) and, if so, calls that interface's visit
// with itself; otherwise the answer is ATTR_VALUE_STATUS_PERFORM_NOT_REACHABLE.
// So one operation object can serve several device types with code of its
// own for each, and no code at all for the others.

#ifndef QMVLK_CORE_VISITOR_DEVICE_H_
#define QMVLK_CORE_VISITOR_DEVICE_H_

#include "core/operation_return.h"

namespace Core {

class Device;

class VisitorDevice {
 public:
  virtual ~VisitorDevice();
  virtual OperationReturn visit(Device& device);
};

}  // namespace Core

#endif  // QMVLK_CORE_VISITOR_DEVICE_H_
