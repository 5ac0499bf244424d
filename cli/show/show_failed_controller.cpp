// Two small printers of "show": the line of a controller that has locked
// up, and the boot-volume lines of the controller detail, which name the
// volume a controller boots from.

#include <cstdio>
#include <string>

#include "cli/facade/device_names.h"
#include "cli/show/show_op.h"
#include "common/string_utils.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_failed_array_controller.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_remote_volume.h"
#include "core/device_finder.h"

namespace {

namespace Device = Interface::NIMBMod::Device;
namespace Controller = Interface::StorageMod::ArrayController;
namespace Failed = Interface::StorageMod::FailedArrayController;
using Handle = Common::shared_ptr<Core::Device>;

// Compared as plain text with the stored identifier. An exact match prints "None" before the
// device tree is searched, and text of another form goes through the searches instead.
constexpr char kNoBootVolume[] = "00000000000000000000000000000000";

// The first device of that type below (or at) root whose attribute name
// has value.
Handle FindBelow(const Handle& root, const char* type, const char* name, const std::string& value) {
  Core::DeviceFinder finder(root);
  finder.AddCriterion(Core::Attribute(Device::ATTR_NAME_TYPE, type));
  finder.AddCriterion(Core::Attribute(name, value));
  return finder.FindFirst(Core::DeviceFinder::kDepthFirst);
}

}  // namespace

// Builds the line piece by piece, so a controller with no slot or lockup code still gets its name
// and the error text. Without a marketing name nothing is printed.
void CShowOp::PrintFailedControllerLine(Common::shared_ptr<Core::Device> controller) {
  if (!controller->HasAttribute(Controller::ATTR_NAME_MARKETING_NAME)) return;
  std::string text = "\n";
  text.append(controller->GetValueFor(Controller::ATTR_NAME_MARKETING_NAME));
  if (controller->HasAttribute(Controller::ATTR_NAME_SLOT)) {
    text.append(" in Slot ").append(controller->GetValueFor(Controller::ATTR_NAME_SLOT));
  }
  text += " (Controller lockup error";
  if (controller->HasAttribute(Failed::ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE)) {
    // The low 16 bits of the decimal code, as four hexadecimal digits.
    const unsigned code = static_cast<unsigned>(
        Common::StringToNumber<long long>(controller->GetValueFor(Failed::ATTR_NAME_FAILED_ARRAY_CONTROLLER_LOCKUP_CODE))) &
        0xFFFFu;
    // The test comes after the mask, so a stored code of 65536 counts as zero and gives no code
    // text.
    if (code != 0) {
      char hex[8];
      // The high byte is printed first. A stored 70196 is 4660 after the mask, bytes 0x12 and
      // 0x34, and prints as "1234h". Two bytes give at most four digits, so the buffer has room
      // for them and the terminator.
      std::snprintf(hex, sizeof hex, "%02X%02X", code >> 8, code & 0xFFu);
      text += std::string(" code: ") + hex + "h";
    }
  }
  m_printer.PrintLine(text + ")\n");
}

// The attribute name picks the label, and any name other than the two boot volume ones returns
// without output. The identifier is then looked up below the controller as a logical drive, a
// remote volume and a physical drive, in that order, and the first match supplies the name.
void CShowOp::PrintBootVolumeLine(const Common::shared_ptr<Core::Device>& controller, const std::string& name) {
  std::string label;
  if (name == Controller::ATTR_NAME_BOOT_VOLUME_PRIMARY) {
    label = "Primary Boot Volume: ";
  } else if (name == Controller::ATTR_NAME_BOOT_VOLUME_SECONDARY) {
    label = "Secondary Boot Volume: ";
  } else {
    return;
  }
  if (!controller->HasAttribute(name)) return;
  const std::string id = controller->GetValueFor(name);
  std::string volume;
  if (id == kNoBootVolume) {
    volume = "None";
  } else if (const Handle ld = FindBelow(controller, Interface::StorageMod::LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE,
                                         Interface::StorageMod::RemoteVolume::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, id)) {
    volume = GetLogicalDriveDisplayName(ld, 0) + " (" + id + ")";
  } else if (const Handle rv = FindBelow(controller, Interface::StorageMod::RemoteVolume::ATTR_VALUE_TYPE_REMOTE_VOLUME,
                                         Interface::StorageMod::RemoteVolume::ATTR_NAME_VOLUME_UNIQUE_IDENTIFIER, id)) {
    volume = GetLogicalDriveDisplayName(rv, 0) + " (" + id + ")";
  } else if (const Handle pd = FindBelow(controller, Interface::StorageMod::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE,
                                         Interface::StorageMod::PhysicalDrive::ATTR_NAME_DRIVE_UNIQUE_ID, id)) {
    // Physical drives are matched on their own unique ID attribute, not on the volume identifier
    // used by the two searches above.
    volume = GetPhysicalDriveDisplayName(pd, 0, true) + " (" + id + ")";
  } else {
    // An identifier that matches no device is still printed, so the setting stays visible.
    volume = "Unknown (" + id + ")";
  }
  m_printer.PrintLine("   " + label + volume);
}
