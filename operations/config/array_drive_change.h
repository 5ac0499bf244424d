// What the operations that change an array's data drives (expand, heal,
// shrink) share: the drives a run names, the capability class that offers
// drives, the test that a named drive is one the class offers, and the
// failure result with its reason.
//
// Each of these operations acts only on drives its own capability tree
// offers for the role: a unique id that resolves to any other device (a
// data drive of another array, a spare, a drive of another kind) is
// refused before anything is sent.

#ifndef QMVLK_OPERATIONS_CONFIG_ARRAY_DRIVE_CHANGE_H_
#define QMVLK_OPERATIONS_CONFIG_ARRAY_DRIVE_CHANGE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "common/shared_ptr.h"
#include "core/capability.h"
#include "core/device.h"
#include "core/device_operation.h"
#include "core/operation_return.h"
#include "schema/array.h"
#include "schema/drive_map.h"

namespace Operations::ArrayDriveChange {

using DeviceHandle = Common::shared_ptr<Core::Device>;
using CapabilityHandle = Common::shared_ptr<Core::Capability>;

// The unique ids of the explicit (action 8) ATTR_NAME_UNIQUE_ID arguments
// of operation, in stored order.
std::vector<std::string> NamedDriveIds(Core::DeviceOperation& operation);

// A multiple-device class for ATTR_NAME_UNIQUE_ID with the given count
// limits, as unsigned decimal texts.
CapabilityHandle DriveClass(unsigned minimum, unsigned maximum, unsigned increment);
void OfferDrive(const CapabilityHandle& driveClass, const std::string& id, bool chosen);

// The first direct child of node whose ATTR_NAME_ATTRIBUTE_NAME is name;
// null when there is none (or no node).
CapabilityHandle ChildClass(const CapabilityHandle& node, const char* name);
// The instance of a class for value; null when it offers none.
CapabilityHandle InstanceFor(const CapabilityHandle& parameterClass, const std::string& value);
// True when driveClass holds an instance for id.
bool Offers(const CapabilityHandle& driveClass, const std::string& id);

// The drive found below controller for id, or null.
DeviceHandle FindDrive(const DeviceHandle& controller, const std::string& id);
// An empty drive map sized for controller's physical drives.
PhysicalDriveMap EmptyMapFor(const DeviceHandle& controller);

// ATTR_VALUE_STATUS_FAILURE with ATTR_NAME_OPERATION_FAILURE_REASON.
Core::OperationReturn Failure(const char* reason);
// A result of status naming ATTR_NAME_UNIQUE_ID or another argument.
Core::OperationReturn ArgumentResult(const char* status, const char* argument);

// The least common multiple of two counts, 0 counting as 1, capped at
// 65535.
std::uint16_t CountMultiple(std::uint16_t a, std::uint16_t b);

// The number device holds for attribute name, read as unsigned decimal.
std::uint64_t NumberOf(const Core::Device& device, const char* name);
// How many data drives array has.
std::uint16_t DataDriveCount(Schema::Array& array);
// True for the levels striped over parity groups (RAID 50 and 60).
bool IsGroupedRaid(const std::string& raid);

}  // namespace Operations::ArrayDriveChange

#endif  // QMVLK_OPERATIONS_CONFIG_ARRAY_DRIVE_CHANGE_H_
