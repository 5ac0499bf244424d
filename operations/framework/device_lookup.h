// Device lookups that filters and operations use to find what a device
// belongs to and what lies below it: the owning controller, the logical
// drives and the arrays, the devices with given attributes; and the
// re-enumeration of a device.
//
// Lookups compare the device type attribute (ATTR_NAME_TYPE) as text and
// never fail: no match gives an empty list or an empty pointer. A device
// marked deleted is neither reported nor walked through, so a lookup never
// reaches past a device that left the tree.

#ifndef QMVLK_OPERATIONS_FRAMEWORK_DEVICE_LOOKUP_H_
#define QMVLK_OPERATIONS_FRAMEWORK_DEVICE_LOOKUP_H_

#include <functional>
#include <string>
#include <vector>

#include "common/list.h"
#include "common/shared_ptr.h"
#include "core/attribute_value.h"
#include "core/device.h"
#include "core/device_finder.h"

namespace Operations {

typedef Common::list<Common::shared_ptr<Core::Device> > DeviceList;

// Every logical drive at or below device: depth first, a parent before its
// children, children in their stored order; device itself when it is one.
DeviceList FindLogicalDrives(Common::shared_ptr<Core::Device> device);
// Every array at or below device, in the same order.
DeviceList FindArrays(Common::shared_ptr<Core::Device> device);

// True for a physical drive of either type: ATTR_VALUE_TYPE_PHYSICAL_DRIVE
// or the 4K-native ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN. Every test for "a
// physical drive" asks this, never the type text alone.
bool IsPhysicalDrive(const Core::Device& device);
// Every physical drive (of either type) at or below device, in the same
// order.
DeviceList FindPhysicalDrives(Common::shared_ptr<Core::Device> device);
// The first of those physical drives for which test holds, in the same
// order; the walk ends there. Empty when none does.
Common::shared_ptr<Core::Device> FindFirstPhysicalDrive(
    const Common::shared_ptr<Core::Device>& device,
    const std::function<bool(const Common::shared_ptr<Core::Device>&)>& test);

// The nearest array controller at or above device (device itself first);
// when there is none, the nearest failed array controller; else empty.
Common::shared_ptr<Core::Device> FindParentArrayController(
    Common::shared_ptr<Core::Device> device);

// As FindParentArrayController, but a host bus adapter is tried between the
// two: array controller, host bus adapter, failed array controller.
Common::shared_ptr<Core::Device> FindParentController(
    Common::shared_ptr<Core::Device> device);

// The top of the tree that holds device (device itself without a parent).
// An undo record keeps it: the application works on its own copy of the
// tree, not on the one the device factory first built.
Common::shared_ptr<Core::Device> FindTreeRoot(
    Common::shared_ptr<Core::Device> device);

// A criterion of FindDevices and FindFirstDevice: attribute name with
// exactly the text value.
Core::Attribute Criterion(const char* name, const std::string& value);

// Every device of the walk mode from from (Core::DeviceFinder's modes; by
// default from and its subtree, depth first; deleted devices skipped) that
// has each attribute of criteria with exactly its text; empty when from is.
std::vector<Common::shared_ptr<Core::Device> > FindDevices(
    const Common::shared_ptr<Core::Device>& from,
    const std::vector<Core::Attribute>& criteria,
    int mode = Core::DeviceFinder::kDepthFirst);
// The first of those devices, or empty.
Common::shared_ptr<Core::Device> FindFirstDevice(
    const Common::shared_ptr<Core::Device>& from,
    const std::vector<Core::Attribute>& criteria,
    int mode = Core::DeviceFinder::kDepthFirst);

// Reads device and everything below it again with the default predicate
// (every discovery, read, association and descent); what each step
// returned.
Core::Device::ResultList ReenumerateAll(
    const Common::shared_ptr<Core::Device>& device);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FRAMEWORK_DEVICE_LOOKUP_H_
