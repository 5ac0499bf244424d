// CShowOp::ShowController: the three forms of a Corvex controller (the
// solid-state drive view, the one-line listing and the detailed display),
// and the detailed display's frame: the values worked out once, the order
// of its sections, the opening notices and the identity, status and
// firmware lines. The later sections live in show_controller_settings.cpp,
// show_controller_platform.cpp and show_controller_encryption.cpp.

#include <cstdint>
#include <string>

#include "cli/facade/device_relations.h"
#include "cli/show/controller_display.h"
#include "cli/show/show_op.h"
#include "cli/show/show_text.h"
#include "cli/strings/device_display_name.h"
#include "cli/strings/string_mapper.h"
#include "common/string_utils.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/device_finder.h"

namespace Cli::Show {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace PD = Interface::StorageMod::PhysicalDrive;
using Interface::NIMBMod::Device::ATTR_NAME_TYPE;

const char kPredictiveSpareNote[] =
    "Note: Predictive Spare Activation Mode is enabled, physical drives that are in predictive failure state will "
    "not be available for use as data or spare drives.\n";

bool PredictiveSpareActivation(Core::Device& controller) {
  return controller.HasAttributeAndIs(AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED,
                                      AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_SUPPORTED_TRUE) &&
         controller.HasAttributeAndIs(AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD,
                                      AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED);
}

}  // namespace

std::string FlagTrueValue(const std::string& name) {
  static const std::string kNamePrefix = "ATTR_NAME_";
  const std::string stem = name.compare(0, kNamePrefix.size(), kNamePrefix) == 0 ? name.substr(kNamePrefix.size()) : name;
  return "ATTR_VALUE_" + stem + "_TRUE";
}

ControllerDisplay::ControllerDisplay(CShowOp& show, const DevicePtr& controller)
    : m_show(show),
      m_controller(controller),
      m_printer(show.Printer()),
      m_hbaMode(controller->HasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_HBA)),
      m_hasLogicalDrives(controller->HasAttribute(AC::ATTR_NAME_LOGICAL_DRIVE_COUNT) &&
                         controller->GetValueFor(AC::ATTR_NAME_LOGICAL_DRIVE_COUNT) != "0"),
      m_hbaModePending(IsHBAModeActiveOrPending(controller)),
      m_notInHbaMode(!m_hbaMode && !m_hbaModePending),
      m_nvramText("OK") {
  Core::DeviceFinder finder(controller);
  finder.AddCriterion(Core::Attribute(ATTR_NAME_TYPE, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER));
  finder.Find(m_controllers, Core::DeviceFinder::kDepthFirst);
}

void ControllerDisplay::Line(const std::string& name, const std::string& label, const std::string& suffix) {
  m_show.PrintAttributeLine(m_controller, name, label, suffix, 1, 0);
}

void ControllerDisplay::LineOf(const DevicePtr& device, const std::string& name, const std::string& label) {
  m_show.PrintAttributeLine(device, name, label, "\n", 1, 0);
}

void ControllerDisplay::MappedLine(const std::string& name) { Line(name, MapString(name) + ": "); }

void ControllerDisplay::Composed(const std::string& text) { m_printer.PrintLine("   " + text); }

bool ControllerDisplay::Is(const std::string& name, const std::string& value) const {
  return m_controller->HasAttributeAndIs(name, value);
}

bool ControllerDisplay::IsFlagTrue(const std::string& name) const { return Is(name, FlagTrueValue(name)); }

bool ControllerDisplay::Has(const std::string& name) const { return m_controller->HasAttribute(name); }

std::string ControllerDisplay::Raw(const std::string& name) const {
  return ShowText::Printable(m_controller->GetValueFor(name));
}

void ControllerDisplay::Print() {
  m_printer.PrintLine(GetDeviceDisplayName(m_controller));
  PrintOpeningNotices();
  PrintIdentityStatusAndFirmware();
  PrintLogicalDriveSettings();
  PrintRaidModeSettings();
  PrintCacheLines();
  PrintBatteryLines();
  PrintHostBusAdapterPortLines();
  PrintCablingWarnings();
  PrintNvramStatusLine();
  PrintPairingTemperaturesAndPorts();
  if (NotInHbaMode()) PrintEncryptionLines();
  PrintPlatformLines();
}

void ControllerDisplay::PrintOpeningNotices() {
  if (PredictiveSpareActivation(*m_controller)) m_printer.PrintLine(std::string("\n") + kPredictiveSpareNote);
  if (Is(AC::ATTR_NAME_TORVIK_CACHE_SUPPORTED, AC::ATTR_VALUE_TORVIK_CACHE_SUPPORTED_TRUE) &&
      Is(AC::ATTR_NAME_TORVIK_CACHE_INSTALLED, AC::ATTR_VALUE_TORVIK_CACHE_INSTALLED_FALSE)) {
    m_printer.PrintLine(
        "This controller supports optional write cache but none was detected. Adding write cache will improve "
        "performance and enable the creation of RAID 5 volumes.");
  }
  if (Is(AC::ATTR_NAME_FLASH_MEMORY_DETACHED, AC::ATTR_VALUE_FLASH_MEMORY_DETACHED_TRUE) &&
      Is(AC::ATTR_NAME_ADAPTER_TYPE, AC::ATTR_VALUE_ADAPTER_TYPE_CORVEX)) {
    m_printer.PrintLine(
        "Cache Module flash memory is not installed. Unsupported Configuration: Cache Module functionality is "
        "limited. Action: Install the flash memory to remove these limitations.");
  }
  if (Is(AC::ATTR_NAME_SPLITCACHE_READ_ALLOCATION_ERROR, AC::ATTR_VALUE_SPLITCACHE_READ_ALLOCATION_ERROR_TRUE)) {
    m_printer.PrintLine(
        "Array Controller read cache was configured for this controller, but the system was unable to allocate "
        "the requested system memory. The read cache memory is set to 0MB.");
  }
  if (Is(AC::ATTR_NAME_ENCRYPTION_CONFIG_LOCKOUT, AC::ATTR_VALUE_ENCRYPTION_CONFIG_LOCKOUT_TRUE)) {
    m_printer.PrintLine("Configuration is disabled on this controller because encryption is currently turned off.");
  }
  if (Is(AC::ATTR_NAME_SSD_CACHING_NOBATTERY_WARNING, AC::ATTR_VALUE_SSD_CACHING_NOBATTERY_WARNING_TRUE)) {
    m_printer.PrintLine(MapString(AC::ATTR_VALUE_SSD_CACHING_NOBATTERY_WARNING_TRUE));
  }
  if (Has(AC::ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT) &&
      Common::StringToNumber<std::uint32_t>(m_controller->GetValueFor(AC::ATTR_NAME_CACHE_LOGICAL_DRIVE_COUNT)) != 0) {
    m_printer.PrintLine(
        "QMK Zephcache is currently enabled on this controller and certain operations are not available until QMK "
        "Zephcache is disabled. These operations include, but are not limited to expansion, migration, and heal "
        "array. To disable QMK Zephcache, delete the QMK Zephcache array on the controller.");
  }
}

void ControllerDisplay::PrintIdentityStatusAndFirmware() {
  static const char* const kIdentity[][2] = {
      {AC::ATTR_NAME_BUS_TYPE, "Bus Interface: "},
      {AC::ATTR_NAME_CABINET, "Cabinet: "},
      {AC::ATTR_NAME_CELL, "Cell: "},
      {AC::ATTR_NAME_IO_CABINET, "IO Cabinet: "},
      {AC::ATTR_NAME_IO_BAY, "IO Bay: "},
      {AC::ATTR_NAME_IO_CHASSIS, "IO Chassis: "},
      {AC::ATTR_NAME_SLOT, "Slot: "},
      {AC::ATTR_NAME_CONTROLLER_SERIAL_NUMBER, "Serial Number: "},
      {AC::ATTR_NAME_CONTROLLER_CACHE_SERIAL_NUMBER, "Cache Serial Number: "},
  };
  for (const auto& row : kIdentity) Line(row[0], row[1]);

  if (!m_hbaMode && Is(AC::ATTR_NAME_IS_DUD_SUPPORTED, AC::ATTR_VALUE_IS_DUD_SUPPORTED_TRUE)) {
    Composed("RAID 6 (DUD) Status: Enabled");
  }
  if (Has(AC::ATTR_NAME_DUD_ENABLER_STATUS)) {
    const bool failed = m_controller->GetValueFor(AC::ATTR_NAME_DUD_ENABLER_STATUS) == AC::ATTR_VALUE_DUD_ENABLER_STATUS_FAILED;
    Composed(std::string("RAID 6 (DUD) Enabler Status: ") + (failed ? "Disabled" : "Enabled"));
  }

  // The controller status; a failed NVRAM checksum takes the status line's
  // place and is told in full further down.
  if (Is(AC::ATTR_NAME_STATUS, AC::ATTR_VALUE_STATUS_NOT_OK)) {
    Line(AC::ATTR_NAME_STATUS, "Controller Status: ");
  } else {
    if (Has(AC::ATTR_NAME_NVRAM_CHECKSUM_STATUS)) {
      const std::string nvram = m_controller->GetValueFor(AC::ATTR_NAME_NVRAM_CHECKSUM_STATUS);
      if (nvram == AC::ATTR_VALUE_NVRAM_CHECKSUM_STATUS_NO_BOARD_ID) {
        m_nvramText = "Board ID could not be read (Read-Only Table failed checksum test). Unrecoverable error.";
      } else if (nvram == AC::ATTR_VALUE_NVRAM_CHECKSUM_STATUS_USING_BACKUP) {
        m_nvramText =
            "Bootstrap NVRAM image failed checksum test, but a backup image was found and successfully restored. "
            "A system restart is needed.";
      } else if (nvram == AC::ATTR_VALUE_NVRAM_CHECKSUM_STATUS_FAILED) {
        m_nvramText =
            "Bootstrap NVRAM image failed checksum test and could not be restored. This error may or may not be "
            "recoverable. A firmware update might be able to correct the error.";
      }
    }
    if (m_nvramText != "OK") {
      Composed("Controller Status: Check the NVRAM status");
    } else {
      Line(AC::ATTR_NAME_STATUS, "Controller Status: ");
    }
  }

  Line(AC::ATTR_NAME_REDUNDANT_STATE, "Redundancy State: ");
  Line(AC::ATTR_NAME_REDUNDANCY_STATUS, "Redundancy Status: ");
  Line(AC::ATTR_NAME_REDUNDANCY_MODE, "Redundancy Mode: ");
  Line(AC::ATTR_NAME_HARDWARE_REVISION, "Hardware Revision: ");

  std::string firmwareLabel = MapString(AC::ATTR_NAME_FIRMWARE_VERSION) + ": ";
  if (Is(AC::ATTR_NAME_CONTROLLER_NAME, AC::ATTR_VALUE_CONTROLLER_NAME_CORMIX) ||
      Is(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TORVIK) ||
      Is(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KESTO)) {
    firmwareLabel = "RAID Stack Version: ";
  }
  if (Has(AC::ATTR_NAME_FIRMWARE_BUILD)) {
    Composed(firmwareLabel + Raw(AC::ATTR_NAME_FIRMWARE_VERSION) + "-" + Raw(AC::ATTR_NAME_FIRMWARE_BUILD));
  } else {
    Line(AC::ATTR_NAME_FIRMWARE_VERSION, firmwareLabel);
  }

  if (Has(AC::ATTR_NAME_TORVIK_HBA_FIRMWARE_REV)) {
    Composed(MapString(AC::ATTR_NAME_TORVIK_HBA_FIRMWARE_REV) + ": " + Raw(AC::ATTR_NAME_TORVIK_HBA_FIRMWARE_REV));
  }
  if (Has(AC::ATTR_NAME_TORVIK_HBA_MODE_OPTION_ROM_REV)) {
    Composed(MapString(AC::ATTR_NAME_TORVIK_HBA_MODE_OPTION_ROM_REV) + ": " +
             Raw(AC::ATTR_NAME_TORVIK_HBA_MODE_OPTION_ROM_REV));
  }
  if (Has(AC::ATTR_NAME_TORVIK_OPTION_ROM_FW_BUILD)) {
    // No blank after this colon, unlike every other line.
    Composed(MapString(AC::ATTR_NAME_TORVIK_OPTION_ROM_FW_REVISION) + ":" +
             Raw(AC::ATTR_NAME_TORVIK_OPTION_ROM_FW_REVISION) + "-" + Raw(AC::ATTR_NAME_TORVIK_OPTION_ROM_FW_BUILD));
  } else {
    MappedLine(AC::ATTR_NAME_TORVIK_OPTION_ROM_FW_REVISION);
  }
}

void ControllerDisplay::PrintNvramStatusLine() {
  if (Has(AC::ATTR_NAME_NVRAM_CHECKSUM_STATUS) && m_nvramText != "OK") {
    Composed(MapString(AC::ATTR_NAME_NVRAM_CHECKSUM_STATUS) + ": " + m_nvramText);
  }
}

}  // namespace Cli::Show

void CShowOp::ShowController(Common::shared_ptr<Core::Device> controller) {
  namespace AC = Interface::StorageMod::ArrayController;
  namespace PD = Interface::StorageMod::PhysicalDrive;
  if (m_bSSDInfo) {
    if (!m_bSSDSummary) m_printer.PrintLine(GetDeviceDisplayName(controller));
    ShowSSDInfo(controller, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
    ShowSSDInfo(controller, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN);
    return;
  }
  if (m_bDetail) {
    Cli::Show::ControllerDisplay(*this, controller).Print();
    return;
  }

  // The one-line listing.
  m_printer.Print(GetDeviceDisplayName(controller), 40);
  if (m_bListing && Cli::Show::PredictiveSpareActivation(*controller)) {
    m_printer.PrintLine(std::string("\n\n") + Cli::Show::kPredictiveSpareNote);
  }
  if (controller->HasAttribute(AC::ATTR_NAME_CONTROLLER_SERIAL_NUMBER) &&
      !controller->GetValueFor(AC::ATTR_NAME_CONTROLLER_SERIAL_NUMBER).empty()) {
    m_printer.Print("  (");
    PrintAttributeLine(controller, AC::ATTR_NAME_CONTROLLER_SERIAL_NUMBER, "sn: ", "", 0, 18);
    m_printer.PrintLine(")");
  } else {
    m_printer.PrintLine("");
  }
  static const char* const kLocation[][2] = {
      {AC::ATTR_NAME_CABINET, "   Cabinet: "},   {AC::ATTR_NAME_CELL, "   Cell: "},
      {AC::ATTR_NAME_IO_CABINET, "   IO Cabinet: "}, {AC::ATTR_NAME_IO_BAY, "   IO Bay: "},
      {AC::ATTR_NAME_IO_CHASSIS, "   IO Chassis: "},
  };
  for (const auto& row : kLocation) PrintAttributeLine(controller, row[0], row[1], "\n", 1, 0);
}
