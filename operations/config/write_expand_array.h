// WriteExpandArray (OPERATION_WRITE_EXPAND_ARRAY on an array): adds
// unassigned drives to an array as data drives; the planner re-lays every
// logical drive over the larger drive set and commits it. Its parameters
// are the expansion type (ATTR_NAME_EXPAND_TYPE: keep the parity-group
// count, or add whole parity groups) and the drives (ATTR_NAME_UNIQUE_ID),
// offered per type with the minimum, maximum and step of their count.
//
// The visit acts only on drives the tree offers for the chosen type now
// (usable unassigned drives of the array's interface and recording kind,
// large enough): any other unique id, or a drive named that lies beyond
// the controller's drive map, is refused with nothing sent.
// Arrays of RAID 1 and 1+0 logical drives that would grow to an odd drive
// count are bounded by the controller's transformable full stripe.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_EXPAND_ARRAY_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_EXPAND_ARRAY_H_

#include <cstdint>
#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array.h"

namespace Operations {

class WriteExpandArray : public Schema::VisitorArray, public Core::DeviceOperation, public Core::CapabilityPublisher {
 public:
  WriteExpandArray() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteExpandArray() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::Array& array) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;

  // The largest total drive count the transformable full stripe allows an
  // array of RAID 1 or 1+0 logical drives growing by added drives to an
  // odd count; 0 when no limit applies.
  static std::uint16_t GetMaxDisksForStripSize(const Common::shared_ptr<Core::Device>& array,
                                               const Common::shared_ptr<Core::Device>& controller,
                                               std::uint16_t added);
  // Replaces result by the strip-size failure (with the largest total
  // allowed) when the grown full stripe exceeds that limit.
  static void CheckStripSizeForExpand(const Common::shared_ptr<Core::Device>& array,
                                      const Common::shared_ptr<Core::Device>& controller, std::uint16_t added,
                                      Core::OperationReturn& result);
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_EXPAND_ARRAY_H_
