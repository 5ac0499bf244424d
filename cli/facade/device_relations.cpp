/*
 * Answers questions about arrays, drives and ports by walking the device model in two ways: a
 * depth-first search by type below a root, and a lookup of the first device behind a named
 * association. The helpers at the top do both and turn an empty handle or an absent association
 * into an empty result, so the public functions mostly check the type and pass the handle on. Used
 * space and both percentages come from one calculation, which keeps them consistent with each
 * other. Results are computed anew on each call.
 */
#include "cli/facade/device_relations.h"

#include <cmath>
#include <cstdlib>

#include "cli/facade/value_helpers.h"
#include "cli/strings/attribute_value_format.h"
#include "common/convertible.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_values.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_port.h"
#include "core/device_association.h"
#include "core/device_finder.h"

namespace {

namespace Dev = Interface::NIMBMod::Device;
namespace AC = Interface::StorageMod::ArrayController;
namespace Array = Interface::StorageMod::Array;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Port = Interface::StorageMod::Port;

// An empty handle has no type, so callers may use this as their null check too.
bool HasType(const DeviceHandle& device, const char* type) {
  return device && device->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, type);
}

// An empty root gives an empty list, so a caller can loop over the result of a failed controller
// lookup without a check of its own.
Core::DeviceFinder::DeviceList FindOfType(const DeviceHandle& root, const char* type) {
  Core::DeviceFinder::DeviceList found;
  if (!root) return found;
  Core::DeviceFinder finder(root);
  finder.AddCriterion(Core::Attribute(Dev::ATTR_NAME_TYPE, type));
  finder.Find(found, Core::DeviceFinder::kDepthFirst);
  return found;
}

// The first device of device's association name; empty when it has none
// or the association holds none.
DeviceHandle FirstAssociated(const DeviceHandle& device, const std::string& name) {
  if (!device || !device->HasAssociation(name)) return DeviceHandle();
  const Common::shared_ptr<Core::DeviceAssociation> association = device->GetAssociation(name);
  // A device may report the association and still yield an empty handle or an association without
  // devices; both must be ruled out before Begin() is dereferenced.
  if (!association || association->Begin() == association->End()) return DeviceHandle();
  return *association->Begin();
}

// Gives 0 for every kind of absence. CountArrayDataDrives, which must tell "no association" from
// "no drives", checks for the association itself first.
size_t DataDriveCount(const DeviceHandle& array) {
  if (!array || !array->HasAssociation(Array::ASSOCIATION_DATA_DRIVE)) return 0;
  const Common::shared_ptr<Core::DeviceAssociation> association = array->GetAssociation(Array::ASSOCIATION_DATA_DRIVE);
  return association ? association->Size() : 0;
}

// Both figures are in blocks.
struct Space {
  long double used;
  long double free;
};

// The next data offset is a position on each data drive, so it is multiplied by their number:
// offset 1000 on 3 drives gives 3000 used blocks. A text that is no number counts as 0. The array
// must not be empty; the callers check that.
Space SpaceOf(const DeviceHandle& array) {
  // Parsed as doubles, then computed in extended precision.
  const long double offset = std::strtod(array->GetValueFor(Array::ATTR_NAME_NEXT_DATA_OFFSET).c_str(), nullptr);
  const long double free = std::strtod(array->GetValueFor(Array::ATTR_NAME_FREE_BLOCKS).c_str(), nullptr);
  return {offset * static_cast<long double>(DataDriveCount(array)), free};
}

// part / (part + other) in percent, rounded half up to one decimal: "42.9".
std::string ShareText(long double part, long double other) {
  // With part 3 and other 4, 3/7 * 1000 + 0.5 is 429.07, floored to 429 and divided to 42.9. A
  // whole of 0 skips the division. Each share is rounded by itself, so two shares need not add up
  // to 100: 1 and 15 give 6.3 and 93.8.
  const long double whole = part + other;
  const double share = whole > 0 ? static_cast<double>(std::floor(part / whole * 1000 + 0.5L) / 10) : 0.0;
  const std::string text = DoubleToString(share);
  const size_t point = text.find('.');
  // Keeps the point and one digit after it, however many decimals the conversion wrote.
  return point == std::string::npos ? text : text.substr(0, point + 2);
}

// The mode part of a port-mode text after prefixLength characters.
std::string ModePart(const std::string& text, size_t prefixLength) {
  return text.size() > prefixLength ? text.substr(prefixLength) : "";
}

}  // namespace

std::string GetLogicalDriveNumberTextById(const DeviceHandle& device, const std::string& uniqueId) {
  for (const DeviceHandle& drive : FindOfType(GetControllerOfDevice(device), LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE)) {
    if (drive->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID) == uniqueId) {
      // The stored number is one less than the number shown: a stored "0" is returned as "1".
      return IncrementNumberString(drive->GetValueFor(LD::ATTR_NAME_DRIVE_NUMBER));
    }
  }
  return "";
}

std::string FormatPhysicalDriveList(const DeviceHandle& device, const Common::shared_ptr<Core::Capability>& capability) {
  if (!capability) return "";
  // Searched once, before the loop, since the same drives are compared with each instance.
  const Core::DeviceFinder::DeviceList drives =
      FindOfType(GetControllerOfDevice(device), PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
  std::string lines;
  for (Core::Capability::Iterator it = capability->Begin(); it != capability->End(); ++it) {
    if (!*it) continue;
    const std::string id = (*it)->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID);
    for (const DeviceHandle& drive : drives) {
      if (drive->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID) == id) {
        lines += "   " + GetPhysicalDriveDisplayName(drive, 0, true) + "\n";
        // One line per instance is enough; the next instance starts again at the first drive,
        // which keeps the capability's order.
        break;
      }
    }
  }
  return lines;
}

int CountArrayLogicalDrives(const DeviceHandle& device) {
  if (!HasType(device, Array::ATTR_VALUE_TYPE_ARRAY)) return -1;
  return static_cast<int>(FindOfType(device, LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE).size());
}

bool IsHBAModeActiveOrPending(const DeviceHandle& controller) {
  if (!controller) return false;
  // Enabled while the controller's mode is still another one means that the switch is waiting. A
  // controller already in HBA mode does not return here but goes on to the port check.
  if (!controller->HasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_HBA) &&
      controller->HasAttributeAndIs(AC::ATTR_NAME_HBA_MODE_ENABLED, AC::ATTR_VALUE_HBA_MODE_ENABLED_TRUE)) {
    return true;
  }
  if (!controller->HasAttributeAndIs(AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED, AC::ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE)) {
    return false;
  }
  for (const DeviceHandle& port : FindOfType(controller, Port::ATTR_VALUE_TYPE_PORT)) {
    const bool toHba = port->HasAttributeAndIs(Port::ATTR_NAME_PENDING_PORT_MODE, Port::ATTR_VALUE_PENDING_PORT_MODE_HBA);
    if (!toHba) continue;
    // The changed flag settles it without a look at the mode texts.
    if (port->HasAttributeAndIs(Port::ATTR_NAME_PORT_MODE_CHANGED, Port::ATTR_VALUE_PORT_MODE_CHANGED_TRUE)) return true;
    // The two attribute values carry prefixes of different lengths, 18 and 10 characters, so only
    // what follows them can be compared. Equal remainders mean that the port is already in the
    // mode it is set to, and the search goes on to the next port.
    const std::string pending = ModePart(port->GetValueFor(Port::ATTR_NAME_PENDING_PORT_MODE), 18);
    const std::string current = ModePart(port->GetValueFor(Port::ATTR_NAME_PORT_MODE), 10);
    if (pending != current) return true;
  }
  return false;
}

bool AreArrayLogicalDrivesOK(const DeviceHandle& device) {
  if (!HasType(device, Array::ATTR_VALUE_TYPE_ARRAY)) return true;
  for (const DeviceHandle& drive : FindOfType(device, LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE)) {
    // The first drive with another status decides; an array without logical drives counts as OK.
    if (!drive->HasAttributeAndIs(LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_OK)) return false;
  }
  return true;
}

std::string GetArrayUsedSpaceText(const DeviceHandle& array) {
  if (!array) return "";
  std::string blocks = LongDoubleToString(SpaceOf(array).used);
  // Drops the fraction, since a block count is whole; a text without a point stays as it is. The
  // used count is then formatted under the free-blocks attribute because both are block counts and
  // should read alike.
  blocks = blocks.substr(0, blocks.find('.'));
  return FormatAttributeValue(Array::ATTR_NAME_FREE_BLOCKS, blocks, "");
}

std::string GetArrayUsedSpacePercentText(const DeviceHandle& array) {
  if (!array) return ShareText(0, 0);
  const Space space = SpaceOf(array);
  return ShareText(space.used, space.free);
}

std::string GetArrayUnusedSpacePercentText(const DeviceHandle& array) {
  if (!array) return ShareText(0, 0);
  const Space space = SpaceOf(array);
  return ShareText(space.free, space.used);
}

DeviceHandle GetPortAssociatedDevice(const DeviceHandle& device) {
  const DeviceHandle associated = FirstAssociated(device, Port::ASSOCIATION_PORT_DEVICE);
  return associated ? associated : device;
}

std::string GetArrayDriveInterface(const DeviceHandle& device) {
  if (!HasType(device, Array::ATTR_VALUE_TYPE_ARRAY)) return "";
  const DeviceHandle drive = FirstAssociated(device, Array::ASSOCIATION_DATA_DRIVE);
  return drive ? drive->GetValueFor(PD::ATTR_NAME_INTERFACE) : "";
}

int CountArrayDataDrives(const DeviceHandle& device) {
  if (!HasType(device, Array::ATTR_VALUE_TYPE_ARRAY) || !device->HasAssociation(Array::ASSOCIATION_DATA_DRIVE)) return -1;
  return static_cast<int>(DataDriveCount(device));
}

// A physical drive reaches its array through the first association that leads anywhere. For an
// array the same lookup leads to one of its own drives, which the type check at the end
// recognises, so the array itself is returned.
DeviceHandle GetArrayOfDevice(const DeviceHandle& device) {
  if (!device) return device;
  DeviceHandle result = device;
  // Made once: the display sort asks this of every device it keys.
  static const std::string kAssociations[] = {Array::ASSOCIATION_DATA_DRIVE, Array::ASSOCIATION_TRANSIENT_DATA_DRIVE,
                                              Array::ASSOCIATION_SPARE_DRIVE};
  for (const std::string& name : kAssociations) {
    const DeviceHandle first = FirstAssociated(device, name);
    if (first) {
      result = first;
      break;
    }
  }
  // A logical drive finds its array through its parent; without a parent it stands for itself.
  if (HasType(result, LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE)) {
    return device->HasParent() ? device->GetParent() : device;
  }
  // Whatever was found counts only if it is an array or has no type at all; otherwise the device
  // asked about is the answer.
  if (result->HasAttribute(Dev::ATTR_NAME_TYPE) && !HasType(result, Array::ATTR_VALUE_TYPE_ARRAY)) return device;
  return result;
}
