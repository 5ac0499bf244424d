#include "cli/show/show_relations.h"

#include <cmath>
#include <cstdlib>

#include "cli/strings/attribute_value_format.h"
#include "cli/strings/message_ids.h"
#include "cli/strings/string_mapper.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_values.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_port.h"
#include "core/attributes/storagemod_remote_volume.h"
#include "core/attributes/storagemod_storage_enclosure.h"
#include "core/attributes/storagemod_tape_drive.h"
#include "core/device_association.h"
#include "core/device_finder.h"

namespace ShowRelations {

namespace {

namespace NDev = Interface::NIMBMod::Device;
namespace AC = Interface::StorageMod::ArrayController;
namespace AR = Interface::StorageMod::Array;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace PT = Interface::StorageMod::Port;
namespace RV = Interface::StorageMod::RemoteVolume;
namespace SE = Interface::StorageMod::StorageEnclosure;
namespace TD = Interface::StorageMod::TapeDrive;

std::string TypeOf(const Common::shared_ptr<Core::Device>& device) {
  return device ? device->GetValueFor(NDev::ATTR_NAME_TYPE) : std::string();
}

// The storage enclosure that holds device, or device itself when none does.
Common::shared_ptr<Core::Device> EnclosureOf(const Common::shared_ptr<Core::Device>& device) {
  Common::shared_ptr<Core::Device> current = device;
  while (current && current->HasParent() && current->HasAttribute(NDev::ATTR_NAME_TYPE) &&
         TypeOf(current) != SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE) {
    current = current->GetParent();
  }
  if (!current) return device;
  if (current->HasAttribute(NDev::ATTR_NAME_TYPE) && TypeOf(current) != SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE) {
    return device;
  }
  return current;
}

}  // namespace

Common::shared_ptr<Core::Device> ControllerOf(const Common::shared_ptr<Core::Device>& device) {
  Common::shared_ptr<Core::Device> current = device;
  while (current && current->HasParent() && !current->HasAttribute(AC::ATTR_NAME_CONTROLLER_NAME)) {
    current = current->GetParent();
  }
  return current;
}

bool ResolveDriveWithLocation(Common::shared_ptr<Core::Device>& device, bool tape) {
  if (!device) return false;
  const bool fourK = TypeOf(device) == PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN;
  const char* type = tape ? TD::ATTR_VALUE_TYPE_TAPE_DRIVE
                          : (fourK ? PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN : PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
  Core::DeviceFinder finder(device);
  finder.AddCriterion(Core::Attribute(NDev::ATTR_NAME_TYPE, type));
  device = finder.FindFirst(2);
  if (!device) return false;
  return device->HasAttribute(PD::ATTR_NAME_BOX) && device->HasAttribute(PD::ATTR_NAME_BAY);
}

std::string PhysicalDriveName(const Common::shared_ptr<Core::Device>& device, bool withPrefix) {
  Common::shared_ptr<Core::Device> probe = device;
  if (!ResolveDriveWithLocation(probe, false)) return "";
  std::string name;
  if (withPrefix) {
    name = TypeOf(device) == PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN ? "4K Blocksize Physical Drive " : "physicaldrive ";
  }
  if (device->HasAttribute(PD::ATTR_NAME_PORT)) name += device->GetValueFor(PD::ATTR_NAME_PORT) + ":";
  if (device->HasAttribute(PD::ATTR_NAME_BOX)) name += device->GetValueFor(PD::ATTR_NAME_BOX) + ":";
  if (device->HasAttribute(PD::ATTR_NAME_BAY)) name += device->GetValueFor(PD::ATTR_NAME_BAY);
  return name;
}

std::string LogicalDriveName(const Common::shared_ptr<Core::Device>& device) {
  if (!device) return "";
  const std::string type = TypeOf(device);
  if (device->HasAttribute(LD::ATTR_NAME_DRIVE_NUMBER)) {
    return "logicaldrive " +
           FormatAttributeValue(LD::ATTR_NAME_DRIVE_NUMBER, device->GetValueFor(LD::ATTR_NAME_DRIVE_NUMBER), type);
  }
  if (device->HasAttribute(RV::ATTR_NAME_VOLUME_NUMBER)) {
    return "logicaldrive " +
           FormatAttributeValue(RV::ATTR_NAME_VOLUME_NUMBER, device->GetValueFor(RV::ATTR_NAME_VOLUME_NUMBER), type);
  }
  return "";
}

std::string EnclosureName(const Common::shared_ptr<Core::Device>& device, bool showForm) {
  const std::string indent = showForm ? "   " : "";
  const Common::shared_ptr<Core::Device> enclosure = EnclosureOf(device);
  if (!enclosure || TypeOf(enclosure) != SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE) return "";
  std::string text = indent + MapString(SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE);
  bool named = false;
  if (enclosure->HasAttribute(SE::ATTR_NAME_MARKETING_NAME)) {
    const std::string marketing = enclosure->GetValueFor(SE::ATTR_NAME_MARKETING_NAME);
    if (marketing != "Storage Enclosure" && !marketing.empty()) {
      text = indent + marketing;
      named = true;
    }
  }
  if (!named && enclosure->HasAttribute(SE::ATTR_NAME_PRODUCT_ID)) {
    text = indent + enclosure->GetValueFor(SE::ATTR_NAME_PRODUCT_ID);
    named = true;
  }
  const bool hasSerial = !enclosure->GetValueFor(SE::ATTR_NAME_SERIAL_NUMBER).empty();
  if (enclosure->HasAttributeAndIs(SE::ATTR_NAME_LOCATION, SE::ATTR_VALUE_LOCATION_INTERNAL) &&
      (!named || !hasSerial)) {
    text = indent + MapString(SE::ATTR_VALUE_LOCATION_INTERNAL) + " " + "Drive Cage";
  }
  if (enclosure->HasAttribute(SE::ATTR_NAME_PORT)) {
    std::string port = enclosure->GetValueFor(SE::ATTR_NAME_PORT);
    if (port.empty() || port == "  ") port = MapString(Cli::Strings::STR_UNKNOWN);
    text += " at Port " + port;
  }
  const std::string box = enclosure->GetValueFor(SE::ATTR_NAME_BOX);
  if (!box.empty()) text += ", Box " + box;
  if (showForm) {
    text += enclosure->HasAttributeAndIs(SE::ATTR_NAME_STATUS, SE::ATTR_VALUE_STATUS_OK)
                ? ", OK"
                : ", Not OK: Check device status detail";
  }
  return text;
}

Common::shared_ptr<Core::Device> PortAssociatedDevice(const Common::shared_ptr<Core::Device>& device) {
  if (!device || !device->HasAssociation(PT::ASSOCIATION_PORT_DEVICE)) return device;
  const Common::shared_ptr<Core::DeviceAssociation> association = device->GetAssociation(PT::ASSOCIATION_PORT_DEVICE);
  if (!association || association->Begin() == association->End() || !*association->Begin()) return device;
  return *association->Begin();
}

int DataDriveCount(const Common::shared_ptr<Core::Device>& device) {
  if (!device || TypeOf(device) != AR::ATTR_VALUE_TYPE_ARRAY || !device->HasAssociation(PD::ASSOCIATION_DATA_DRIVE)) {
    return -1;
  }
  const Common::shared_ptr<Core::DeviceAssociation> association = device->GetAssociation(PD::ASSOCIATION_DATA_DRIVE);
  return association ? static_cast<int>(association->Size()) : -1;
}

std::string IncrementNumberText(const std::string& text) {
  const double value = std::strtod(text.c_str(), nullptr) + 1.0;
  if (!std::isfinite(value)) return "0";
  return std::to_string(static_cast<long long>(std::trunc(value)));
}

bool FullStripeBlocks(const std::string& raid, std::uint64_t strip, std::uint32_t drives,
                      std::uint32_t parityGroups, std::uint64_t& blocks) {
  std::uint32_t factor = drives;
  if (raid == LD::ATTR_VALUE_RAID_0) {
    factor = drives;
  } else if (raid == LD::ATTR_VALUE_RAID_1 || raid == LD::ATTR_VALUE_RAID_10) {
    factor = drives / 2;
  } else if (raid == LD::ATTR_VALUE_RAID_1VOZ || raid == LD::ATTR_VALUE_RAID_10VOZ) {
    factor = drives / 3;
  } else if (raid == LD::ATTR_VALUE_RAID_5) {
    if (drives < 1) return false;
    factor = drives - 1;
  } else if (raid == LD::ATTR_VALUE_RAID_6) {
    if (drives < 2) return false;
    factor = drives - 2;
  } else if (raid == LD::ATTR_VALUE_RAID_50) {
    if (parityGroups == 0 || drives < parityGroups) return false;
    factor = (drives - parityGroups) / parityGroups;
  } else if (raid == LD::ATTR_VALUE_RAID_60) {
    if (parityGroups == 0 || drives < 2 * parityGroups) return false;
    factor = (drives - 2 * parityGroups) / parityGroups;
  }
  blocks = strip * factor;
  return true;
}

}  // namespace ShowRelations
