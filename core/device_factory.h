// DeviceFactory: the holder of the process's one root device.
//
// The first GetRootDevice builds the module root (core/mod_root.h) and runs
// its Refresh: the root's own reads, associations and write operations,
// nothing below it. Discovery below the root comes from the
// re-enumerations that the layers above start with predicates of their
// own. Callers build a factory, ask it and drop it; the root lives until
// the process exits. The first call must come from one thread before any
// other (the application's start-up).

#ifndef QMVLK_CORE_DEVICE_FACTORY_H_
#define QMVLK_CORE_DEVICE_FACTORY_H_

#include "common/shared_ptr.h"
#include "core/device.h"

namespace Core {

class DeviceFactory {
 public:
  virtual Common::shared_ptr<Device> GetRootDevice();
  virtual ~DeviceFactory();
};

}  // namespace Core

#endif  // QMVLK_CORE_DEVICE_FACTORY_H_
