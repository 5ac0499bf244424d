// Operations::ReadDeviceDiagnosticInfo: the diagnostic data of one device,
// "OPERATION_READ_DEVICE_DIAGNOSTIC_INFO", offered on twelve device types.
// Each visit publishes the device record (ATTR_NAME_DIAGNOSTIC_DATA: the
// device's type and unique-id key map) on a success result and appends
// under it what that type dumps. The first construction in the process
// registers the standard type proxies. Runs only when performed. The
// dumps a visit runs (DumpGetPowerMode, DumpSenseBusParameters, ...) are
// free functions of the Operations namespace: they use nothing of the
// operation object.

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_READ_DEVICE_DIAGNOSTIC_INFO_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_READ_DEVICE_DIAGNOSTIC_INFO_H_

#include <string>

#include "core/attribute_composite.h"
#include "core/device_operation.h"
#include "operations/diagnostic/record_nodes.h"
#include "schema/array.h"
#include "schema/array_controller.h"
#include "schema/drive_cage.h"
#include "schema/expander.h"
#include "schema/external_array_controller.h"
#include "schema/hba_drive.h"
#include "schema/host_bus_adapter.h"
#include "schema/logical_drive.h"
#include "schema/physical_drive.h"
#include "schema/sep.h"
#include "schema/storage_enclosure.h"
#include "schema/tape_drive.h"

namespace Operations {

class ReadDeviceDiagnosticInfo : public Schema::VisitorArray,
                                 public Schema::VisitorArrayController,
                                 public Schema::VisitorExternalArrayController,
                                 public Schema::VisitorDriveCage,
                                 public Schema::VisitorExpander,
                                 public Schema::VisitorHostBusAdapter,
                                 public Schema::VisitorLogicalDrive,
                                 public Schema::VisitorPhysicalDrive,
                                 public Schema::VisitorNonCorvexPhysicalDrive,
                                 public Schema::VisitorSEP,
                                 public Schema::VisitorStorageEnclosure,
                                 public Schema::VisitorTapeDrive,
                                 public Core::DeviceOperation,
                                 public Core::AttributeCompositePublisher {
 public:
  ReadDeviceDiagnosticInfo();
  ~ReadDeviceDiagnosticInfo() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::Array& device) override;
  Core::OperationReturn visit(Schema::ArrayController& device) override;
  Core::OperationReturn visit(Schema::ExternalArrayController& device) override;
  Core::OperationReturn visit(Schema::DriveCage& device) override;
  Core::OperationReturn visit(Schema::Expander& device) override;
  Core::OperationReturn visit(Schema::HostBusAdapter& device) override;
  Core::OperationReturn visit(Schema::LogicalDrive& device) override;
  Core::OperationReturn visit(Schema::PhysicalDrive& device) override;
  Core::OperationReturn visit(Schema::NonCorvexPhysicalDrive& device) override;
  Core::OperationReturn visit(Schema::SEP& device) override;
  Core::OperationReturn visit(Schema::StorageEnclosure& device) override;
  Core::OperationReturn visit(Schema::TapeDrive& device) override;

  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_READ; }

  // The device record of a device of that type, without children.
  static RecordNode NewDeviceRecord(Core::Device& device, const char* type);
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_READ_DEVICE_DIAGNOSTIC_INFO_H_
