// Operations::WriteRescanPhysicalDrives: makes a controller look for new
// physical drives by pausing its background activity with hot-plug
// events disabled (0x98, block 1) and resuming it at once (0x99). The
// resume is sent also when the pause failed, so that activity never stays
// paused; a refused pause or resume fails the result with that command's
// error fields (the pause's when both fail).

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_WRITE_RESCAN_PHYSICAL_DRIVES_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_WRITE_RESCAN_PHYSICAL_DRIVES_H_

#include <string>

#include "core/device_operation.h"
#include "schema/array_controller.h"

namespace Operations {

class WriteRescanPhysicalDrives : public Schema::VisitorArrayController, public Core::DeviceOperation {
 public:
  WriteRescanPhysicalDrives() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteRescanPhysicalDrives() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;

  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_WRITE_RESCAN_PHYSICAL_DRIVES_H_
