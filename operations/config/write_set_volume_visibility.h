// Operations::WriteSetVolumeVisibility (OPERATION_WRITE_SET_VOLUME_
// VISIBILITY on a logical drive or an array): hides a logical drive from
// the host or shows it again. The hidden mark is bit 1 of byte 73 of the
// drive's configuration record (0x50 read, 0x51 write); the write also
// normalises the record's data-drive map (the 4-byte map at 46 cleared,
// the map of the controller's form kept, the other form cleared) and
// recomputes the format code at 82, then the controller's SCSI host is
// rescanned so that the host drops or finds the volume.
//
// Argument ATTR_NAME_VOLUME_VISIBLE (required): ATTR_VALUE_VOLUME_VISIBLE_
// TRUE or _FALSE. Missing: ARGUMENT_MISSING; any other value: ARGUMENT_
// INVALID, nothing sent and no rescan. On an array every logical drive is
// written in turn and the host rescanned once; the first drive that fails
// ends the walk and is the result.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_SET_VOLUME_VISIBILITY_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_SET_VOLUME_VISIBILITY_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array.h"
#include "schema/logical_drive.h"

namespace Operations {

class WriteSetVolumeVisibility : public Schema::VisitorLogicalDrive,
                                 public Schema::VisitorArray,
                                 public Core::DeviceOperation,
                                 public Core::CapabilityPublisher {
 public:
  WriteSetVolumeVisibility() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteSetVolumeVisibility() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::LogicalDrive& drive) override;
  Core::OperationReturn visit(Schema::Array& array) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;

 private:
  // While set, a logical drive's write leaves the rescan to the array.
  bool m_DeferRescan = false;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_SET_VOLUME_VISIBILITY_H_
