// Operations::ReadArrayInfo: the read that gives an array its letter
// label, drive geometry (array_geometry.h), logical-drive layout
// (array_layout.h), status, predictive-spare mark and type. Re-enumeration
// runs it on every array in both passes: the top-down pass asks the
// controller for the identify data of the data drives and the status and
// configuration of the logical drives; the bottom-up pass derives the
// array's type from the types its logical drives were just given, and
// breaks a split-mirror pairing whose other half is gone.
#ifndef QMVLK_OPERATIONS_INFO_READ_ARRAY_INFO_H_
#define QMVLK_OPERATIONS_INFO_READ_ARRAY_INFO_H_

#include <string>

#include "common/shared_ptr.h"
#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array.h"

namespace Operations {

class ReadArrayInfo : public Schema::VisitorArray, public Core::CapabilityPublisher, public Core::DeviceOperation {
 public:
  ReadArrayInfo() : Core::DeviceOperation(kMaskWithBottomUp) {}
  ~ReadArrayInfo() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::Array& array) override;

  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_READ; }
};

// The letter label of an array number: bijective base 26, 0 "A", 25 "Z",
// 26 "AA", 702 "AAA".
std::string ArrayLabel(std::uint16_t number);

// The other logical drive of a split-mirror pair under the same
// controller: the one whose signature is this drive's other-volume
// signature; empty when there is none.
Common::shared_ptr<Core::Device> FindPartnerLogicalDrive(const Common::shared_ptr<Core::Device>& logicalDrive);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_INFO_READ_ARRAY_INFO_H_
