// DeviceSubscriber: the receiving side of "here is a device". A device takes
// the devices that a discovery finds as its children; an association takes
// the devices that it links.

#ifndef QMVLK_CORE_DEVICE_SUBSCRIBER_H_
#define QMVLK_CORE_DEVICE_SUBSCRIBER_H_

#include "common/list.h"
#include "common/shared_ptr.h"

namespace Core {

class Device;

class DeviceSubscriber {
 public:
  typedef Common::list<Common::shared_ptr<Device> > DeviceList;
  typedef DeviceList::iterator DeviceIterator;

  virtual ~DeviceSubscriber();

  // Handles are taken by value: a caller may pass an element of the very
  // list that the call changes.
  virtual bool AddDevice(Common::shared_ptr<Device> device) = 0;
  virtual DeviceIterator RemoveDevice(Common::shared_ptr<Device> device) = 0;
};

}  // namespace Core

#endif  // QMVLK_CORE_DEVICE_SUBSCRIBER_H_
