// WriteCreateArrayClone (OPERATION_WRITE_CLONE_ARRAY on an array
// controller): copies an array's layout onto unassigned drives. It makes
// one array of the chosen drives with the controller's create-array
// operation and then gives it one logical drive per logical drive of the
// source array, with the source's RAID level, usable size, strip,
// sectors and accelerator setting. Only configuration is copied, never
// data. The start-up does not offer it; it is performed by name.
//
// The parameters: ATTR_NAME_ARRAY_ID (a source array with candidate
// drives: unassigned, of the source's interface) and, below each source
// that has enough suitable candidates, ATTR_NAME_PHYSICAL_DRIVE_ID with
// exactly as many drives as the source has data drives.
//
// The visit refuses (nothing made) a source that names no array and a
// drive count other than the source's data drives; each copied logical
// drive is validated against the new array's create capabilities before
// it is sent, and the copying stops at the first refusal. An array left
// without any logical drive goes again (it exists in the device tree
// only).

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_CREATE_ARRAY_CLONE_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_CREATE_ARRAY_CLONE_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array_controller.h"

namespace Operations {

class WriteCreateArrayClone : public Schema::VisitorArrayController,
                              public Core::DeviceOperation,
                              public Core::CapabilityPublisher {
 public:
  WriteCreateArrayClone() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteCreateArrayClone() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;

  // True when an array of the controller has candidates and at least as
  // many suitable ones as it has data drives.
  static bool HasCloneableArray(const Common::shared_ptr<Core::Device>& controller);
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_CREATE_ARRAY_CLONE_H_
