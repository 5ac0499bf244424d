// The record of one report device: whether it gets one in this run, its
// diagnostic data read through the device's diagnostic operation and
// converted into structure properties, its advisories, its configuration
// metadata, and for a drive its workload figures.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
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
#include "core/offered_operation.h"
#include "core/operation_return.h"
#include "operations/diagnostic/record_nodes.h"
#include "operations/flash/decimal_number.h"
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
std::string DoubleToString(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%f", value);
  return text;
}

// The three attributes every form of a device record carries: its type,
// its unique id and its name.
PropertyPtr NewDeviceRecord(const std::string& type, const std::string& id, const std::string& name) {
  PropertyPtr record = PropertyFactory::Create(CYRNPresenter::GetDisplayName(kDiagnosticData));
  record->SetAttribute("deviceType", CYRNPresenter::FormatValue(Dev::ATTR_NAME_TYPE, type, ""));
  record->SetAttribute("id", CYRNPresenter::FormatValue("", id, ""));
  record->SetAttribute("marketingName", name);
  return record;
}

// The record in its place, below the parent's record.
void PlaceRecord(const PropertyPtr& record, const CReportGenerator::RecordSlot& slot,
                 const CReportGenerator::RecordSlot& parent) {
  *slot = record;
  (*parent)->AddChild(record);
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

CReportGenerator::RecordSlot CReportGenerator::CollectDeviceRecord(const DevicePtr& device, const Classification& kind,
                                                                 const RecordSlot& parent, bool& continueWalk) {
  // A device without the read gets no record and its children are walked;
  // past the progress report below, whether the walk goes on is that
  // report's answer.
  continueWalk = true;
  const std::string type = device->GetValueFor(Dev::ATTR_NAME_TYPE);
  const bool failedController = type == SM::FailedArrayController::ATTR_VALUE_TYPE_FAILED_ARRAY_CONTROLLER;
  // Asked without registering the device's write operations, which would
  // run every write filter of the device to answer for one read; the
  // operation, and so every read and record, is the one
  // HasOperation and GetOperation give.
  Common::shared_ptr<Core::DeviceOperation> read = Core::OfferedOperation(*device, kDiagnosticOperation);
  const bool hasDiagnostics = read.get() != nullptr;
  if (!failedController && !hasDiagnostics) return RecordSlot();

  const std::string name = GetReportDeviceName(device);
  // The device in hand for every device recorded, whatever form its
  // record takes; set in the record work's order, beside the walk, where
  // the records read it.
  RunBeside([this, device] { m_currentDevice = device; });
  m_currentActivity = name;
  if (m_pStateReporter != nullptr) m_continue = Report(m_visitedDevices);
  ++m_deviceIndex;

  // Everything the record shows of the device is read here, on the walk's
  // thread; the record is made from it beside the walk.
  const RecordSlot slot = std::make_shared<PropertyPtr>();
  std::function<void()> make;
  if (!hasDiagnostics) {
    // A failed controller is shown as a controller, with its advisories.
    const std::string id = device->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID);
    auto messages = std::make_shared<DeviceMessages>();
    ReadDeviceMessages(device, *messages);
    make = [this, id, name, messages, slot, parent] {
      PropertyPtr record = NewDeviceRecord(SM::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER, id, name);
      PropertyPtr errors = PropertyFactory::Create("Errors");
      AddMessageRecords(*messages, errors);
      record->AddChild(errors);
      m_currentErrors = errors;
      PlaceRecord(record, slot, parent);
    };
  } else if (m_wearGauge && !kind.full) {
    if (!kind.basic) {
      continueWalk = m_continue;
      return RecordSlot();
    }
    const std::string id = device->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID);
    make = [type, id, name, slot, parent] { PlaceRecord(NewDeviceRecord(type, id, name), slot, parent); };
  } else {
    std::shared_ptr<Core::OperationReturn> result;
    {
      // The members no dump asks about stay bytes: the conversion makes
      // their properties from them, without a record each.
      const Operations::MemberBytesScope keep;
      result = std::make_shared<Core::OperationReturn>(device->Perform(read));
    }
    read.reset();
    if (!m_continue) {
      continueWalk = false;
      return RecordSlot();
    }
    // A read that gives no diagnostic data leaves the device without a
    // record, and its workload figures are not shown under another one.
    const RecordPtr composite = DiagnosticComposite(*result);
    if (!composite) return RecordSlot();
    const std::string id = device->GetValueFor(Dev::ATTR_NAME_UNIQUE_ID);
    const std::string port = kind.ssd ? device->GetValueFor(PD::ATTR_NAME_PORT) : std::string();
    auto messages = std::make_shared<DeviceMessages>();
    ReadDeviceMessages(device, *messages);
    // Each read's records show the tree as it is right after that read.
    auto treeTexts = std::make_shared<DeviceTreeTexts>();
    ReadDeviceTreeTexts(composite, device, m_root, *treeTexts);

    std::shared_ptr<Core::OperationReturn> metadata;
    RecordPtr metadataTree;
    Common::shared_ptr<Core::DeviceOperation> config =
        Core::OfferedOperation(*device, Interface::DiagnosticMod::ArrayController::OPERATION_READ_CONFIGURATION_DATA);
    if (config) {
      m_currentActivity = name + " (Getting Configuration Metadata)";
      if (m_pStateReporter != nullptr) m_continue = Report(m_visitedDevices);
      metadata = std::make_shared<Core::OperationReturn>(device->Perform(config));
      config.reset();
      Core::AttributeSource::ConstIterator entry = metadata->Begin();
      for (; entry != metadata->End() && entry->first != kDiagnosticData; ++entry) {
      }
      if (entry != metadata->End()) metadataTree = Operations::RecordNodeOf(entry->second);
      ReadDeviceTreeTexts(metadataTree, device, m_root, *treeTexts);
    }

    auto workload = std::make_shared<WorkloadFigures>();
    bool hasWorkload = false;
    Common::shared_ptr<Core::DeviceOperation> extra =
        m_continue ? Core::OfferedOperation(*device, DPD::OPERATION_READ_PHYSICAL_DRIVE_EXTRA_INFO)
                   : Common::shared_ptr<Core::DeviceOperation>();
    if (extra) {
      const Core::OperationReturn figures = device->Perform(extra);
      extra.reset();
      hasWorkload = figures.IsSuccess() && ReadWorkloadFigures(device, *workload);
    }
    const bool ssd = kind.ssd;
    // The reads are freed with the job, beside the walk.
    make = [this, device, result, composite, metadata, metadataTree, id, name, ssd, port, messages, hasWorkload,
            workload, treeTexts, slot, parent] {
      m_treeTexts = treeTexts.get();
      PropertyPtr record = MakeRecordProperty(composite, true);
      record->SetAttribute("id", CYRNPresenter::FormatValue("", id, ""));
      record->SetAttribute("marketingName", name);
      if (ssd) record->SetAttribute("port", CYRNPresenter::FormatValue(PD::ATTR_NAME_PORT, port, ""));
      PropertyPtr errors = PropertyFactory::Create("Errors");
      AddMessageRecords(*messages, errors);
      record->AddChild(errors);
      m_currentErrors = errors;
      AddChildRecords(composite, record, kAsStructures);
      if (metadataTree) AddChildRecords(metadataTree, record, kAsStructures);
      if (hasWorkload) {
        PropertyPtr structure = MakeWorkloadStructure(*workload);
        if (structure) record->AddChild(structure);
      }
      PlaceRecord(record, slot, parent);
      m_treeTexts = nullptr;
    };
  }
  if (!m_continue) {
    continueWalk = false;
    return RecordSlot();
  }
  RunBeside(std::move(make));
  return slot;
}

bool CReportGenerator::ReadWorkloadFigures(const DevicePtr& device, WorkloadFigures& figures) {
  if (!device->HasAttribute(DPD::ATTR_NAME_WLL_POWER_ON_HOURS)) return false;
  figures.hours = device->GetValueFor(DPD::ATTR_NAME_WLL_POWER_ON_HOURS);
  if (figures.hours == "0") return false;
  figures.read = device->GetValueFor(DPD::ATTR_NAME_WLL_TOTAL_LBA_READ);
  figures.written = device->GetValueFor(DPD::ATTR_NAME_WLL_TOTAL_LBA_WRITTEN);
  figures.rated = device->HasAttribute(DPD::ATTR_NAME_WLL_MAX_RATED_TB_PER_YEAR);
  if (figures.rated) figures.rating = device->GetValueFor(DPD::ATTR_NAME_WLL_MAX_RATED_TB_PER_YEAR);
  figures.interfaceText = device->GetValueFor(PD::ATTR_NAME_INTERFACE);
  figures.measured = device->HasAttribute(DPD::ATTR_NAME_WLL_SSD_UTILIZATION);
  if (figures.measured) figures.utilisation = device->GetValueFor(DPD::ATTR_NAME_WLL_SSD_UTILIZATION);
  return true;
}

PropertyPtr CReportGenerator::MakeWorkloadStructure(const DevicePtr& device) {
  WorkloadFigures figures;
  return ReadWorkloadFigures(device, figures) ? MakeWorkloadStructure(figures) : PropertyPtr();
}

PropertyPtr CReportGenerator::MakeWorkloadStructure(const WorkloadFigures& figures) {
  const std::string& hoursText = figures.hours;
  const std::string& readText = figures.read;
  const std::string& writtenText = figures.written;
  const std::uint64_t hours = Common::StringToNumber<unsigned long long>(hoursText);
  // The byte counts in 128 bits, where 64 bits would wrap: a count above
  // 2^55 blocks times 512, or a sum above 2^64 (2^64 - 1 blocks read and 5
  // written gave 18446744.073710 TB read and 0.000000 combined). Counts
  // that fit in 64 bits give the same figures either way.
  __extension__ typedef unsigned __int128 ByteCount;
  const ByteCount bytesRead = static_cast<ByteCount>(Common::StringToNumber<unsigned long long>(readText)) << 9;
  const ByteCount bytesWritten = static_cast<ByteCount>(Common::StringToNumber<unsigned long long>(writtenText)) << 9;

  PropertyPtr structure = PropertyFactory::Create(CYRNPresenter::GetDisplayName("ATTR_NAME_STRUCTURE"));
  structure->SetAttribute("id", "Workload Information");
  structure->AddChild(MakeFieldProperty("Power-on Hours", hoursText));
  structure->AddChild(MakeFieldProperty("Total LBA Read", readText));
  structure->AddChild(MakeFieldProperty("Total LBA Written", writtenText));
  if (figures.rated) {
    const std::string& rating = figures.rating;
    const bool unrated = Common::StringToNumber<unsigned long long>(rating) == 0;
    structure->AddChild(MakeFieldProperty("Workload Rating (TB/Yr)", unrated ? std::string("None Available") : rating));
  }
  const double months = static_cast<double>(hours) / 8760.0 * 12.0;
  const double terabytesRead = static_cast<double>(bytesRead) / 1e12;
  const double terabytesWritten = static_cast<double>(bytesWritten) / 1e12;
  const double terabytes = static_cast<double>(bytesRead + bytesWritten) / 1e12;
  structure->AddChild(MakeFieldProperty("Month(s) of Operation", DoubleToString(months)));
  structure->AddChild(MakeFieldProperty("Total Bytes Read (TB)", DoubleToString(terabytesRead)));
  structure->AddChild(MakeFieldProperty("Total Bytes Written (TB)", DoubleToString(terabytesWritten)));
  structure->AddChild(MakeFieldProperty("Total Combined Read/Write Bytes (TB)", DoubleToString(terabytes)));
  // Hours that read as no time at all ("00") divide by zero: the rates are
  // the "%f" texts of the quotient (inf, or nan with nothing read or written).
  const double rate = terabytes / months;
  structure->AddChild(MakeFieldProperty("Workload Rate (TB/Month)", DoubleToString(rate)));
  structure->AddChild(MakeFieldProperty("Projected Rate (TB/Year)", DoubleToString(rate * 12.0)));
  std::string remaining = "Not Applicable";
  if (figures.measured && (figures.interfaceText == PD::ATTR_VALUE_INTERFACE_SAS_SSD ||
                           figures.interfaceText == PD::ATTR_VALUE_INTERFACE_SATA_SSD)) {
    // Decimal only: "0x10" reads as 0 and "inf" as no number.
    const float utilisation = Operations::DecimalNumber(figures.utilisation);
    char text[64];
    std::snprintf(text, sizeof text, "%01.2f", 100.0 - utilisation);
    remaining = text;
  }
  structure->AddChild(MakeFieldProperty("SSD Usage Remaining (%)", remaining));
  return structure;
}

}  // namespace VLKSDL_PRIVATE
