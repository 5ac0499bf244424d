// WriteShrinkArray (OPERATION_WRITE_SHRINK_ARRAY on an array): takes data
// drives out of an array while every logical drive stays; the planner
// re-lays the logical drives over the drives that remain and commits it.
// The shrink type (ATTR_NAME_SHRINK_TYPE) keeps the parity-group count of
// RAID 50 and 60 drives (drives leave every group alike) or their group
// size (whole groups leave, on controllers with multiple parity groups).
//
// The visit takes only the array's own data drives that the tree offers
// for the type, in a count the levels can take and leaving room for every
// logical drive; anything else is refused with nothing sent. Spares smaller
// than the smallest remaining data drive leave the array with the change;
// the array keeps them when the change fails.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_SHRINK_ARRAY_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_SHRINK_ARRAY_H_

#include <cstdint>
#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array.h"
#include "schema/drive_map.h"

namespace Operations {

class WriteShrinkArray : public Schema::VisitorArray, public Core::DeviceOperation, public Core::CapabilityPublisher {
 public:
  WriteShrinkArray() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteShrinkArray() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::Array& array) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;

  // The step in which the array's drive count may change for logicalDrive,
  // and the fewest drives it can live on, over dataDrives drives; with
  // removeGroups whole parity groups leave. A RAID 50 or 60 drive without
  // a parity group count has increment 0 and minimum 0 (with removeGroups,
  // no minimum fits it).
  static std::uint16_t GetShrinkDriveIncrement(const Common::shared_ptr<Core::Device>& logicalDrive,
                                               std::uint16_t dataDrives, bool removeGroups);
  static std::uint16_t GetShrinkMinimumDriveCount(const Common::shared_ptr<Core::Device>& logicalDrive,
                                                  std::uint16_t dataDrives, bool removeGroups);
};

// True when no spare of array is smaller than the smallest of its data
// drives that stay (those not in leaving); drives of no known size take no
// part.
bool AreSparesLargeEnough(const Common::shared_ptr<Core::Device>& array,
                                      const Common::shared_ptr<Core::Device>& controller, const PhysicalDriveMap& leaving);

// The blocks the array's logical drives occupy in all, laid over newCount
// data drives (now currentCount); with keepGroupSize the parity groups
// keep their drives per group. All ones when a level cannot be laid over
// newCount drives (a divisor would be 0). Serves as
// GetLayoutBlocksForDriveCount for the shrink options too.
std::uint64_t GetRequiredRawBlocks(const Common::shared_ptr<Core::Device>& array, std::uint16_t currentCount,
                                   std::uint16_t newCount, bool keepGroupSize);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_SHRINK_ARRAY_H_
