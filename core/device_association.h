// DeviceAssociation: a named list of devices that one device is linked to
// beyond the parent-child tree (the data drives of an array, the spares,
// the devices behind a port). Association operations build them and hand
// them to their device, which keeps at most one per name.
//
// The association shares ownership of its devices; order is the order of
// addition and duplicates are kept.

#ifndef QMVLK_CORE_DEVICE_ASSOCIATION_H_
#define QMVLK_CORE_DEVICE_ASSOCIATION_H_

#include <cstddef>
#include <string>

#include "core/device_subscriber.h"

namespace Core {

class DeviceAssociation : public DeviceSubscriber {
 public:
  explicit DeviceAssociation(const std::string& name);
  ~DeviceAssociation() override;

  DeviceAssociation(const DeviceAssociation&) = delete;
  DeviceAssociation& operator=(const DeviceAssociation&) = delete;

  std::string GetName() const { return m_name; }
  // The same name, without a copy.
  const std::string& Name() const { return m_name; }

  DeviceIterator Begin() { return m_devices.begin(); }
  DeviceIterator End() { return m_devices.end(); }
  // Counted by walking the list.
  size_t Size() const { return m_devices.size(); }

  // Appends; always true.
  bool AddDevice(Common::shared_ptr<Device> device) override;
  // Drops the first entry holding that very device and returns the position
  // after it; End when no entry holds it.
  DeviceIterator RemoveDevice(Common::shared_ptr<Device> device) override;

 private:
  std::string m_name;
  DeviceList m_devices;
};

}  // namespace Core

#endif  // QMVLK_CORE_DEVICE_ASSOCIATION_H_
