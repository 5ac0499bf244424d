/*
 * Builds the small attribute maps that identify a device, each made afresh and returned by value.
 * Drive numbers are stored as 16-bit values, not as text; the unique id is stored as text.
 */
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

// Number 3 gives two entries, the type text and the value 3, where MakeDeviceNumberKey gives a
// single entry under another attribute name.
DiagnosticKey MakeLogicalDriveKey(const std::uint16_t& number) {
  DiagnosticKey key;
  key[Interface::NIMBMod::Device::ATTR_NAME_TYPE] = Core::AttributeValue(
      Interface::StorageMod::LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE);
  key[Interface::StorageMod::LogicalDrive::ATTR_NAME_DRIVE_NUMBER] =
      Core::AttributeValue::Of<unsigned short>(number);
  return key;
}

// The id a device search matches: the device's unique-id attribute, the
// empty text for a device that carries none.
DiagnosticKey MakeUniqueIdKey(Core::Device& device) {
  const char* id = Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID;
  DiagnosticKey key;
  // The entry is set in both cases, so the map is never empty.
  key[id] = Core::AttributeValue(device.HasAttribute(id) ? device.GetValueFor(id) : std::string());
  return key;
}

}  // namespace Operations
