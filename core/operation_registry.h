// OperationRegistry: which operations exist on one device type.
//
// Every concrete device class T derives from DeviceOperationRegistry<T>, so
// that any device, cast to Core::OperationRegistry, yields the operation
// objects enabled for its type, in the order in which they were enabled.
// Re-enumeration walks that list to decide what to perform and what to
// list on the device (core/reenumerate.cpp).
//
//   namespace Schema {
//   class ArrayController
//       : public Common::CloneableInherit<Core::DeviceComposite,
//                                         Common::shared_ptr<Core::Device>,
//                                         ArrayController>,
//         public DeviceOperationRegistry<ArrayController> { ... };
//   }
//
// The list of a type is one static object shared by every device of that
// type: the operation objects in it are created once at start-up, when the
// type's operations are enabled (core/operation_registration.h), and live
// until the process ends. Start-up fills the lists on one thread before the
// first device exists; afterwards they are only read.

#ifndef QMVLK_CORE_OPERATION_REGISTRY_H_
#define QMVLK_CORE_OPERATION_REGISTRY_H_

#include "common/list.h"
#include "common/shared_ptr.h"
#include "core/device.h"
#include "core/device_operation.h"

namespace Core {

class OperationRegistry {
 public:
  typedef Common::list<Common::shared_ptr<DeviceOperation> > OperationList;
  typedef OperationList::iterator Iterator;

  virtual Iterator RegistryBegin() = 0;
  virtual Iterator RegistryEnd() = 0;
  // Appends, without looking for a duplicate.
  virtual void RegisterOperation(Common::shared_ptr<DeviceOperation> op) = 0;
  virtual ~OperationRegistry() = default;
};

}  // namespace Core

template <typename T>
class DeviceOperationRegistry : public Core::OperationRegistry {
 public:
  // The operations enabled for type T, shared by every device of type T.
  static inline Core::OperationRegistry::OperationList sm_operations;

  Iterator RegistryBegin() override { return sm_operations.begin(); }
  Iterator RegistryEnd() override { return sm_operations.end(); }
  void RegisterOperation(
      Common::shared_ptr<Core::DeviceOperation> op) override {
    sm_operations.push_back(op);
  }
};

#endif  // QMVLK_CORE_OPERATION_REGISTRY_H_
