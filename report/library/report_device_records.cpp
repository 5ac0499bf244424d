// The record of one report device: whether it gets one in this run, its
// diagnostic data read through the device's diagnostic operation and
// converted into structure properties, its advisories, its configuration
// metadata, and for a drive its workload figures.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "common/convertible.h"
#include "common/string_utils.h"
#include "core/attributes/diagnosticmod_array_controller.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_failed_array_controller.h"
#include "core/attributes/storagemod_host_bus_adapter.h"
#include "core/attributes/storagemod_non_corvex_physical_drive.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/device_finder.h"
#include "core/operation_return.h"
#include "operations/diagnostic/record_nodes.h"
#include "report/library/report_generator.h"
#include "report/presenter/cyrn_presenter.h"
#include "report/presenter/device_report_names.h"
#include "report/tree/property_factory.h"

namespace VLKSDL_PRIVATE {

namespace {

namespace Dev = Interface::NIMBMod::Device;
namespace SM = Interface::StorageMod;
namespace PD = Interface::StorageMod::PhysicalDrive;
namespace DPD = Interface::DiagnosticMod::PhysicalDrive;

const char kDiagnosticOperation[] = "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO";
const char kDiagnosticData[] = "ATTR_NAME_DIAGNOSTIC_DATA";

bool IsSsdInterface(const std::string& interfaceText) {
  return interfaceText == PD::ATTR_VALUE_INTERFACE_SAS_SSD || interfaceText == PD::ATTR_VALUE_INTERFACE_SATA_SSD ||
         interfaceText == PD::ATTR_VALUE_INTERFACE_NVME;
}

// "%f": six decimals, no thousands separator.
std::string DoubleText(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%f", value);
  return text;
}

// The three attributes every form of a device record carries.
PropertyPtr NewDeviceRecord(const CReportGenerator::DevicePtr& device, const std::string& type) {
  PropertyPtr record = PropertyFactory::Create(CYRNPresenter::GetDisplayName(kDiagnosticData));
  record->SetAttribute("deviceType", CYRNPresenter::FormatValue(Dev::ATTR_NAME_TYPE, type, ""));
  record->SetAttribute("id", CYRNPresenter::FormatValue("", device->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID), ""));
  record->SetAttribute("marketingName", GetReportDeviceName(device));
  return record;
}

// The diagnostic composite of a read: the first attribute, in name order,
// that shares a record tree.
CReportGenerator::RecordPtr DiagnosticComposite(const Core::OperationReturn& result) {
  for (Core::AttributeSource::ConstIterator it = result.Begin(); it != result.End(); ++it) {
    CReportGenerator::RecordPtr node = Operations::RecordNodeOf(it->second);
    if (node) return node;
  }
  return CReportGenerator::RecordPtr();
}

}  // namespace

CReportGenerator::Classification CReportGenerator::ClassifyDevice(const DevicePtr& device, bool wearGauge) const {
  const std::string type = device ? device->GetValueFor(Dev::ATTR_NAME_TYPE) : std::string();
  Classification kind;
  kind.full = m_wearGaugeTypes.find(type) != m_wearGaugeTypes.end();
  kind.basic = m_wearGaugeBasicTypes.find(type) != m_wearGaugeBasicTypes.end();
  kind.ssd = false;
  if (!wearGauge || !kind.full) return kind;
  if (type == PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE || type == PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE4KN ||
      type == SM::NonCorvexPhysicalDrive::ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE) {
    kind.ssd = IsSsdInterface(device->GetValueFor(PD::ATTR_NAME_INTERFACE));
    kind.full = kind.ssd;
    kind.basic = false;
  } else if (type == SM::HostBusAdapter::ATTR_VALUE_TYPE_HBA) {
    Core::DeviceFinder finder(device);
    finder.AddCriterion(
        Core::Attribute(Dev::ATTR_NAME_TYPE, SM::NonCorvexPhysicalDrive::ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE));
    Core::DeviceFinder::DeviceList drives;
    finder.Find(drives, Core::DeviceFinder::kDepthFirst);
    bool found = false;
    for (Core::DeviceFinder::DeviceList::const_iterator it = drives.begin(); it != drives.end() && !found; ++it)
      found = IsSsdInterface((*it)->GetValueFor(PD::ATTR_NAME_INTERFACE));
    kind.full = found;
    kind.basic = found;
  }
  return kind;
}

PropertyPtr CReportGenerator::CollectDeviceRecord(const DevicePtr& device, const Classification& kind,
                                                  bool& continueWalk) {
  continueWalk = m_continue;
  const std::string type = device->GetValueFor(Dev::ATTR_NAME_TYPE);
  const bool failedController = type == SM::FailedArrayController::ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER;
  const bool hasDiagnostics = device->HasOperation(kDiagnosticOperation);
  if (!failedController && !hasDiagnostics) return PropertyPtr();

  m_currentDevice = device;
  const std::string name = GetReportDeviceName(device);
  m_currentActivity = name;
  if (m_pStateReporter != nullptr) m_continue = Report(m_visitedDevices);
  ++m_deviceIndex;

  PropertyPtr record;
  if (!hasDiagnostics) {
    // A failed controller is shown as a controller, with its advisories.
    record = NewDeviceRecord(device, SM::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER);
    PropertyPtr errors = PropertyFactory::Create("Errors");
    AddDeviceMessages(device, errors);
    record->AddChild(errors);
    m_currentErrors = errors;
  } else if (m_wearGauge && !kind.full) {
    if (kind.basic) record = NewDeviceRecord(device, type);
  } else {
    Common::shared_ptr<Core::DeviceOperation> read = device->GetOperation(kDiagnosticOperation);
    Core::OperationReturn result = device->Perform(read);
    read.reset();
    if (!m_continue) {
      continueWalk = false;
      return PropertyPtr();
    }
    // A read that gives no diagnostic data leaves the device without a
    // record, and its workload figures are not shown under another one.
    RecordPtr composite = DiagnosticComposite(result);
    if (!composite) return PropertyPtr();
    record = MakeRecordProperty(composite, true);
    record->SetAttribute("id", CYRNPresenter::FormatValue("", device->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID), ""));
    record->SetAttribute("marketingName", name);
    if (kind.ssd)
      record->SetAttribute("port",
                           CYRNPresenter::FormatValue(PD::ATTR_NAME_PORT, device->GetValueFor(PD::ATTR_NAME_PORT), ""));
    PropertyPtr errors = PropertyFactory::Create("Errors");
    AddDeviceMessages(device, errors);
    record->AddChild(errors);
    m_currentErrors = errors;
    for (Core::AttributeComposite::Iterator it = composite->Begin(); it != composite->End(); ++it)
      AddStructureRecord(*it, record);
    composite.reset();
    Dispose(std::move(result));

    if (device->HasOperation(Interface::DiagnosticMod::ArrayController::OPERATION_READ_CONFIGURATION_DATA)) {
      m_currentActivity = name + " (Getting Configuration Metadata)";
      if (m_pStateReporter != nullptr) m_continue = Report(m_visitedDevices);
      Common::shared_ptr<Core::DeviceOperation> config =
          device->GetOperation(Interface::DiagnosticMod::ArrayController::OPERATION_READ_CONFIGURATION_DATA);
      Core::OperationReturn metadata = device->Perform(config);
      config.reset();
      Core::AttributeSource::ConstIterator entry = metadata.Begin();
      for (; entry != metadata.End() && entry->first != kDiagnosticData; ++entry) {
      }
      if (entry != metadata.End()) {
        const RecordPtr tree = Operations::RecordNodeOf(entry->second);
        if (tree)
          for (Core::AttributeComposite::Iterator it = tree->Begin(); it != tree->End(); ++it)
            AddStructureRecord(*it, record);
      }
      Dispose(std::move(metadata));
    }

    if (m_continue && device->HasOperation(DPD::OPERATION_READ_PHYSICAL_DRIVE_EXTRA_INFO)) {
      Common::shared_ptr<Core::DeviceOperation> extra =
          device->GetOperation(DPD::OPERATION_READ_PHYSICAL_DRIVE_EXTRA_INFO);
      const Core::OperationReturn workload = device->Perform(extra);
      extra.reset();
      if (workload.IsSuccess()) {
        PropertyPtr structure = MakeWorkloadStructure(device);
        if (structure) record->AddChild(structure);
      }
    }
  }
  if (!m_continue) {
    continueWalk = false;
    return PropertyPtr();
  }
  return record;
}

PropertyPtr CReportGenerator::MakeWorkloadStructure(const DevicePtr& device) {
  if (!device->HasAttribute(DPD::ATTR_NAME_WLL_POWER_ON_HOURS)) return PropertyPtr();
  const std::string hoursText = device->GetValueFor(DPD::ATTR_NAME_WLL_POWER_ON_HOURS);
  if (hoursText == "0") return PropertyPtr();
  const std::string readText = device->GetValueFor(DPD::ATTR_NAME_WLL_TOTAL_LBA_READ);
  const std::string writtenText = device->GetValueFor(DPD::ATTR_NAME_WLL_TOTAL_LBA_WRITTEN);
  const std::uint64_t hours = Common::StringToNumber<unsigned long long>(hoursText);
  const std::uint64_t bytesRead = Common::StringToNumber<unsigned long long>(readText) << 9;
  const std::uint64_t bytesWritten = Common::StringToNumber<unsigned long long>(writtenText) << 9;

  PropertyPtr structure = PropertyFactory::Create(CYRNPresenter::GetDisplayName("ATTR_NAME_STRUCTURE"));
  structure->SetAttribute("id", "Workload Information");
  structure->AddChild(MakeFieldProperty("Power-on Hours", hoursText));
  structure->AddChild(MakeFieldProperty("Total LBA Read", readText));
  structure->AddChild(MakeFieldProperty("Total LBA Written", writtenText));
  if (device->HasAttribute(DPD::ATTR_NAME_WLL_MAX_RATED_TB_PER_YEAR)) {
    const std::string rating = device->GetValueFor(DPD::ATTR_NAME_WLL_MAX_RATED_TB_PER_YEAR);
    const bool unrated = Common::StringToNumber<unsigned long long>(rating) == 0;
    structure->AddChild(MakeFieldProperty("Workload Rating (TB/Yr)", unrated ? std::string("None Available") : rating));
  }
  const double months = static_cast<double>(hours) / 8760.0 * 12.0;
  const double terabytesRead = static_cast<double>(bytesRead) / 1e12;
  const double terabytesWritten = static_cast<double>(bytesWritten) / 1e12;
  const double terabytes = static_cast<double>(bytesRead + bytesWritten) / 1e12;
  structure->AddChild(MakeFieldProperty("Month(s) of Operation", DoubleText(months)));
  structure->AddChild(MakeFieldProperty("Total Bytes Read (TB)", DoubleText(terabytesRead)));
  structure->AddChild(MakeFieldProperty("Total Bytes Written (TB)", DoubleText(terabytesWritten)));
  structure->AddChild(MakeFieldProperty("Total Combined Read/Write Bytes (TB)", DoubleText(terabytes)));
  // Hours that read as no time at all ("00") give no rate rather than the
  // text of a division by zero.
  const std::string notApplicable = "Not Applicable";
  structure->AddChild(
      MakeFieldProperty("Workload Rate (TB/Month)", months > 0.0 ? DoubleText(terabytes / months) : notApplicable));
  structure->AddChild(MakeFieldProperty("Projected Rate (TB/Year)",
                                        months > 0.0 ? DoubleText(terabytes / months * 12.0) : notApplicable));
  std::string remaining = notApplicable;
  const std::string interfaceText = device->GetValueFor(PD::ATTR_NAME_INTERFACE);
  if (device->HasAttribute(DPD::ATTR_NAME_WLL_SSD_UTILIZATION) &&
      (interfaceText == PD::ATTR_VALUE_INTERFACE_SAS_SSD || interfaceText == PD::ATTR_VALUE_INTERFACE_SATA_SSD)) {
    const float utilisation = std::strtof(device->GetValueFor(DPD::ATTR_NAME_WLL_SSD_UTILIZATION).c_str(), nullptr);
    char text[64];
    std::snprintf(text, sizeof text, "%01.2f", 100.0 - utilisation);
    remaining = text;
  }
  structure->AddChild(MakeFieldProperty("SSD Usage Remaining (%)", remaining));
  return structure;
}

}  // namespace VLKSDL_PRIVATE
