// Operations::ReadExpandRebuildInfo: refreshes, on request, the progress
// of a logical drive being rebuilt or expanded. It senses the drive's
// status (0x12, past the read cache), publishes it, and from the blocks
// left computes the rebuild or expansion percentage and, for a rebuild,
// how far fault tolerance is restored; the progress goes both on the drive
// and into the result. Re-enumeration never runs it; it is offered only on
// drives that the logical-drive information read marked with blocks left
// to expand or to rebuild.
#ifndef QMVLK_OPERATIONS_INFO_READ_EXPAND_REBUILD_INFO_H_
#define QMVLK_OPERATIONS_INFO_READ_EXPAND_REBUILD_INFO_H_

#include <string>

#include "core/device_operation.h"
#include "core/filter.h"
#include "schema/logical_drive.h"

namespace Operations {

class ReadExpandRebuildInfo : public Schema::VisitorLogicalDrive, public Core::DeviceOperation {
 public:
  ReadExpandRebuildInfo() : Core::DeviceOperation(kMaskPerformOnly) {}
  ~ReadExpandRebuildInfo() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::LogicalDrive& drive) override;

  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_READ; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_INFO_READ_EXPAND_REBUILD_INFO_H_
