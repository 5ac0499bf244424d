#include "schema/drive_cage.h"

#include "common/down_cast.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_drive_cage.h"
#include "core/typed_accept.h"
#include "schema/owning_controller.h"

namespace Schema {

namespace Names = Interface::StorageMod::DriveCage;

DriveCage::DriveCage(std::uint8_t firstIdByte, std::uint8_t secondIdByte,
                     const std::string& port, const PhysicalDriveMap& drives)
    : m_firstIdByte(firstIdByte),
      m_secondIdByte(secondIdByte),
      m_port(port),
      m_drives(drives) {
  SetAttribute(Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                               Names::ATTR_VALUE_TYPE_DRIVE_CAGE));
  SetAttribute(Core::Attribute(Names::ATTR_NAME_PORT, port));
}

bool DriveCage::IsEqual(Core::Device* other) {
  DriveCage* cage = Common::DownCast<DriveCage>(other);
  return cage != nullptr && cage->m_firstIdByte == m_firstIdByte &&
         cage->m_port == m_port;
}

bool DriveCage::EqualityKey(Core::DeviceKey& key) const {
  static const char kFamily = 0;
  key.family = &kFamily;
  key.number = m_firstIdByte;
  key.text = m_port;
  return true;
}

void DriveCage::UpdateFrom(Common::shared_ptr<Core::Device> fresh) {
  DriveCage* source = dynamic_cast<DriveCage*>(fresh.get());
  if (source == nullptr || source == this) return;
  m_firstIdByte = source->m_firstIdByte;
  m_secondIdByte = source->m_secondIdByte;
  m_port = source->m_port;
  m_drives = source->m_drives;
}

std::string DriveCage::MakeUniqueId() const {
  Common::shared_ptr<Core::Device> parent = GetParent();
  return OwningControllerId(parent) + ",DC:" + std::to_string(m_firstIdByte) +
         std::to_string(m_secondIdByte) + m_port;
}

Core::OperationReturn DriveCage::Accept(Core::VisitorDevice* visitor) {
  return Core::TypedAccept<VisitorDriveCage>(*this, visitor);
}

}  // namespace Schema
