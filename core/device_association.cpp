#include "core/device_association.h"

#include "core/device.h"

namespace Core {

DeviceSubscriber::~DeviceSubscriber() = default;

DeviceAssociation::DeviceAssociation(const std::string& name) : m_name(name) {}

DeviceAssociation::~DeviceAssociation() = default;

bool DeviceAssociation::AddDevice(Common::shared_ptr<Device> device) {
  m_devices.push_back(device);
  return true;
}

DeviceSubscriber::DeviceIterator DeviceAssociation::RemoveDevice(
    Common::shared_ptr<Device> device) {
  for (DeviceIterator it = m_devices.begin(); it != m_devices.end(); ++it) {
    if (it->get() == device.get()) return m_devices.erase(it);
  }
  return m_devices.end();
}

}  // namespace Core
