// The settings, cache and battery sections of the detailed controller
// display: tunable settings, surface scan, the RAID-mode-only settings, the
// cache lines, the battery and capacitor lines of every controller device
// of the display's controller list, and the host bus adapter port lines.

#include <cstdint>
#include <string>

#include "cli/facade/value_helpers.h"
#include "cli/show/controller_display.h"
#include "cli/show/show_text.h"
#include "cli/strings/string_mapper.h"
#include "common/any.h"
#include "common/string_utils.h"
#include "core/attribute_value.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "core/attributes/storagemod_array_controller_status.h"
#include "core/attributes/storagemod_host_bus_adapter.h"
#include "core/attributes/storagemod_logical_drive.h"

namespace Cli::Show {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace HBA = Interface::StorageMod::HostBusAdapter;
namespace LD = Interface::StorageMod::LogicalDrive;
using Interface::NIMBMod::Device::ATTR_NAME_TYPE;

}  // namespace

// Prints nothing without logical drives, since these settings act on them. The surface scan part
// always gives two lines, a delay and a mode, chosen from three cases: mode not reported, mode
// aggressive, and mode not aggressive, where the delay decides between the mode's text and
// "Disabled".
void ControllerDisplay::PrintLogicalDriveSettings() {
  if (!m_hasLogicalDrives) return;
  Line(AC::ATTR_NAME_REBUILD_PRIORITY, "Rebuild Priority: ");
  Line(AC::ATTR_NAME_EXPAND_PRIORITY, "Expand Priority: ");

  const std::string modeLabel = MapString(AC::ATTR_NAME_SURFACE_ANALYSIS_MODE_AGGRESSIVE) + ": ";
  // A controller that does not report the mode is shown as having no scan: a delay of 0 and
  // "Disabled".
  if (!Has(AC::ATTR_NAME_SURFACE_ANALYSIS_MODE_AGGRESSIVE)) {
    Composed("Surface Scan Delay: 0 secs");
    Composed(modeLabel + "Disabled");
  } else if (m_controller->GetValueFor(AC::ATTR_NAME_SURFACE_ANALYSIS_MODE_AGGRESSIVE) !=
             "ATTR_VALUE_SURFACE_ANALYSIS_MODE_AGGRESSIVE_FALSE") {
    // Any value but the false one lands here. The delay is not read in this case, and the mode
    // text is always that of the true value.
    Composed("Surface Scan Delay: Not Available");
    Composed(modeLabel + MapString("ATTR_VALUE_SURFACE_ANALYSIS_MODE_AGGRESSIVE_TRUE"));
  } else {
    // Stands when neither delay attribute is present, which then reads as a disabled scan below.
    std::string delay = "0";
    // The extended delay wins when both are present; the plain one is only the fallback.
    if (Has(AC::ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED)) {
      // The extended delay's number as stored (tenths of a second), with
      // its leading zeros dropped: "00030" is shown as "30".
      delay = std::to_string(
          Common::StringToNumber<std::uint32_t>(m_controller->GetValueFor(AC::ATTR_NAME_SURFACE_ANALYSIS_DELAY_EXTENDED)));
    } else if (Has(AC::ATTR_NAME_SURFACE_ANALYSIS_DELAY)) {
      delay = Raw(AC::ATTR_NAME_SURFACE_ANALYSIS_DELAY);
    }
    Composed("Surface Scan Delay: " + delay + " secs");
    // The comparison is on text, which is why dropping the zeros above matters: an extended delay
    // of "00000" becomes "0" and reads "Disabled", while "00030" becomes "30" and gets the mode's
    // own text.
    Composed(modeLabel + (delay == "0" ? std::string("Disabled")
                                       : MapString("ATTR_VALUE_SURFACE_ANALYSIS_MODE_AGGRESSIVE_FALSE")));
  }

  Line(AC::ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED, "Parallel Surface Scan Supported: ");
  // The current and maximum counts mean something only where parallel scans are supported, so they
  // follow the support line under its flag.
  if (IsFlagTrue(AC::ATTR_NAME_PARALLEL_SURFACE_SCAN_SUPPORTED)) {
    Line(AC::ATTR_NAME_CURRENT_PARALLEL_SURFACE_SCAN_COUNT, "Current Parallel Surface Scan Count: ");
    Line(AC::ATTR_NAME_MAX_PARALLEL_SURFACE_SCAN_COUNT, "Max Parallel Surface Scan Count: ");
  }

  Line(AC::ATTR_NAME_QUEUE_DEPTH, "Queue Depth: ");
  Line(AC::ATTR_NAME_MNP_DELAY, "Monitor and Performance Delay: ");
  Line(AC::ATTR_NAME_ELEVATOR_SORT, "Elevator Sort: ");
  Line(AC::ATTR_NAME_DEGRADED_PERFORMANCE_OPTIMIZATION, "Degraded Performance Optimization: ");
  Line(AC::ATTR_NAME_INCONSISTENCY_REPAIR_POLICY, "Inconsistency Repair Policy: ");
}

// Outside HBA mode only. Settings that depend on the firmware are shown when the matching
// capability flag is true, so a value the firmware cannot act on does not appear.
void ControllerDisplay::PrintRaidModeSettings() {
  if (!NotInHbaMode()) return;
  if (IsFlagTrue(AC::ATTR_NAME_FIRMWARE_CAN_WAIT_FOR_CACHE_ROOM)) {
    Line(AC::ATTR_NAME_WAIT_FOR_CACHE_ROOM, "Wait for Cache Room: ");
  }
  if (IsFlagTrue(AC::ATTR_NAME_FIRMWARE_SUPPORTS_INCONSISTENCY_EVENT_NOTIFICATION_CONTROL)) {
    Line(AC::ATTR_NAME_SURFACE_ANALYSIS_INCONSISTENCY_EVENT_NOTIFICATION,
         "Surface Analysis Inconsistency Notification: ");
  }
  // Both flags are needed: firmware that buffers these writes but cannot be configured for it gets
  // no line.
  if (IsFlagTrue(AC::ATTR_NAME_FIRMWARE_SUPPORTS_RAID1_WRITE_BUFFERING) &&
      IsFlagTrue(AC::ATTR_NAME_FIRMWARE_SUPPORTS_CONFIGURING_RAID1_WRITE_BUFFERING)) {
    Line(AC::ATTR_NAME_RAID1_WRITE_BUFFERING, "Raid1 Write Buffering: ");
  }
  if (m_controller->GetValueFor(AC::ATTR_NAME_BUS_TYPE) == AC::ATTR_VALUE_BUS_TYPE_PCI) {
    // The explicit ending replaces the usual one, so it has to carry the newline as well as the
    // unit.
    Line(AC::ATTR_NAME_POST_PROMPT_TIMEOUT, "Post Prompt Timeout: ", " secs\n");
  }
}

// Mixes lines for every controller with lines that depend on logical drives, controller name or
// mode. The read and write sizes can come from either of two branches, never both, so they appear
// at most once.
void ControllerDisplay::PrintCacheLines() {
  Line(AC::ATTR_NAME_CACHE_BOARD_PRESENT, "Cache Board Present: ");
  Line(AC::ATTR_NAME_CACHE_STATUS, "Cache Status: ");
  MappedLine(AC::ATTR_NAME_CACHE_STATE);

  if (m_hasLogicalDrives) {
    Line(AC::ATTR_NAME_CACHE_RATIO, "Cache Ratio: ");
    Line(AC::ATTR_NAME_CACHE_SIZE_READ, "Read Cache Size: ");
    Line(AC::ATTR_NAME_CACHE_SIZE_WRITE, "Write Cache Size: ");
  } else if ((Is(AC::ATTR_NAME_CONTROLLER_NAME, AC::ATTR_VALUE_CONTROLLER_NAME_TORVIK_LSI) ||
              Is(AC::ATTR_NAME_CONTROLLER_NAME, AC::ATTR_VALUE_CONTROLLER_NAME_TORVIK_AHCI) ||
              Is(AC::ATTR_NAME_CONTROLLER_NAME, AC::ATTR_VALUE_CONTROLLER_NAME_KESTO)) &&
             IsFlagTrue(AC::ATTR_NAME_HAS_SPLITCACHE)) {
    // Without logical drives, the sizes are still shown for the three named controllers with a
    // split cache, but without the ratio.
    Line(AC::ATTR_NAME_CACHE_SIZE_READ, "Read Cache Size: ");
    Line(AC::ATTR_NAME_CACHE_SIZE_WRITE, "Write Cache Size: ");
  }

  if (NotInHbaMode()) Line(AC::ATTR_NAME_DRIVE_WRITE_CACHE, "Drive Write Cache: ");

  // True for a plain host bus adapter and for the one array controller type treated like it. It
  // changes only the label below.
  const bool adapterMemory = Is(ATTR_NAME_TYPE, HBA::ATTR_VALUE_TYPE_HBA) ||
                             Is(AC::ATTR_NAME_ADAPTER_TYPE, AC::ATTR_VALUE_ADAPTER_TYPE_DUNMOOR_HBA);
  // One attribute under two names: on adapters the size is labelled as controller memory,
  // elsewhere as the total cache.
  Line(AC::ATTR_NAME_CONTROLLER_MEMORY_SIZE,
       adapterMemory ? MapString(AC::ATTR_NAME_CONTROLLER_MEMORY_SIZE) + ": " : std::string("Total Cache Size: "));
  Line(AC::ATTR_NAME_CACHE_SIZE_TOTAL, "Total Cache Memory Available: ");

  if (NotInHbaMode()) {
    // The name comes from the logical drive attributes, but it is looked up on the display's own
    // device like the rest of this section.
    if (Has(LD::ATTR_NAME_NO_BATTERY_WRITE_CACHE)) Line(LD::ATTR_NAME_NO_BATTERY_WRITE_CACHE, "No-Battery Write Cache: ");
    MappedLine(AC::ATTR_NAME_SSD_CACHING_RAID5_WRITEBACK_ENABLED);
    MappedLine(AC::ATTR_NAME_SSD_CACHING_VERSION);
  }
}

// Walks the whole controller list and not just the displayed controller, so its lines can repeat,
// once for each device that reports them. Count, status and failed list are independent: a device
// may supply any of them.
void ControllerDisplay::PrintBatteryLines() {
  typedef Common::list<Core::AttributeValue> ValueList;
  for (const DevicePtr& device : m_controllers) {
    if (device->HasAttribute(AC::ATTR_NAME_BATTERY_PACK_COUNT)) {
      const std::string count = ShowText::Printable(device->GetValueFor(AC::ATTR_NAME_BATTERY_PACK_COUNT));
      // A count of "0" skips the power source line, as there is nothing to name, but the count
      // line itself is still printed. With "2" both lines appear.
      if (count != "0") {
        const bool capacitors = device->HasAttributeAndIs(AC::ATTR_NAME_ZORADERADA_INSTALLED,
                                                          AC::ATTR_VALUE_ZORADERADA_INSTALLED_TRUE);
        Composed(std::string("Cache Backup Power Source: ") + (capacitors ? "Capacitors" : "Batteries"));
      }
      Composed("Battery/Capacitor Count: " + count);
    }
    if (device->HasAttribute(AC::ATTR_NAME_BATTERY_STATUS)) {
      const std::string status = device->GetValueFor(AC::ATTR_NAME_BATTERY_STATUS);
      // The default covers every status other than the two tested below.
      std::string shown = "OK";
      if (status == AC::ATTR_VALUE_BATTERY_STATUS_NOT_FULLY_CHARGED) {
        shown = "Recharging";
      } else if (status == AC::ATTR_VALUE_BATTERY_STATUS_FAILED) {
        shown = "Failed (Replace Batteries)";
      }
      Composed("Battery/Capacitor Status: " + shown);
    }
    if (device->HasAttribute(AC::ATTR_NAME_BATTERY_FAILED_LIST)) {
      // The copy is kept in a local because the list pointer below refers to what it holds; it
      // must live as long as the loop over the list.
      const Core::AttributeValue value = device->GetValue(AC::ATTR_NAME_BATTERY_FAILED_LIST);
      const auto* list = dynamic_cast<const Common::Any::Value<ValueList>*>(value.GetHolder());
      // A value that does not hold a list ends the work for this device only; the next controller
      // is still handled.
      if (list == nullptr) continue;
      for (const Core::AttributeValue& element : list->value()) {
        Composed("Failed Battery Location: Battery " + IncrementNumberString(element.GetText()));
      }
    }
  }
}

// Shown outside HBA mode only, like the settings of PrintRaidModeSettings.
void ControllerDisplay::PrintHostBusAdapterPortLines() {
  if (!NotInHbaMode()) return;
  Line(AC::ATTR_NAME_HBA_PORT, "Host Bus Adapter Port: ");
  Line(AC::ATTR_NAME_NCQ_SUPPORTED, "SATA NCQ Supported: ");
}

}  // namespace Cli::Show
