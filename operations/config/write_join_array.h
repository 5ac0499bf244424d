// Joining the two halves of a split mirror again (OPERATION_WRITE_JOIN_
// ARRAY, offline only): performed on one half, with the other half named
// by its unique id (and, optionally, a logical drive of this half whose
// blocks are to survive its pair). Each pair of partner logical drives,
// matched in data-offset order, becomes one mirrored logical drive over
// both halves' drives through JOIN/SPLIT LOGICAL DRIVE (0x5E); with
// ATTR_NAME_EXPOSE_JOIN_VOLUME true a joined drive that was hidden is
// shown again (0x54).
//
// Only a partner the array's own tree offers is joined: an array that is
// no split half of this one, or whose logical drives do not pair with
// this one's one for one, is refused with nothing sent.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_JOIN_ARRAY_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_JOIN_ARRAY_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array.h"

namespace Operations {

class WriteJoinArray : public Schema::VisitorArray, public Core::DeviceOperation, public Core::CapabilityPublisher {
 public:
  WriteJoinArray() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteJoinArray() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::Array& array) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_JOIN_ARRAY_H_
