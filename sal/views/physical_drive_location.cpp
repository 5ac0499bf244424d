/*
 * Builds location texts from a drive's own attributes and finds the ids of the devices around it.
 * The text functions join a message key and its arguments with "|" and look at nothing but the
 * drive. The holder and cage lookups climb the parent links, while the port lookup follows an
 * association first and falls back to a name search below the master device.
 */
#include "sal/views/physical_drive_location.h"

#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_drive_cage.h"
#include "core/attributes/storagemod_port.h"
#include "core/device_association.h"
#include "core/device_finder.h"
#include "sal/sal_globals.h"

namespace VLKSAL_PRIVATE {

namespace {

namespace Device = Interface::NIMBMod::Device;
namespace Port = Interface::StorageMod::Port;

}  // namespace

std::string GetPhysicalDriveBayText(const Common::shared_ptr<Core::Device>& drive) {
  if (!drive || !drive->HasAttribute("ATTR_NAME_BAY")) return std::string();
  return std::string("STR_BAY_NUMBER|").append(drive->GetValueFor("ATTR_NAME_BAY"));
}

std::string GetPhysicalDriveLocationText(const Common::shared_ptr<Core::Device>& drive) {
  if (!drive || !drive->HasAttribute("ATTR_NAME_BOX")) return std::string();
  const std::string box = drive->GetValueFor("ATTR_NAME_BOX");
  // A port that is absent or marked unknown empties the whole text, even when box and bay are
  // known.
  if (!drive->HasAttribute("ATTR_NAME_PORT") || drive->HasAttributeAndIs("ATTR_NAME_PORT", "ATTR_VALUE_PORT_UNKNOWN")) {
    return std::string();
  }
  const std::string port = drive->GetValueFor("ATTR_NAME_PORT");
  std::string text;
  // Port "P1", box "1" and bay "4" give "STR_PORT_BOX_BAY|P1|1|4"; with box "0" the same drive
  // gives "STR_PORT_NOBOX_BAY|P1|4".
  if (box != "0" && box != "ATTR_VALUE_BOX_UNKNOWN") {
    text.assign("STR_PORT_BOX_BAY|").append(port).append("|").append(box).append("|");
    text.append(drive->GetValueFor("ATTR_NAME_BAY"));
  } else if (drive->HasAttribute("ATTR_NAME_BAY")) {
    text.assign("STR_PORT_NOBOX_BAY|").append(port).append("|").append(drive->GetValueFor("ATTR_NAME_BAY"));
  } else {
    text.assign("STR_PORT_NOBOX_NOBAY|").append(port);
  }
  return text;
}

std::string GetDriveHolderId(const Common::shared_ptr<Core::Device>& device) {
  if (!device) return std::string();
  Common::shared_ptr<Core::Device> holder = device;
  if (holder->HasParent()) holder = holder->GetParent();
  // A cage is stepped over once, and only if it has a parent itself; a cage at the top of the tree
  // remains the holder.
  if (holder && holder->HasParent() &&
      holder->HasAttributeAndIs(Device::ATTR_NAME_TYPE, Interface::StorageMod::DriveCage::ATTR_VALUE_TYPE_DRIVE_CAGE))
    holder = holder->GetParent();
  return holder ? holder->GetValueFor(Device::ATTR_NAME_UNIQUE_ID) : std::string();
}

std::string GetFirstDriveCageId(const Common::shared_ptr<Core::Device>& device) {
  Common::shared_ptr<Core::Device> above = device;
  // The climb starts at the parent, so a device that is itself a cage does not count as its own
  // cage.
  while (above && above->HasParent()) {
    above = above->GetParent();
    if (above && above->HasAttributeAndIs(Device::ATTR_NAME_TYPE, Interface::StorageMod::DriveCage::ATTR_VALUE_TYPE_DRIVE_CAGE))
      return above->GetValueFor(Device::ATTR_NAME_UNIQUE_ID);
  }
  return std::string();
}

std::string GetPhysicalDrivePortId(const Common::shared_ptr<Core::Device>& drive) {
  const std::string unknown("STR_UNKNOWN");
  if (!drive) return unknown;
  if (drive->HasAssociation(Port::ASSOCIATION_PORT_DEVICE)) {
    const Common::shared_ptr<Core::DeviceAssociation> ports = drive->GetAssociation(Port::ASSOCIATION_PORT_DEVICE);
    // A port found this way answers even with an empty id: no name search.
    if (ports && ports->Begin() != ports->End() && *ports->Begin()) {
      const std::string id = (*ports->Begin())->GetValueFor(Device::ATTR_NAME_UNIQUE_ID);
      // An associated port whose id reads "STR_UNKNOWN" does not end the lookup; the search by
      // port name still gets its turn.
      if (id != unknown) return id;
    }
  }
  if (!drive->HasAttribute("ATTR_NAME_PORT")) return unknown;
  const Common::shared_ptr<Core::Device> master = SALGlobals.m_deviceManager.GetMasterDevice();
  if (!master) return unknown;
  Core::DeviceFinder finder(master);
  finder.AddCriterion(Core::Attribute(Device::ATTR_NAME_TYPE, Port::ATTR_VALUE_TYPE_PORT));
  Core::DeviceFinder::DeviceList found;
  finder.Find(found, Core::DeviceFinder::kDepthFirst);
  const std::string name = drive->GetValueFor("ATTR_NAME_PORT");
  // Should several ports carry the same name, the first in depth-first order wins.
  for (auto it = found.begin(); it != found.end(); ++it) {
    if ((*it)->GetValueFor(Port::ATTR_NAME_PORT_NAME) == name) return (*it)->GetValueFor(Device::ATTR_NAME_UNIQUE_ID);
  }
  return unknown;
}

}  // namespace VLKSAL_PRIVATE
