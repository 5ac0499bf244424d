// Operations::ReadSSDCacheStats: the hit and miss counters a controller
// keeps for an SSD caching pair, with the read and write hit rates, as
// attributes of the result. Both members of a pair ask for the cache LUN
// (the primary by its ATTR_NAME_CACHE_LUN), with one 0xC1 sense past the
// command read cache; a primary LUN whose cache LUN text holds no number
// asks for LUN 0. A sense the controller refuses fails the result with its
// error fields and marks the drive's failed read: it never yields counters
// of 0.

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_READ_SSD_CACHE_STATS_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_READ_SSD_CACHE_STATS_H_

#include <cstdint>
#include <string>

#include "core/attribute_composite.h"
#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/logical_drive.h"

namespace Operations {

class ReadSSDCacheStats : public Schema::VisitorLogicalDrive,
                          public Core::DeviceOperation,
                          public Core::AttributeCompositePublisher,
                          public Core::CapabilityPublisher {
 public:
  ReadSSDCacheStats() : Core::DeviceOperation(kMaskPerformOnly) {}
  ~ReadSSDCacheStats() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::LogicalDrive& drive) override;

  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;

  // Publishes the counters of one LU_CACHE_STATS reply (512 bytes) on
  // result: the totals and locked counts from the reply when its valid
  // length is above 98, else the totals summed from the miss counters; a
  // hit rate only for a direction with traffic.
  static void PublishStatistics(const std::uint8_t* reply, Core::OperationReturn& result);
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_READ_SSD_CACHE_STATS_H_
