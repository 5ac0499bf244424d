/*
 * Builds a diagnostic record for a device and lets a dump chosen by the device's type append to
 * it. The visit overloads differ in the type text and the dump they pass; the shared Visit
 * template does the rest: create the record, publish it, run the dump, then bring the members into
 * the form the caller expects. The member-bytes mode is state outside the operation object, so the
 * template notes the caller's setting before it opens a scope of its own. Command failures inside
 * a dump do not reach the returned status.
 */
#include "operations/diagnostic/read_device_diagnostic_info.h"

#include "core/attributes/diagnosticmod_array_controller.h"
#include "core/attributes/diagnosticmod_attribute_composite.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_drive_cage.h"
#include "core/attributes/storagemod_expander.h"
#include "core/attributes/storagemod_external_array_controller.h"
#include "core/attributes/storagemod_host_bus_adapter.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_non_corvex_physical_drive.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_sep.h"
#include "core/attributes/storagemod_storage_enclosure.h"
#include "core/attributes/storagemod_tape_drive.h"
#include "operations/diagnostic/bus_parameters_dump.h"
#include "operations/diagnostic/controller_visit.h"
#include "operations/diagnostic/device_info_visits.h"
#include "operations/diagnostic/diagnostic_keys.h"
#include "operations/diagnostic/drive_visits.h"
#include "operations/diagnostic/physical_drive_status_dump.h"
#include "operations/diagnostic/structure_walk.h"
#include "operations/diagnostic/type_proxy_factory.h"
#include "operations/framework/operation_helpers.h"

namespace DAC = Interface::DiagnosticMod::ArrayController;

namespace Operations {

namespace {

namespace SM = Interface::StorageMod;

// The record of the device, published on a success result before body
// appends what the type dumps below it: the published tree holds whatever
// the body added, also when one of its commands failed. The body's walks
// keep their members as bytes, looked up member by member; the tree is
// handed out with every member a record unless the caller itself reads
// members kept as bytes (a MemberBytesScope of its own).
template <typename Body>
Core::OperationReturn Visit(Core::Device& device, const char* type, Body body) {
  // The status stays success whatever happens below: body receives the record but not the result,
  // and it returns nothing that is checked.
  Core::OperationReturn result(Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_SUCCESS);
  const RecordNode record = ReadDeviceDiagnosticInfo::NewDeviceRecord(device, type);
  PublishAttribute(result, Core::Attribute(DAC::ATTR_NAME_DIAGNOSTIC_DATA, ShareRecordNode(record)));
  // This must be asked before walk exists. Asked later, it would report the scope opened here
  // instead of the caller's, and the members would stay bytes for a caller that expects records.
  const bool readsBytes = KeepsMemberBytes();
  {
    // The inner block bounds the scope, so the mode is given back before the expansion below, and
    // also when body throws.
    const MemberBytesScope walk;
    body(record);
  }
  // The expansion works on the record already published, so it has to come after body has added
  // its last child.
  if (!readsBytes) ExpandMemberRuns(record);
  return result;
}

// For a type with nothing to dump: the empty body leaves a record without children.
Core::OperationReturn Visit(Core::Device& device, const char* type) {
  return Visit(device, type, [](const RecordNode&) {});
}

}  // namespace

// Registration happens at construction so that the proxies are in place before a visit on this
// object can run a dump.
ReadDeviceDiagnosticInfo::ReadDeviceDiagnosticInfo() : Core::DeviceOperation(kMaskPerformOnly) {
  RegisterStandardTypeProxies();
}

std::string ReadDeviceDiagnosticInfo::nameImpl() const {
  return Interface::DiagnosticMod::ArrayController::OPERATION_READ_DEVICE_DIAGNOSTIC_INFO;
}

// Builds the node without publishing it or sending a command through this function itself. The
// association value is itself a map, the key of the device, nested inside the record's own map.
RecordNode ReadDeviceDiagnosticInfo::NewDeviceRecord(Core::Device& device, const char* type) {
  RecordMap map;
  map[Interface::NIMBMod::Device::ATTR_NAME_TYPE] = Core::AttributeValue(type);
  map[Interface::DiagnosticMod::AttributeComposite::ATTR_NAME_ASSOCIATION] = MapValue(MakeUniqueIdKey(device));
  return NewRecordNode(DAC::ATTR_NAME_DIAGNOSTIC_DATA, map);
}

// An array gets the bare record, with its type and key and no dump.
Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::Array& d) {
  return Visit(d, SM::Array::ATTR_VALUE_TYPE_ARRAY);
}
Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::ArrayController& d) {
  // The lambda may hold the device by reference because Visit runs it before returning and does
  // not keep it. The same holds for the visits below.
  return Visit(d, SM::ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER,
               [&d](const RecordNode& root) { DumpControllerDiagnostics(d, root); });
}
Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::ExternalArrayController& d) {
  return Visit(d, SM::ExternalArrayController::ATTR_VALUE_TYPE_EXTERNAL_ARRAY_CONTROLLER,
               [&d](const RecordNode& root) { DumpExternalControllerDiagnostics(d, root); });
}
// The cage's bus parameters, by the index its second identifying byte
// (high) and first (low) make.
Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::DriveCage& d) {
  return Visit(d, SM::DriveCage::ATTR_VALUE_TYPE_DRIVE_CAGE, [&d](const RecordNode& root) {
    const std::uint8_t high = d.GetSecondIdByte();
    // The dump takes pointers, so both bytes are kept in locals that live until the call is over.
    // A second byte of 0x01 and a first byte of 0x02 make index 0x0102; swapping the two arguments
    // would address another bus.
    const std::uint8_t low = d.GetFirstIdByte();
    DumpSenseBusParameters(d, root, &high, &low);
  });
}
// The drive status of the controller's device numbered by the low 16 bits
// of the expander's address number.
Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::Expander& d) {
  return Visit(d, SM::Expander::ATTR_VALUE_TYPE_EXPANDER, [&d](const RecordNode& root) {
    // The cast drops the upper bits: address number 0x00010005 becomes device 5. It needs a named
    // variable because the dump takes its address.
    const auto number = static_cast<std::uint16_t>(d.GetAddressNumber());
    DumpPhysicalDriveStatus(d, root, &number);
  });
}
Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::HostBusAdapter& d) {
  return Visit(d, SM::HostBusAdapter::ATTR_VALUE_TYPE_HBA,
               [&d](const RecordNode& root) { DumpHostBusAdapterDiagnostics(d, root); });
}
Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::LogicalDrive& d) {
  return Visit(d, SM::LogicalDrive::ATTR_VALUE_TYPE_LOGICAL_DRIVE,
               [&d](const RecordNode& root) { DumpLogicalDriveDiagnostics(d, root); });
}
Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::PhysicalDrive& d) {
  return Visit(d, SM::PhysicalDrive::ATTR_VALUE_TYPE_PHYSICAL_DRIVE,
               [&d](const RecordNode& root) { DumpPhysicalDriveDiagnostics(d, root); });
}
// These drives have their own type text and their own dump, so they must not be routed through the
// physical drive visit above.
Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::NonCorvexPhysicalDrive& d) {
  return Visit(d, SM::NonCorvexPhysicalDrive::ATTR_VALUE_TYPE_NON_CORVEX_PHYSICAL_DRIVE,
               [&d](const RecordNode& root) { DumpNonCorvexDriveDiagnostics(d, root); });
}
Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::SEP& d) {
  return Visit(d, SM::SEP::ATTR_VALUE_TYPE_SEP, [&d](const RecordNode& root) { DumpSepDiagnostics(d, root); });
}
Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::StorageEnclosure& d) {
  return Visit(d, SM::StorageEnclosure::ATTR_VALUE_TYPE_STORAGE_ENCLOSURE,
               [&d](const RecordNode& root) { DumpStorageEnclosureDiagnostics(d, root); });
}
Core::OperationReturn ReadDeviceDiagnosticInfo::visit(Schema::TapeDrive& d) {
  return Visit(d, SM::TapeDrive::ATTR_VALUE_TYPE_TAPE_DRIVE,
               [&d](const RecordNode& root) { DumpTapeDriveDiagnostics(d, root); });
}

}  // namespace Operations
