// The group headings of drive listings: the array a drive belongs to, or
// the unassigned, HBA, pending-HBA and 4K-block groups outside arrays. A
// heading is given only when the group differs from the group of the
// drive printed last, so one heading stands above a run of drives.
#include "cli/show/show_op.h"
#include "cli/facade/device_names.h"
#include "cli/facade/device_relations.h"
#include "cli/strings/string_mapper.h"
#include "cli/words/cli_error.h"
#include "cli/targets/display_order.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_port.h"
#include "core/attributes/storagemod_port_mode.h"
#include "core/device_association.h"
#include "core/device_finder.h"

namespace {

namespace NDev = Interface::NIMBMod::Device;
namespace AC = Interface::StorageMod::ArrayController;
namespace AR = Interface::StorageMod::Array;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace PT = Interface::StorageMod::Port;

// The devices of device's association name, in association order.
Core::DeviceFinder::DeviceList Associated(const Common::shared_ptr<Core::Device>& device, const char* name) {
  Core::DeviceFinder::DeviceList devices;
  if (!device->HasAssociation(name)) return devices;
  const Common::shared_ptr<Core::DeviceAssociation> association = device->GetAssociation(name);
  if (!association) return devices;
  for (auto it = association->Begin(); it != association->End(); ++it) {
    if (*it) devices.push_back(*it);
  }
  return devices;
}

// The array a drive of an array continues with: its data array, its
// transient data array, else the array it is a spare of. A spare of
// several arrays goes under the one labelled as the target, else under
// the one the display order hands out for this listing of it.
Common::shared_ptr<Core::Device> ArrayOfDrive(const Common::shared_ptr<Core::Device>& drive,
                                              const std::string& target) {
  for (const char* name : {PD::ASSOCIATION_DATA_DRIVE, PD::ASSOCIATION_TRANSIENT_DATA_DRIVE}) {
    const Core::DeviceFinder::DeviceList arrays = Associated(drive, name);
    if (!arrays.empty()) return *arrays.begin();
  }
  const Core::DeviceFinder::DeviceList spareOf = Associated(drive, PD::ASSOCIATION_SPARE_DRIVE);
  if (spareOf.empty()) return Common::shared_ptr<Core::Device>();
  if (!target.empty()) {
    for (auto it = spareOf.begin(); it != spareOf.end(); ++it) {
      if ((*it)->HasAttributeAndIs(AR::ATTR_NAME_ARRAY_LABEL, target)) return *it;
    }
  }
  const Common::shared_ptr<Core::Device> picked = PickSpareArray(drive, false);
  if (picked && picked.get() != drive.get()) return picked;
  return *spareOf.begin();
}

std::string ArrayHeading(const Common::shared_ptr<Core::Device>& array) {
  std::string heading =
      array->HasAttributeAndIs(AR::ATTR_NAME_ARRAY_TYPE, AR::ATTR_VALUE_ARRAY_TYPE_CACHE) ? "\n   Zephcache array "
                                                                                          : "\n   array ";
  if (array->HasAttribute(AR::ATTR_NAME_ARRAY_LABEL)) heading += array->GetValueFor(AR::ATTR_NAME_ARRAY_LABEL);
  if (array->HasAttributeAndIs(AR::ATTR_NAME_STATUS, AR::ATTR_VALUE_STATUS_FAILED)) heading += " (Failed)";
  heading += "\n\n";
  if (array->HasAttributeAndIs(AR::ATTR_NAME_ARRAY_HAS_GAPS, AR::ATTR_VALUE_ARRAY_HAS_GAPS_TRUE)) {
    heading += WrapText(MapString("STR_MSG_ARRAY_GAPS") + "\n\n", "", 79);
  }
  if (array->HasAttributeAndIs(AR::ATTR_NAME_STATUS, AR::ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE)) {
    heading += WrapText(MapString("STR_MSG_ARRAY_RPI_IN_PROGRESS"), "", 79) + "\n" + "\n";
  }
  return heading;
}

}  // namespace

std::string CShowOp::GetConfigGroupHeading(Common::shared_ptr<Core::Device>& device) {
  if (!device) return "";
  std::string heading;
  const std::string type = device->GetValueFor(NDev::ATTR_NAME_TYPE);
  const bool fourK = type == PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN;
  const std::string driveType = device->GetValueFor(PD::ATTR_NAME_DRIVE_TYPE);
  const bool outsideArrays = device->HasAttribute(PD::ATTR_NAME_DRIVE_TYPE) &&
                             (driveType == PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED ||
                              driveType == PD::ATTR_VALUE_DRIVE_TYPE_HBA_MODE ||
                              driveType == PD::ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING);
  if ((outsideArrays && m_sLastConfigGroup != driveType) || (fourK && m_sLastConfigGroup != type)) {
    const std::string previous = m_sLastConfigGroup;
    m_sLastConfigGroup = PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED;
    if (fourK) {
      if (previous != PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN) heading = "\n   4K Blocksize Physical Drive \n\n";
      m_sLastConfigGroup = PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN;
    } else {
      const Common::shared_ptr<Core::Device> controller = GetControllerOfDevice(device);
      const Common::shared_ptr<Core::Device> port = GetPortAssociatedDevice(device);
      const bool hba = (controller && controller->HasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_MODE,
                                                                    AC::ATTR_VALUE_CONTROLLER_MODE_HBA)) ||
                       (port && port->HasAttributeAndIs(PT::ATTR_NAME_PORT_MODE, PT::ATTR_VALUE_PORT_MODE_HBA));
      if (hba) {
        heading = "\n   HBA Drives\n\n";
        m_sLastConfigGroup = PD::ATTR_VALUE_DRIVE_TYPE_HBA_MODE;
      } else if (driveType == PD::ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING) {
        heading = "\n   Pending HBA Drives\n\n";
        m_sLastConfigGroup = PD::ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING;
      } else {
        heading = "\n   unassigned\n\n";
      }
    }
  }
  if (m_bConfig || !device->HasParent()) return heading;

  // Up from the device to its array; a drive of an array goes there through
  // its association, anything else through its parents.
  while (device) {
    if (device->HasAttributeAndIs(NDev::ATTR_NAME_TYPE, AR::ATTR_VALUE_TYPE_ARRAY) &&
        device->HasAttribute(AR::ATTR_NAME_ARRAY_NUMBER)) {
      const std::string number = device->GetValueFor(AR::ATTR_NAME_ARRAY_NUMBER);
      if (number == m_sLastConfigGroup) return heading;
      m_sLastConfigGroup = number;
      return ArrayHeading(device);
    }
    if (device->HasAttributeAndIs(NDev::ATTR_NAME_TYPE, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE) &&
        !device->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED)) {
      const Common::shared_ptr<Core::Device> array = ArrayOfDrive(device, m_sTarget);
      if (array) {
        device = array;
        continue;
      }
    }
    if (!device->HasParent()) return heading;
    device = device->GetParent();
  }
  return heading;
}
