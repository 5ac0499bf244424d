#include "operations/diagnostic/diagnostic_keys.h"

#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/device.h"

namespace Operations {

DiagnosticKey MakeDeviceNumberKey(const std::uint16_t& number) {
  DiagnosticKey key;
  key[Interface::StorageMod::PhysicalDrive::ATTR_NAME_DEVICE_NUMBER] =
      Core::AttributeValue::Of<unsigned short>(number);
  return key;
}

DiagnosticKey MakeLogicalDriveKey(const std::uint16_t& number) {
  DiagnosticKey key;
  key[Interface::NIMBMod::Device::ATTR_NAME_TYPE] = Core::AttributeValue(
      Interface::StorageMod::LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE);
  key[Interface::StorageMod::LogicalDrive::ATTR_NAME_DRIVE_NUMBER] =
      Core::AttributeValue::Of<unsigned short>(number);
  return key;
}

DiagnosticKey MakeUniqueIdKey(Core::Device& device) {
  DiagnosticKey key;
  key[Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID] =
      Core::AttributeValue(device.GetUniqueId());
  return key;
}

}  // namespace Operations
