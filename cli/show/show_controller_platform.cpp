// The enclosure, pairing, port and platform sections of the detailed
// controller display: the cabling warnings of the enclosures attached to
// the controller, the paired controller, spare activation, temperatures and
// port counts; then, after the encryption lines, the driver, PCI address
// and link, controller mode and its reboot note, power mode, host serial
// number, sanitize support, boot controller and boot volume lines.

#include <cstdint>
#include <string>

#include "cli/facade/mfacade.h"
#include "cli/session/executor_state.h"
#include "cli/session/hypervisor_host.h"
#include "cli/show/controller_display.h"
#include "cli/strings/message_ids.h"
#include "cli/strings/string_mapper.h"
#include "common/string_utils.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_paired_controller.h"
#include "core/attributes/storagemod_port.h"
#include "core/attributes/storagemod_storage_enclosure.h"
#include "core/device_finder.h"

namespace Cli::Show {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace PC = Interface::StorageMod::PairedController;
namespace Port = Interface::StorageMod::Port;
namespace SE = Interface::StorageMod::StorageEnclosure;
namespace Msg = Cli::Strings;
using Interface::NIMBMod::Device::ATTR_NAME_TYPE;

// The PCIe generations the link line names, and the MB/s of one lane.
struct PcieGeneration {
  // Matched as text against the controller's generation attribute, so it must be the attribute
  // value and not the words shown to the user.
  const char* value;
  // Goes into the link line as it stands, in the place of the unknown text.
  const char* text;
  // Multiplied by the link width to give the rate of the whole link: 500 on a link of 4 lanes
  // gives 2000.
  std::uint64_t megabytesPerLane;
};

// A generation without a row here still gets its link line, but with the unknown text for both
// generation and rate. Supporting another one takes just a new row.
const PcieGeneration kPcieGenerations[] = {
    {AC::ATTR_VALUE_PCIE_GEN_GEN1, "1.0", 250},
    {AC::ATTR_VALUE_PCIE_GEN_GEN2, "2.0", 500},
    {AC::ATTR_VALUE_PCIE_GEN_GEN3, "3.0", 985},
};

// Indexed by a value masked to 0 through 15, so it must keep its sixteen digits in order.
const char kHexDigits[] = "0123456789abcdef";

}  // namespace

// Looks at the direct children of the controller only and prints one warning for each enclosure
// that matches, so two badly cabled enclosures repeat the same text.
void ControllerDisplay::PrintCablingWarnings() {
  for (auto it = m_controller->ChildrenBegin(); it != m_controller->ChildrenEnd(); ++it) {
    Core::Device& child = **it;
    // The type is tested first, so the cabling status is asked of enclosures alone and other
    // children are passed over.
    if (child.GetValueFor(ATTR_NAME_TYPE) == SE::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE &&
        child.HasAttributeAndIs(SE::ATTR_NAME_MULTI_DOMAIN_STATUS,
                                SE::ATTR_VALUE_MULTI_DOMAIN_STATUS_CABLING_NOT_RECOMMENDED)) {
      m_printer.Print("   ");
      m_printer.PrintLine(MapString(Msg::STR_WARN_NOT_RECOMMENDED_REDUNDANT_CABLING));
    }
  }
}

// Four independent groups in display order: pairing, spare activation, temperatures and ports.
// Each checks its own attributes, so a missing one drops its group or line without affecting the
// others.
void ControllerDisplay::PrintPairingTemperaturesAndPorts() {
  Core::DeviceFinder finder(m_controller);
  finder.AddCriterion(Core::Attribute(ATTR_NAME_TYPE, PC::ATTR_VALUE_TYPE_PAIRED_CONTROLLER));
  const DevicePtr paired = finder.FindFirst(Core::DeviceFinder::kDepthFirst);
  // A controller without a paired device below it gets neither pairing line.
  if (paired) {
    LineOf(paired, PC::ATTR_NAME_PAIRING_STATUS, "Controller Pairing Status: ");
    LineOf(paired, PC::ATTR_NAME_PAIRED_CONTROLLER_SERIAL_NUMBER, "Paired Controller Serial Number: ");
  }

  if (NotInHbaMode() && IsFlagTrue(AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD_SUPPORTED)) {
    // Any value other than enabled is shown as the default, activation on failure.
    const bool predictive = Is(AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD, AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED);
    Composed(MapString(AC::ATTR_NAME_SPARE_MODE) + ": " +
             (predictive ? "Activate on physical drive predictive failure" : "Activate on physical drive failure (default)"));
  }

  // For these four firmware families the controller temperature is held back even when the
  // attribute is present. The cache module and capacitor temperatures below are not subject to
  // this test.
  const bool familyWithoutTemperature =
      Is(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_TORVIK) ||
      Is(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_KESTO) ||
      Is(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_LUMARIS) ||
      Is(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PELLOR);
  if (!familyWithoutTemperature && Has(AC::ATTR_NAME_CONTROLLER_TEMPERATURE)) {
    Composed(MapString(AC::ATTR_NAME_CONTROLLER_TEMPERATURE) + " (C): " + Raw(AC::ATTR_NAME_CONTROLLER_TEMPERATURE));
  }
  if (Has(AC::ATTR_NAME_CACHE_MODULE_TEMPERATURE)) {
    Composed(MapString(AC::ATTR_NAME_CACHE_MODULE_TEMPERATURE) + " (C): " + Raw(AC::ATTR_NAME_CACHE_MODULE_TEMPERATURE));
  }
  if (Has(AC::ATTR_NAME_SUPERCAP_TEMPERATURE)) {
    Composed(MapString(AC::ATTR_NAME_SUPERCAP_TEMPERATURE) + "  (C): " + Raw(AC::ATTR_NAME_SUPERCAP_TEMPERATURE));
  }

  const std::string portsLabel = MapString(AC::ATTR_NAME_PORTS) + ": ";
  // The presence of the internal count decides between the detailed form and the plain total in
  // the last branch.
  if (Has(AC::ATTR_NAME_PORTS_INTERNAL)) {
    const std::string internal = Raw(AC::ATTR_NAME_PORTS_INTERNAL);
    const std::string external = Raw(AC::ATTR_NAME_PORTS_EXTERNAL);
    const std::string total = Raw(AC::ATTR_NAME_PORTS);
    const std::string internalWord = MapString(AC::ATTR_NAME_PORTS_INTERNAL);
    const std::string externalWord = MapString(AC::ATTR_NAME_PORTS_EXTERNAL);
    // The counts are compared as text. With 0 internal, 8 external and 8 in total, the line reads
    // "8", the external word and "only"; with 8 and 8 it reads "16 (8 ... / 8 ... )", the dots
    // standing for the internal and external words.
    if (internal == "0") {
      Composed(portsLabel + total + " " + externalWord + " only");
    } else if (external == "0") {
      Composed(portsLabel + total + " " + internalWord + " only");
    } else {
      Composed(portsLabel + total + " (" + internal + " " + internalWord + " / " + external + " " + externalWord + " )");
    }
  } else {
    Line(AC::ATTR_NAME_PORTS, portsLabel);
  }
}

// Checks three sources in turn and stops at the first that asks for a reboot: the display's
// pending HBA mode flag, a port whose mode has changed, and a pending controller mode that differs
// from the current one. It only reads; PrintPlatformLines turns the result into words.
bool ControllerDisplay::RebootRequired() {
  if (m_hbaModePending) return true;
  Core::DeviceFinder finder(m_controller);
  finder.AddCriterion(Core::Attribute(ATTR_NAME_TYPE, Port::ATTR_VALUE_TYPE_PORT));
  Core::DeviceFinder::DeviceList ports;
  finder.Find(ports, Core::DeviceFinder::kDepthFirst);
  for (const DevicePtr& port : ports) {
    // One changed port is enough, whatever the other ports report.
    if (port->HasAttributeAndIs(Port::ATTR_NAME_PORT_MODE_CHANGED, Port::ATTR_VALUE_PORT_MODE_CHANGED_TRUE)) return true;
  }
  // Both modes must be known for a comparison; with either missing, the answer stays false.
  if (Has(AC::ATTR_NAME_PENDING_CONTROLLER_MODE) && Has(AC::ATTR_NAME_CONTROLLER_MODE)) {
    // Compared by the words the user would type ("hba", "raid", "mixed"):
    // a pending mode and the current one have values of their own.
    return CMFacade::GetParameterWord(m_controller->GetValueFor(AC::ATTR_NAME_PENDING_CONTROLLER_MODE)) !=
           CMFacade::GetParameterWord(m_controller->GetValueFor(AC::ATTR_NAME_CONTROLLER_MODE));
  }
  return false;
}

// Prints the lines that follow the encryption section, in the order of the calls. Most groups are
// guarded by the attributes they need, so the output shrinks with what the controller reports. It
// relies on RebootRequired for the mode note and on the owning show object for the boot volumes.
void ControllerDisplay::PrintPlatformLines() {
  MappedLine(AC::ATTR_NAME_DRIVER_NAME);
  Line(AC::ATTR_NAME_DRIVER_VERSION, "Driver Version: ");
  // The support line appears only when it is true, outside HBA mode and not on a hypervisor host.
  if (NotInHbaMode() && !IsHypervisorHost() &&
      m_controller->IsTrue(AC::ATTR_NAME_DRIVER_SUPPORTS_GRAVLO)) {
    MappedLine(AC::ATTR_NAME_DRIVER_SUPPORTS_GRAVLO);
  }
  if (Is(AC::ATTR_NAME_HBA_MODE_ENABLED, AC::ATTR_VALUE_HBA_MODE_ENABLED_TRUE)) MappedLine(AC::ATTR_NAME_HBA_MODE_ENABLED);

  // The address needs all three parts; if one is missing, no address line is printed. The domain
  // is optional and only changes the label and the prefix.
  if (Has(AC::ATTR_NAME_PCI_BUS) && Has(AC::ATTR_NAME_PCI_DEVICE) && Has(AC::ATTR_NAME_PCI_FUNCTION)) {
    const int bus = Common::StringToNumber(m_controller->GetValueFor(AC::ATTR_NAME_PCI_BUS));
    const int device = Common::StringToNumber(m_controller->GetValueFor(AC::ATTR_NAME_PCI_DEVICE));
    const int function = Common::StringToNumber(m_controller->GetValueFor(AC::ATTR_NAME_PCI_FUNCTION));
    // The casts keep the low eight bits of bus and device, and the mask keeps the low four bits of
    // the function, so the digit lookup stays within its table: function 1 gives "1".
    const std::string address = Common::ByteToHexString(static_cast<std::uint8_t>(bus)) + ":" +
                                Common::ByteToHexString(static_cast<std::uint8_t>(device)) + "." +
                                kHexDigits[static_cast<unsigned>(function) & 0xFu];
    if (Has(AC::ATTR_NAME_PCI_DOMAIN)) {
      const int domain = Common::StringToNumber(m_controller->GetValueFor(AC::ATTR_NAME_PCI_DOMAIN));
      // The domain is cut to sixteen bits and put in lower case before it is joined to the
      // address.
      Composed(MapString(Msg::STR_PCI_ADDRESS_WITH_DOMAIN) + ": " +
               Common::ToLower(Common::WordToHexString(static_cast<std::uint16_t>(domain))) + ":" + address);
    } else {
      Composed(MapString(Msg::STR_PCI_ADDRESS) + ": " + address);
    }
  }

  if (Has(AC::ATTR_NAME_PCIE_GEN) && Has(AC::ATTR_NAME_PCIE_WIDTH)) {
    const std::string generation = m_controller->GetValueFor(AC::ATTR_NAME_PCIE_GEN);
    const std::string widthText = Raw(AC::ATTR_NAME_PCIE_WIDTH);
    // Both texts start as unknown and are replaced only by a matching row, so the line is complete
    // for a generation the table lacks.
    std::string generationText = MapString(Msg::STR_UNKNOWN);
    std::string rate = MapString(Msg::STR_UNKNOWN);
    for (const PcieGeneration& row : kPcieGenerations) {
      if (generation != row.value) continue;
      generationText = row.text;
      // The width is the controller's unsigned byte, never 0 when present.
      const int width = Common::StringToNumber(widthText);
      // Generation 3.0 on 8 lanes gives 985 * 8 = 7880. A width of 0 leaves the rate unknown while
      // the generation is still named. Even 255 lanes, the most a byte holds, stay far below the
      // 32-bit limit.
      if (width != 0)
        rate = std::to_string(static_cast<std::uint32_t>(row.megabytesPerLane) * static_cast<std::uint32_t>(width));
    }
    // The message takes its arguments by position: generation, width, rate. The slots must stay in
    // step with the message text.
    QMKWDCOMMON::StringMapper::Arguments args;
    args[0] = generationText;
    args[1] = widthText;
    args[2] = rate;
    Composed(CLIStringMapper().Format(Msg::STR_PCIE_DATA_RATE_EXPANDED, args));
  }

  if (IsFlagTrue(AC::ATTR_NAME_ENABLE_DISABLE_RIGHT_PHYS_SUPPORTED)) MappedLine(AC::ATTR_NAME_RIGHT_PHYS_ENABLED);

  if (Has(AC::ATTR_NAME_CONTROLLER_MODE)) {
    const std::string modeLabel = MapString(AC::ATTR_NAME_CONTROLLER_MODE);
    // On this adapter type the Corvex mode is shown with the fixed words "RAID Mode" instead of
    // the mapped text of its value.
    if (Is(AC::ATTR_NAME_ADAPTER_TYPE, AC::ATTR_VALUE_ADAPTER_TYPE_DUNMOOR_HBA) &&
        Is(AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_CORVEX)) {
      Composed(modeLabel + ": RAID Mode");
    } else {
      Line(AC::ATTR_NAME_CONTROLLER_MODE, modeLabel + ": ");
    }
    // The reboot note shares the guard of the mode line, so a controller that reports no mode gets
    // no note, even with a changed port.
    Composed(modeLabel + (RebootRequired() ? " Reboot: Required" : " Reboot: Not Required"));
  }

  MappedLine(AC::ATTR_NAME_FLEXIBLE_LATENCY_SCHEDULER_SETTING);
  MappedLine(AC::ATTR_NAME_POWER_MODE_CONFIGURED);
  // The operational power mode is worth a line only when it differs from the configured one; when
  // they agree, the configured line says it all.
  if (Has(AC::ATTR_NAME_POWER_MODE_CONFIGURED) && Has(AC::ATTR_NAME_POWER_MODE_OPERATIONAL) &&
      m_controller->GetValueFor(AC::ATTR_NAME_POWER_MODE_CONFIGURED) !=
          m_controller->GetValueFor(AC::ATTR_NAME_POWER_MODE_OPERATIONAL)) {
    MappedLine(AC::ATTR_NAME_POWER_MODE_OPERATIONAL);
  }
  for (const char* warning : {AC::ATTR_NAME_POWER_MODE_WARNING_TEMPERATURE, AC::ATTR_NAME_POWER_MODE_WARNING_CHANGED_MODE,
                              AC::ATTR_NAME_POWER_MODE_WARNING_CHANGED_DRIVE}) {
    if (IsFlagTrue(warning)) MappedLine(warning);
  }
  // This warning is not a true/false flag like the three above: any value but "not required" is
  // printed, so that its text can tell what is needed.
  if (Has(AC::ATTR_NAME_POWER_MODE_WARNING_REBOOT) &&
      m_controller->GetValueFor(AC::ATTR_NAME_POWER_MODE_WARNING_REBOOT) !=
          AC::ATTR_VALUE_POWER_MODE_WARNING_REBOOT_NOT_REQUIRED) {
    MappedLine(AC::ATTR_NAME_POWER_MODE_WARNING_REBOOT);
  }

  MappedLine(AC::ATTR_NAME_HOST_SERIAL_NUMBER);
  MappedLine(AC::ATTR_NAME_CONTROLLER_VESPRA_SUPPORTED);
  // The boot controller line belongs to the offline command line only.
  if (VLKSCL_PRIVATE::_gIsOfflineCLI) Line(AC::ATTR_NAME_IS_BOOT_CONTROLLER, "Boot Controller: ");
  m_show.PrintBootVolume(m_controller, AC::ATTR_NAME_BOOT_VOLUME_PRIMARY);
  m_show.PrintBootVolume(m_controller, AC::ATTR_NAME_BOOT_VOLUME_SECONDARY);
}

}  // namespace Cli::Show
