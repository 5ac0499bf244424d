/*
 * Builds display names from a device's stored attributes and from its place in the tree.
 * GetDeviceTypeText picks the builder by the device's type attribute and falls back on the unique
 * id when that builder gives an empty text, so an empty string serves throughout as the sign that
 * no name could be made. The array, controller and enclosure functions climb parent links, while
 * the drive resolvers search downwards and rebind the handle they are given. Nothing is kept
 * between calls: each name is read afresh from the tree. PhysicalDriveLocationLess works on the
 * raw port, box and bay values, not on the names.
 */
#include "cli/facade/device_names.h"

#include "cli/strings/attribute_value_format.h"
#include "cli/strings/device_display_name.h"
#include "cli/strings/message_ids.h"
#include "cli/strings/string_mapper.h"
#include "common/device_text.h"
#include "common/string_utils.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_expander.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_remote_volume.h"
#include "core/attributes/storagemod_sep.h"
#include "core/attributes/storagemod_storage_enclosure.h"
#include "core/attributes/storagemod_storage_system.h"
#include "core/attributes/storagemod_tape_drive.h"
#include "core/device_finder.h"

namespace {

namespace Dev = Interface::NIMBMod::Device;
namespace AC = Interface::StorageMod::ArrayController;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace Encl = Interface::StorageMod::StorageEnclosure;
namespace SEP = Interface::StorageMod::SEP;

std::string TypeOf(const DeviceHandle& device) { return device ? device->GetValueFor(Dev::ATTR_NAME_TYPE) : ""; }

// An empty handle has no type and gives false, which lets callers pass the result of a walk or a
// missing parent without a test of their own.
bool HasType(const DeviceHandle& device, const char* type) {
  return device && device->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, type);
}

// The signed decimal number at the start of text; 0 without digits.
long long NumberOf(const std::string& text) { return Common::StringToNumber<long long>(text); }

// Rebinds the caller's handle: on success to the drive, and on a failed search to an empty handle,
// so a caller that still needs the starting device must pass a copy.
bool ResolveDrive(DeviceHandle& device, const char* type) {
  if (!device) return false;
  // The walk starts with the device itself, which is mostly the drive.
  if (device->IsValid() && device->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, type)) return true;
  Core::DeviceFinder finder(device);
  finder.AddCriterion(Core::Attribute(Dev::ATTR_NAME_TYPE, type));
  device = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  return static_cast<bool>(device);
}

}  // namespace

namespace {

// Appends text to name, padded as PadWithZeros pads it.
void AppendPadded(std::string& name, const std::string& text, size_t width) {
  // The comparison adds 1 to the size instead of taking it from width, because these are unsigned:
  // width - 1 - size would wrap to a huge count for a long text. With width 6 and "12", 3 < 6
  // holds and 6 - 1 - 2 = 3 zeros give "00012".
  if (width != 0 && text.size() + 1 < width) name.append(width - 1 - text.size(), '0');
  name += text;
}

}  // namespace

std::string PadWithZeros(const std::string& text, size_t width) {
  std::string padded;
  AppendPadded(padded, text, width);
  return padded;
}

std::string GetLogicalDriveDisplayName(const DeviceHandle& device, size_t width) {
  if (!device) return "";
  const char* number = nullptr;
  // The drive number wins when a device carries both attributes. The chosen attribute name is kept
  // because the formatter below needs it along with the value and the device type.
  if (device->HasAttribute(Interface::StorageMod::LogicalDrive::ATTR_NAME_DRIVE_NUMBER)) {
    number = Interface::StorageMod::LogicalDrive::ATTR_NAME_DRIVE_NUMBER;
  } else if (device->HasAttribute(Interface::StorageMod::RemoteVolume::ATTR_NAME_VOLUME_NUMBER)) {
    number = Interface::StorageMod::RemoteVolume::ATTR_NAME_VOLUME_NUMBER;
  } else {
    return "";
  }
  return "logicaldrive " + PadWithZeros(FormatAttributeValue(number, device->GetValueFor(number), TypeOf(device)), width);
}

std::string GetArrayDisplayName(const DeviceHandle& device, size_t width) {
  DeviceHandle current = device;
  if (!current) return "";
  while (current->HasParent() && !current->HasAttribute(Interface::StorageMod::Array::ATTR_NAME_ARRAY_LABEL)) {
    DeviceHandle parent = current->GetParent();
    if (!parent) break;
    current = parent;
  }
  // The loop also ends at a device without a parent, so the label has to be tested again before it
  // is read.
  if (!current->HasAttribute(Interface::StorageMod::Array::ATTR_NAME_ARRAY_LABEL)) return "";
  return "array " + PadWithZeros(current->GetValueFor(Interface::StorageMod::Array::ATTR_NAME_ARRAY_LABEL), width);
}

bool ResolveDriveWithLocation(DeviceHandle& device, bool tape) {
  // The block size is read before ResolveDrive rebinds device. It is the type of the starting
  // device that counts: starting from anything but a 4K drive, the search is for the 512-byte
  // type. With tape set, the block size plays no part.
  const bool fourK = HasType(device, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN);
  const char* type = tape ? Interface::StorageMod::TapeDrive::ATTR_VALUE_TYPE_TAPE_DRIVE
                          : (fourK ? PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN : PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
  if (!ResolveDrive(device, type)) return false;
  // A drive that was found but lacks box or bay gives false with device already rebound to it, so
  // false does not mean that the handle is empty or unchanged.
  return device->HasAttribute(PD::ATTR_NAME_BOX) && device->HasAttribute(PD::ATTR_NAME_BAY);
}

// CMFacade::ResolveDriveWithPort: the facade's operation uses nothing of the facade.
bool ResolveDriveWithPort(DeviceHandle& device, bool tape) {
  const char* type = tape ? Interface::StorageMod::TapeDrive::ATTR_VALUE_TYPE_TAPE_DRIVE : PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE;
  if (!ResolveDrive(device, type)) return false;
  return device->HasAttribute(PD::ATTR_NAME_PORT);
}

std::string GetPhysicalDriveDisplayName(const DeviceHandle& device, size_t width, bool withPrefix) {
  // The resolver rebinds its argument, so it gets a copy; the prefix and the parts below are read
  // from device.
  DeviceHandle located = device;
  if (!ResolveDriveWithLocation(located, false)) return "";
  std::string name;
  name.reserve(64);
  if (withPrefix) {
    name = HasType(device, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN) ? "4K Blocksize Physical Drive " : "physicaldrive ";
  }
  // Every drive of a show is named, most of them more than once: each
  // part is looked up once.
  if (const Core::AttributeValue* port = device->FindValue(PD::ATTR_NAME_PORT)) {
    // Each part is padded by itself, before its colon. Width 6 turns port 1I, box 1, bay 3 into
    // "0001I:00001:00003", so that as text bay 9 ("00009") sorts before bay 10 ("00010").
    AppendPadded(name, port->GetText(), width);
    name += ':';
  }
  if (const Core::AttributeValue* box = device->FindValue(PD::ATTR_NAME_BOX)) {
    AppendPadded(name, box->GetText(), width);
    name += ':';
  }
  if (const Core::AttributeValue* bay = device->FindValue(PD::ATTR_NAME_BAY)) AppendPadded(name, bay->GetText(), width);
  return name;
}

// CMFacade::GetPhysicalDriveNameById: the facade's operation, which needs
// nothing of the facade but the type test. The found drive is a 512-byte
// one, so its prefixed name less "physicaldrive " is the unprefixed name.
std::string GetPhysicalDriveNameById(const DeviceHandle& device, const std::string& uniqueId) {
  if (!device) return "";
  // The type test makes a controller its own root even when it lacks the name attribute by which
  // GetControllerOfDevice stops; the walk would otherwise climb past it.
  const DeviceHandle root = HasType(device, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER) ? device : GetControllerOfDevice(device);
  Core::DeviceFinder finder(root);
  finder.AddCriterion(Core::Attribute(Dev::ATTR_NAME_TYPE, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE));
  finder.AddCriterion(Core::Attribute(Dev::ATTR_NAME_UNIQUE_ID, uniqueId));
  const DeviceHandle drive = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  if (!drive) return "";
  return GetPhysicalDriveDisplayName(drive, 0, false);
}

DeviceHandle GetControllerOfDevice(const DeviceHandle& device) {
  DeviceHandle current = device;
  if (!current) return current;
  while (current->HasParent() && !current->HasAttribute(AC::ATTR_NAME_CONTROLLER_NAME)) {
    DeviceHandle parent = current->GetParent();
    if (!parent) break;
    current = parent;
  }
  return current;
}

DeviceHandle GetEnclosureOfDevice(const DeviceHandle& device) {
  DeviceHandle current = device;
  if (!current) return current;
  while (current->HasParent() && current->HasAttribute(Dev::ATTR_NAME_TYPE) &&
         !HasType(current, Encl::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE)) {
    DeviceHandle parent = current->GetParent();
    if (!parent) break;
    current = parent;
  }
  // Reaching the top on a typed device that is no enclosure gives back the starting device. A
  // device without a type is returned as it is, so the result need not be an enclosure and callers
  // have to test its type, as GetEnclosureDisplayName does.
  if (current->HasAttribute(Dev::ATTR_NAME_TYPE) && !HasType(current, Encl::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE)) {
    return device;
  }
  return current;
}

std::string GetEnclosureDisplayName(const DeviceHandle& device, bool showForm) {
  const std::string indent = showForm ? "   " : "";
  const DeviceHandle enclosure = GetEnclosureOfDevice(device);
  if (!HasType(enclosure, Encl::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE)) return "";
  std::string name = indent + MapString(Encl::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE);
  bool named = false;
  bool marketingNameTaken = false;
  // The generic "Storage Enclosure" does not count as a name. An empty marketing name sets named
  // but not marketingNameTaken, so the product id can still replace it.
  if (enclosure->HasAttribute(Encl::ATTR_NAME_MARKETING_NAME) &&
      enclosure->GetValueFor(Encl::ATTR_NAME_MARKETING_NAME) != "Storage Enclosure") {
    name = indent + enclosure->GetValueFor(Encl::ATTR_NAME_MARKETING_NAME);
    named = true;
    marketingNameTaken = !enclosure->GetValueFor(Encl::ATTR_NAME_MARKETING_NAME).empty();
  }
  if (!marketingNameTaken && enclosure->HasAttribute(Encl::ATTR_NAME_PRODUCT_ID)) {
    // The product id is the processor's inquiry bytes as they stand (an
    // enclosure behind a host bus adapter): a control byte there, ESC for
    // one, would reach the terminal, so each byte outside printable ASCII
    // is shown as '?'.
    name = indent + Common::PrintableText(enclosure->GetValueFor(Encl::ATTR_NAME_PRODUCT_ID));
    named = true;
  }
  const bool hasSerial = !enclosure->GetValueFor(Encl::ATTR_NAME_SERIAL_NUMBER).empty();
  // An internal enclosure keeps the name found above only if it has both a name and a serial
  // number; otherwise the drive cage wording replaces it, even over a marketing name.
  if (enclosure->HasAttributeAndIs(Encl::ATTR_NAME_LOCATION, Encl::ATTR_VALUE_LOCATION_INTERNAL) &&
      (!named || !hasSerial)) {
    name = indent + MapString(Encl::ATTR_VALUE_LOCATION_INTERNAL) + " " + "Drive Cage";
  }
  if (enclosure->HasAttribute(Encl::ATTR_NAME_PORT)) {
    std::string port = enclosure->GetValueFor(Encl::ATTR_NAME_PORT);
    // A port attribute that is present but empty, or exactly two blanks, is shown by the word for
    // unknown; without the attribute the port part is left out altogether.
    if (port.empty() || port == "  ") port = MapString(Cli::Strings::STR_UNKNOWN);
    name += " at Port " + port;
  }
  const std::string box = enclosure->GetValueFor(Encl::ATTR_NAME_BOX);
  if (!box.empty()) name += ", Box " + box;
  if (showForm) {
    name += enclosure->HasAttributeAndIs(Encl::ATTR_NAME_STATUS, Encl::ATTR_VALUE_STATUS_OK)
                ? ", OK"
                : ", Not OK: Check device status detail";
  }
  return name;
}

std::string GetSepOrExpanderDisplayName(const DeviceHandle& device) {
  if (!device) return "";
  // Everything that is not a SEP is worded as an expander here, so the caller has to choose by
  // type first, as GetDeviceTypeText does.
  if (!HasType(device, SEP::ATTR_VALUE_TYPE_SEP)) {
    return "Expander " + Common::Trim(device->GetValueFor(Interface::StorageMod::Expander::ATTR_NAME_DEVICE_NUMBER));
  }
  if (device->HasAttribute(Encl::ATTR_NAME_MARKETING_NAME)) {
    const std::string name = device->GetValueFor(Encl::ATTR_NAME_MARKETING_NAME);
    // The bare marketing name "SEP" would not tell one SEP from another, so it falls through to
    // the form with vendor, model and number.
    if (name != "SEP") return name;
  }
  const DeviceHandle parent = device->HasParent() ? device->GetParent() : DeviceHandle();
  const std::string base = HasType(parent, Encl::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE) ? "Enclosure SEP" : "SEP";
  const std::string number = Common::TrimRight(device->GetValueFor(SEP::ATTR_NAME_DEVICE_NUMBER));
  std::string model;
  if (device->HasAttribute(SEP::ATTR_NAME_PRODUCT_ID)) {
    // Shown printable, as the enclosure's name above.
    model = Common::PrintableText(
        Common::TrimRight(MapString(SEP::ATTR_NAME_PRODUCT_ID) + " " + device->GetValueFor(SEP::ATTR_NAME_PRODUCT_ID)));
  }
  std::string vendor;
  if (device->HasAttribute(Encl::ATTR_NAME_VENDOR_ID)) {
    // The comma is added after the trim and belongs to the vendor part, so without a vendor the
    // text reads "SEP (Model M) 250", with no stray separator.
    vendor = Common::TrimRight(MapString(Encl::ATTR_NAME_VENDOR_ID) + " " + device->GetValueFor(Encl::ATTR_NAME_VENDOR_ID)) + ", ";
  }
  return base + " (" + vendor + model + ") " + number;
}

std::string GetDeviceTypeText(const DeviceHandle& device, size_t width) {
  if (!device) return "";
  std::string text;
  const std::string type = TypeOf(device);
  if (type == AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER ||
      type == Interface::StorageMod::StorageSystem::ATTR_VALUE_TYPE_STORAGE_SYSTEM) {
    text = GetDeviceDisplayName(device);
  } else if (type == Interface::StorageMod::Array::ATTR_VALUE_TYPE_ARRAY) {
    text = GetArrayDisplayName(device, width);
  } else if (type == Interface::StorageMod::LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE) {
    text = GetLogicalDriveDisplayName(device, width);
  } else if (type == PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE || type == PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN) {
    text = GetPhysicalDriveDisplayName(device, width, true);
  } else if (type == Encl::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE) {
    text = GetEnclosureDisplayName(device, false);
  } else if (type == SEP::ATTR_VALUE_TYPE_SEP || type == Interface::StorageMod::Expander::ATTR_VALUE_TYPE_EXPANDER) {
    text = GetSepOrExpanderDisplayName(device);
  }
  // Catches types without a builder as well as builders that gave up, such as a physical drive
  // without box or bay.
  if (text.empty()) text = device->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID);
  return text;
}

// Both handles are dereferenced at once, so neither may be empty.
bool PhysicalDriveLocationLess(const DeviceHandle& a, const DeviceHandle& b) {
  if (!a->HasAttribute(PD::ATTR_NAME_PORT) || !b->HasAttribute(PD::ATTR_NAME_PORT)) return true;
  const std::string portA = a->GetValueFor(PD::ATTR_NAME_PORT);
  const std::string portB = b->GetValueFor(PD::ATTR_NAME_PORT);
  if (portA != portB) {
    if (portA.size() == 2 && portB.size() == 2) {
      const bool digitA = portA[1] >= '0' && portA[1] <= '9';
      const bool digitB = portB[1] >= '0' && portB[1] <= '9';
      if (digitA && digitB) return portA < portB;
      if (digitA) return false;
      if (digitB) return true;
      // 1I before 1E.
      if (portA[1] != portB[1]) return portA[1] != 'E';
      return static_cast<signed char>(portA[0]) < static_cast<signed char>(portB[0]);
    }
    if (portA.size() == portB.size()) return portA < portB;
    // The shorter port comes first, which puts "9" before "10" where a plain text comparison would
    // not.
    return portA.size() < portB.size();
  }
  if (!a->HasAttribute(PD::ATTR_NAME_BOX) || !b->HasAttribute(PD::ATTR_NAME_BOX)) return true;
  const std::string boxA = a->GetValueFor(PD::ATTR_NAME_BOX);
  const std::string boxB = b->GetValueFor(PD::ATTR_NAME_BOX);
  // Compared as numbers, so box 9 comes before box 10.
  if (boxA != boxB) return NumberOf(boxA) < NumberOf(boxB);
  if (!a->HasAttribute(PD::ATTR_NAME_BAY) || !b->HasAttribute(PD::ATTR_NAME_BAY)) return true;
  return NumberOf(a->GetValueFor(PD::ATTR_NAME_BAY)) < NumberOf(b->GetValueFor(PD::ATTR_NAME_BAY));
}
