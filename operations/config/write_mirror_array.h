// Mirroring an array of RAID 0 logical drives onto as many new drives as
// it has data drives (OPERATION_WRITE_MIRROR_ARRAY, reached by name only).
// Two ways, chosen by ATTR_NAME_MIRROR_TYPE:
//   expand    the planner adds the drives and migrates every logical
//             drive to RAID 1 (one new drive) or RAID 1+0, and commits;
//   remirror  for each logical drive a hidden RAID 0 twin of the same
//             size and place is written on the new drives under a free
//             number (0x51) and joined into the existing drive (0x5E),
//             whose blocks the controller copies onto the twin's drives.
//             A failed join deletes the twin again.
// Any type text other than expand takes the remirror way. Only drives the
// tree offers (unassigned drives of the array's interface, each as large
// as the array's drives) are taken: any other is refused with nothing sent.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_MIRROR_ARRAY_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_MIRROR_ARRAY_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "core/filter.h"
#include "schema/array.h"

namespace Operations {

class WriteMirrorArray : public Schema::VisitorArray, public Core::DeviceOperation, public Core::CapabilityPublisher {
 public:
  WriteMirrorArray() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteMirrorArray() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::Array& array) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;

  // Whether the planner can mirror the array; result takes the reason.
  bool IsExpandMirrorAvailable(const Common::shared_ptr<Core::Device>& device, Core::FilterReturn& result) const;
  // Whether the controller can join a twin into each logical drive: join
  // and split support, and a free logical-drive number.
  bool IsReMirrorAvailable(const Common::shared_ptr<Core::Device>& device, Core::FilterReturn& result) const;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_MIRROR_ARRAY_H_
