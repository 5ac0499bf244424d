// WriteHealArray (OPERATION_WRITE_HEAL_ARRAY on an array): puts unassigned
// drives in the places of the array's failed data drives in one change and
// drops failed spares; the planner re-lays the logical drives over the new
// drive set (a failed logical drive is laid out anew) and commits it.
//
// Its one parameter names the replacements by ATTR_NAME_UNIQUE_ID, exactly
// as many as there are failed data drives; the smallest suitable drives are
// the defaults. The visit takes only drives the tree offers now (usable
// unassigned drives of the array's interface and recording kind, of known
// size between the array's need and its smallest spare); a drive named
// twice, or any other unique id, is refused with nothing sent.
//
// Availability senses the status of each logical drive of the array once,
// to keep heal away from an array under a transformation.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_HEAL_ARRAY_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_HEAL_ARRAY_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array.h"

namespace Operations {

class WriteHealArray : public Schema::VisitorArray, public Core::DeviceOperation, public Core::CapabilityPublisher {
 public:
  WriteHealArray() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteHealArray() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::Array& array) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;

  // True when no logical drive of array is rebuilding, expanding, being
  // initialized or in an encryption transformation; a logical drive whose
  // status cannot be sensed counts as not transforming.
  static bool IsArrayFreeOfTransformations(const Common::shared_ptr<Core::Device>& array);
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_HEAL_ARRAY_H_
