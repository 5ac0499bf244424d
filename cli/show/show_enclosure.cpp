// CShowOp::ShowStorageEnclosure: an external storage enclosure or an
// internal drive cage. Without the detail flag one line names it with its
// port, box and overall status; with it follow its environment, identity,
// bays, place and multi-domain paths, its expanders and enclosure
// processors, and the physical drives it holds.
//
// The detail form reads the enclosure's processors and expanders afresh
// before it lists them (their discovery, then each processor's own
// re-enumeration and information read); everything else comes from the
// tree that the command's start built. None of it changes the devices.

#include <cstdint>
#include <string>

#include "cli/facade/device_names.h"
#include "cli/show/controller_display.h"
#include "cli/show/show_op.h"
#include "cli/show/show_text.h"
#include "cli/strings/device_display_name.h"
#include "cli/strings/string_mapper.h"
#include "common/any.h"
#include "common/map.h"
#include "common/string_utils.h"
#include "core/attribute_value.h"
#include "core/attributes/diagnosticmod_sep.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_drive_cage.h"
#include "core/attributes/storagemod_expander.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_sep.h"
#include "core/attributes/storagemod_storage_enclosure.h"
#include "core/device_finder.h"

namespace {

namespace DC = Interface::StorageMod::DriveCage;
namespace DSEP = Interface::DiagnosticMod::SEP;
namespace EX = Interface::StorageMod::Expander;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace SE = Interface::StorageMod::StorageEnclosure;
namespace SEP = Interface::StorageMod::SEP;
using Interface::NIMBMod::Device::ATTR_NAME_TYPE;
typedef Common::shared_ptr<Core::Device> DevicePtr;
typedef Common::map<std::string, Core::AttributeValue> PathRecord;
typedef Common::list<Core::AttributeValue> PathList;

Core::DeviceFinder::DeviceList DevicesOfType(const DevicePtr& root, const std::string& type) {
  Core::DeviceFinder finder(root);
  finder.AddCriterion(Core::Attribute(ATTR_NAME_TYPE, type));
  Core::DeviceFinder::DeviceList found;
  finder.Find(found, Core::DeviceFinder::kDepthFirst);
  return found;
}

std::string FieldText(const PathRecord& record, const std::string& key) {
  PathRecord::const_iterator it = record.find(key);
  return it == record.end() ? std::string() : ShowText::Printable(it->second.GetText());
}

// One line per multi-domain path: which path is active, where it goes and
// how it is.
void PrintPaths(CLIPrinter& printer, const Core::AttributeValue& value) {
  const auto* list = dynamic_cast<const Common::Any::Value<PathList>*>(value.GetHolder());
  if (list == nullptr) return;
  for (const Core::AttributeValue& element : list->value()) {
    std::string port, box, bay, status;
    bool active = false;
    if (const auto* record = dynamic_cast<const Common::Any::Value<PathRecord>*>(element.GetHolder())) {
      const PathRecord& fields = record->value();
      port = FieldText(fields, PD::ATTR_NAME_PORT);
      box = FieldText(fields, PD::ATTR_NAME_BOX);
      bay = FieldText(fields, PD::ATTR_NAME_BAY);
      status = FieldText(fields, SE::ATTR_NAME_MULTI_DOMAIN_STATUS);
      active = FieldText(fields, SE::ATTR_NAME_IS_PATH_ACTIVE) == SE::ATTR_VALUE_IS_PATH_ACTIVE_TRUE;
    }
    std::string line = std::string("      ") + (active ? "Active " : "Standby ") + "Path: " + port + ":" + box;
    if (!bay.empty()) line += ":" + bay;
    line += ", " + MapString(status);
    printer.PrintLine(line);
  }
}

}  // namespace

void CShowOp::ShowStorageEnclosure(Common::shared_ptr<Core::Device> enclosure) {
  PrintDeviceHeader(enclosure);
  m_printer.PrintLine("");
  m_printer.Print(GetEnclosureDisplayName(enclosure, true));
  m_printer.PrintLine("");
  if (!m_bDetail) return;

  const auto line = [&](const std::string& name, const std::string& labelId) {
    PrintAttributeLine(enclosure, name, MapString(labelId) + ": ", "\n", 2, 0);
  };
  line(SE::ATTR_NAME_FAN_STATUS, SE::ATTR_NAME_FAN_STATUS);
  line(SE::ATTR_NAME_TEMPERATURE_STATUS, SE::ATTR_NAME_TEMPERATURE_STATUS);
  line(SE::ATTR_NAME_POWER_SUPPLY_STATUS, SE::ATTR_NAME_POWER_SUPPLY_STATUS);
  line(SE::ATTR_NAME_VENDOR_ID, SE::ATTR_NAME_VENDOR_ID);
  line(PD::ATTR_NAME_DRIVE_MODEL, PD::ATTR_NAME_DRIVE_MODEL);
  // The emptiness test comes before the trim, so a serial number of blanks
  // still gives its (empty) line.
  if (enclosure->HasAttribute(SE::ATTR_NAME_SERIAL_NUMBER) && !enclosure->GetValueFor(SE::ATTR_NAME_SERIAL_NUMBER).empty()) {
    m_printer.PrintLine("      " + MapString(SE::ATTR_NAME_SERIAL_NUMBER) + ": " +
                        ShowText::Printable(Common::Trim(enclosure->GetValueFor(SE::ATTR_NAME_SERIAL_NUMBER))));
  }
  line(SE::ATTR_NAME_FIRMWARE_REVISION, SE::ATTR_NAME_FIRMWARE_REVISION);

  // Each cage's count is read as a decimal (blanks, a sign, the digits up
  // to the first other character) and added in unsigned 32 bits.
  std::uint32_t bays = 0;
  for (const DevicePtr& cage : DevicesOfType(enclosure, DC::ATTR_VALUE_TYPE_DRIVE_CAGE)) {
    if (!cage->HasAttribute(DC::ATTR_NAME_DRIVE_BAYS)) continue;
    bays += Common::StringToNumber<std::uint32_t>(cage->GetValueFor(DC::ATTR_NAME_DRIVE_BAYS));
  }
  if (bays != 0) m_printer.PrintLine("      " + MapString(DC::ATTR_NAME_DRIVE_BAYS) + ": " + std::to_string(bays));

  line(SE::ATTR_NAME_PORT, PD::ATTR_NAME_PORT);
  line(SE::ATTR_NAME_BOX, PD::ATTR_NAME_BOX);
  line(SE::ATTR_NAME_LOCATION, SE::ATTR_NAME_LOCATION);
  if (enclosure->HasAttribute(SE::ATTR_NAME_MULTI_DOMAIN_PATHS)) {
    PrintPaths(m_printer, enclosure->GetValue(SE::ATTR_NAME_MULTI_DOMAIN_PATHS));
  }

  // The searches below come after this refresh, so they list what it found.
  ShowText::PerformIfOffered(enclosure, SE::OPERATION_DISCOVER_SEPS);
  ShowText::PerformIfOffered(enclosure, SE::OPERATION_DISCOVER_EXPANDERS);
  for (const DevicePtr& expander : DevicesOfType(enclosure, EX::ATTR_VALUE_TYPE_EXPANDER)) ShowSEPOrExpander(expander);
  for (const DevicePtr& sep : DevicesOfType(enclosure, SEP::ATTR_VALUE_TYPE_SEP)) {
    Core::Device::ReenumeratePredicate everything;
    sep->Reenumerate(everything);
    ShowText::PerformIfOffered(sep, DSEP::OPERATION_READ_SEP_INFO);
    ShowSEPOrExpander(sep);
  }

  // The drives, each by a show object of its own that starts from this
  // one's last header, so no header is repeated.
  const auto showDrives = [&](const Core::DeviceFinder::DeviceList& drives) {
    for (const DevicePtr& drive : drives) {
      CShowOp driveShow(false, m_printer, false, true, false, true, false, true, false, true);
      driveShow.SetLastHeader(m_sLastHeader);
      driveShow.ShowPhysicalDrive(drive, false);
    }
  };
  m_printer.PrintLine("\n   Physical Drives");
  const Core::DeviceFinder::DeviceList drives = DevicesOfType(enclosure, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
  showDrives(drives);
  if (drives.empty()) m_printer.PrintLine("      None attached");
  const Core::DeviceFinder::DeviceList drives4k = DevicesOfType(enclosure, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN);
  if (!drives4k.empty()) {
    m_printer.PrintLine("\n   4K Blocksize Physical Drives");
    showDrives(drives4k);
  }
  m_printer.PrintLine("");
}
