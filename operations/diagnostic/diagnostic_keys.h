// The key maps that name a device inside a diagnostic record: a physical
// drive by its device number, a logical drive by its type and number, any
// device by its unique id.

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_DIAGNOSTIC_KEYS_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_DIAGNOSTIC_KEYS_H_

#include <cstdint>
#include <string>

#include "common/map.h"
#include "core/attribute_value.h"

namespace Core {
class Device;
}

namespace Operations {

typedef Common::map<std::string, Core::AttributeValue> DiagnosticKey;

// { PhysicalDrive::ATTR_NAME_DEVICE_NUMBER: number (16-bit value) }.
DiagnosticKey MakeDeviceNumberKey(const std::uint16_t& number);
// { ATTR_NAME_TYPE: ATTR_VALUE_TYPE_LOGICAL_DRIVE,
//   LogicalDrive::ATTR_NAME_DRIVE_NUMBER: number (16-bit value) }.
DiagnosticKey MakeLogicalDriveKey(const std::uint16_t& number);
// { ATTR_NAME_UNIQUE_ID: the device's unique id as text }.
DiagnosticKey MakeUniqueIdKey(Core::Device& device);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_DIAGNOSTIC_KEYS_H_
