// The "ssdinfo" report of one controller or host bus adapter
// (CShowOp::ShowSSDInfo) and the line of an adapter outside the Corvex
// family (CShowOp::ShowNonCorvexController).
//
// The report reads the device's tree afresh, then counts and lists the
// solid-state drives below it.

#include <cstdint>
#include <string>

#include "cli/show/show_op.h"
#include "cli/targets/display_order.h"
#include "common/list.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_host_bus_adapter.h"
#include "core/attributes/storagemod_non_corvex_physical_drive.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/device_finder.h"

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace HBA = Interface::StorageMod::HostBusAdapter;
namespace NCPD = Interface::StorageMod::NonCorvexPhysicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
using Interface::NIMBMod::Device::ATTR_NAME_TYPE;
typedef Common::shared_ptr<Core::Device> DevicePtr;

// The counts of one report; each fits its drives, never more.
struct SolidStateCounts {
  std::uint32_t family = 0;
  std::uint32_t nonFamily = 0;
  std::uint32_t sas = 0;
  std::uint32_t sata = 0;
  std::uint32_t nvme = 0;
  std::uint32_t wearout = 0;
};

Core::DeviceFinder::DeviceList DevicesOfType(const DevicePtr& root, const std::string& type) {
  Core::DeviceFinder finder(root);
  finder.AddCriterion(Core::Attribute(ATTR_NAME_TYPE, type));
  Core::DeviceFinder::DeviceList found;
  finder.Find(found, Core::DeviceFinder::kDepthFirst);
  return found;
}

void CountLine(CLIPrinter& printer, const char* label, std::uint32_t count) {
  printer.PrintLine(std::string("   ") + label + std::to_string(count));
}

}  // namespace

void CShowOp::ShowNonCorvexController(Common::shared_ptr<Core::Device> adapter) {
  if (!m_bSSDSummary) PrintAttributeLine(adapter, HBA::ATTR_NAME_MARKETING_NAME, "Non Corvex Controller: ", "\n", 0, 0);
  if (m_bSSDInfo) ShowSSDInfo(adapter, PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE);
}

void CShowOp::ShowSSDInfo(Common::shared_ptr<Core::Device> device, const std::string& driveType) {
  if (!device) return;
  {
    Core::Device::ReenumeratePredicate everything;
    device->Reenumerate(everything);
  }
  SolidStateCounts counts;
  Common::list<DevicePtr> drives;

  if (m_facade.IsDeviceOfType(device, AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER)) {
    for (const DevicePtr& drive : DevicesOfType(device, driveType)) {
      const std::string interface = drive->GetValueFor(PD::ATTR_NAME_INTERFACE);
      const bool sas = interface == PD::ATTR_VALUE_INTERFACE_SAS_SSD;
      if (!sas && interface != PD::ATTR_VALUE_INTERFACE_SATA_SSD) continue;
      ++counts.family;
      if (drive->HasAttributeAndIs(PD::ATTR_NAME_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT,
                                   PD::ATTR_VALUE_EXINFO_HAS_SMART_TRIP_SSD_WEAROUT_TRUE)) {
        ++counts.wearout;
      }
      drives.push_back(drive);
      ++(sas ? counts.sas : counts.sata);
    }
  } else if (m_facade.IsDeviceOfType(device, HBA::ATTR_VALUE_TYPE_HBA)) {
    for (const DevicePtr& drive : DevicesOfType(device, NCPD::ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE)) {
      const std::string interface = drive->GetValueFor(PD::ATTR_NAME_INTERFACE);
      std::uint32_t* counter = nullptr;
      if (interface == PD::ATTR_VALUE_INTERFACE_SAS_SSD) {
        counter = &counts.sas;
      } else if (interface == PD::ATTR_VALUE_INTERFACE_SATA_SSD) {
        counter = &counts.sata;
      } else if (interface == PD::ATTR_VALUE_INTERFACE_NVME) {
        counter = &counts.nvme;
      } else {
        continue;
      }
      drives.push_back(drive);
      ++*counter;
      ++counts.nonFamily;
    }
  }

  if (m_bSSDSummary) {
    m_numSSDs_summary += static_cast<std::int32_t>(counts.family);
    m_totalNonCXSSDs_summary += static_cast<std::int32_t>(counts.nonFamily);
    m_totalSSDSAS_summary += static_cast<std::int32_t>(counts.sas);
    m_totalSSDSATA_summary += static_cast<std::int32_t>(counts.sata);
    m_totalSSDNVMe_summary += static_cast<std::int32_t>(counts.nvme);
    m_numSSDWearout_summary += static_cast<std::int32_t>(counts.wearout);
    return;
  }

  if (driveType != PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN || counts.family != 0) {
    CountLine(m_printer, "Total Solid State Drives with Wearout Status: ", counts.wearout);
  }
  if (counts.family != 0) CountLine(m_printer, "Total Corvex Solid State Drives: ", counts.family);
  if (counts.nonFamily != 0) CountLine(m_printer, "Total Non Corvex Solid State Drives: ", counts.nonFamily);
  if (counts.sata != 0) CountLine(m_printer, "Total Solid State SATA Drives: ", counts.sata);
  if (counts.sas != 0) CountLine(m_printer, "Total Solid State SAS Drives: ", counts.sas);
  if (counts.nvme != 0) CountLine(m_printer, "Total Solid State NVMe Drives: ", counts.nvme);
  const std::uint32_t total = counts.sata + counts.sas + counts.nvme;
  if (total != 0) CountLine(m_printer, "Total Solid State Drives: ", total);
  m_printer.PrintLine("");

  SortDevicesForDisplay(drives, false);
  for (const DevicePtr& drive : drives) {
    if (m_facade.IsDeviceOfType(drive, NCPD::ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE)) {
      ShowNonCorvexPhysicalDrive(drive);
    } else {
      ShowPhysicalDrive(drive, true);
    }
  }
  m_printer.PrintLine("");
}
