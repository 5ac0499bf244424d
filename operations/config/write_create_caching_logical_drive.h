// WriteCreateCachingLogicalDrive (OPERATION_WRITE_CREATE_CACHING_LOGICAL_DRIVE):
// makes an SSD caching logical drive and binds it to the drive it caches.
// Started on a cache array, the drive to cache is named by
// ATTR_NAME_PRIMARY_LUN_TO_CACHE; started on a logical drive, that drive
// is cached and the caching drive is made on the controller's cache array.
// The creation itself, with its checks, undo record and description, is
// WriteCreateLogicalDrive's.
//
// The caching limits (algorithms, per-algorithm sizes, caching memory) are
// process-wide; the filter, the capability tree and the visit each load
// them for the controller of their own device first, so that no device
// is judged by another controller's limits.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_CREATE_CACHING_LOGICAL_DRIVE_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_CREATE_CACHING_LOGICAL_DRIVE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "operations/config/write_create_logical_drive.h"
#include "schema/logical_drive.h"

namespace Operations {

class WriteCreateCachingLogicalDrive : public WriteCreateLogicalDrive, public Schema::VisitorLogicalDrive {
 public:
  // The smallest cache volume, and the smallest data volume worth caching.
  static constexpr std::uint64_t kSmallestCachingVolume = std::uint64_t{1} << 25;

  WriteCreateCachingLogicalDrive() { m_isCaching = true; }

  using WriteCreateLogicalDrive::visit;
  Core::OperationReturn visit(Schema::Array& array) override;
  Core::OperationReturn visit(Schema::LogicalDrive& drive) override;

  // On the cache array: the data logical drives it may cache, each with
  // the RAID levels, sizes and write policies of its caching drive; on a
  // data logical drive: those of its own caching drive. Empty when nothing
  // can be made (no cache array among them).
  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;

  // The caching algorithms that may be chosen on the controller last
  // loaded: the second hashing form on caching version 2, else hashing;
  // with the caching debug switch also simple and regional.
  static std::vector<std::uint8_t> m_supportedAlgorithms;
  static void InitSupportedAlgorithms(const Common::shared_ptr<Core::Device>& controller);
  // The largest data volume one of the supported algorithms with at least
  // 64 cache lines caches; 0 when none has. Meaningful once the caching
  // information of the same controller is loaded.
  static std::uint64_t LargestCacheableDataVolume();
  // Loads both for the array controller above device.
  static void LoadCachingLimits(const Common::shared_ptr<Core::Device>& device);
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_CREATE_CACHING_LOGICAL_DRIVE_H_
