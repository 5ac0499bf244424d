// Queries over how devices relate: an array's logical and data drives, its
// used and free space, the array of any device, whether HBA mode waits on
// a controller, the device a port association leads to, which drives a
// capability offers. They only read attributes, parents, descendants and
// associations; none prints or changes anything.
//
// Physical drives never lie below an array: an array and its drives are
// linked both ways by associations of one name (data, transient data and
// spare drives). Logical drives always lie below their array.

#ifndef QMVLK_CLI_FACADE_DEVICE_RELATIONS_H_
#define QMVLK_CLI_FACADE_DEVICE_RELATIONS_H_

#include <string>

#include "cli/facade/device_names.h"
#include "common/shared_ptr.h"
#include "core/capability.h"

// The number plus one of the logical drive with unique id uniqueId among
// those of device's controller, in decimal; "" when none has it.
std::string GetLogicalDriveNumberTextById(const DeviceHandle& device, const std::string& uniqueId);

// One line ("   physicaldrive 1I:1:3\n") per instance of capability that
// names, by unique id, a physical drive of device's controller, in the
// capability's order; "" when none does.
std::string FormatPhysicalDriveList(const DeviceHandle& device, const Common::shared_ptr<Core::Capability>& capability);

// The logical drives at or below an array; -1 for any other device
// (`GetLogicalDrivesOfArray`).
int CountArrayLogicalDrives(const DeviceHandle& device);

// A switch to HBA mode enabled but not yet in force, or, on a controller
// that supports mixed mode, a port whose mode is to change to HBA.
bool IsHBAModeActiveOrPending(const DeviceHandle& controller);

// Every logical drive of an array is OK (true for any other device).
bool AreArrayLogicalDrivesOK(const DeviceHandle& device);

// The used space of an array (next data offset times its data drives) as
// a size text, and the used and free shares in percent with one decimal
// ("75.0"). An array with neither used nor free blocks has shares of
// "0.0".
std::string GetArrayUsedSpaceText(const DeviceHandle& array);
std::string GetArrayUsedSpacePercentText(const DeviceHandle& array);
std::string GetArrayUnusedSpacePercentText(const DeviceHandle& array);

// The first device of device's port association; device itself without.
DeviceHandle GetPortAssociatedDevice(const DeviceHandle& device);

// The interface text of an array's first data drive; "".
std::string GetArrayDriveInterface(const DeviceHandle& device);

// The data drives of an array; -1 for a device that is no array or has
// no data-drive association.
int CountArrayDataDrives(const DeviceHandle& device);

// The array of device: a drive's array (as data, transient data or spare
// drive, in that order), a logical drive's parent, an array itself; any
// other device, and a drive in no array, is its own.
DeviceHandle GetArrayOfDevice(const DeviceHandle& device);

#endif  // QMVLK_CLI_FACADE_DEVICE_RELATIONS_H_
