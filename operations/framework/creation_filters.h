// Shared availability filters that decide whether new storage can be
// configured: a new array on a controller, a new array from a controller's
// unassigned drives, a new logical drive on an array, and a new logical
// drive in any array of a device. They hold the capacity rules: the
// controller's logical-drive limit (which also bounds its arrays), the
// need for unassigned healthy drives, the 2 TiB limit on an array's next
// data offset without large-drive support, and the smallest volume.
//
// Block counts and offsets are unsigned 64-bit numbers of 512-byte blocks.
// Each Apply starts available (FilterConfigureUnusedSpace excepted) and
// stops at the first failed test.

#ifndef QMVLK_OPERATIONS_FRAMEWORK_CREATION_FILTERS_H_
#define QMVLK_OPERATIONS_FRAMEWORK_CREATION_FILTERS_H_

#include <cstdint>

#include "common/shared_ptr.h"
#include "core/device.h"
#include "core/filter.h"

// Applied to a controller: not in HBA mode, encrypted-volume creation not
// locked out, a healthy unlocked controller, fewer arrays and logical
// drives than its logical-drive limit (tested only on a controller with a
// controller-command interface), and at least one unassigned drive in
// status OK (or in predictive failure, unless predictive spare rebuild is
// on).
class FilterCreateArray : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

// FilterCreateArray's result on the owning controller of the device.
class FilterConfigureUnassignedPhysicalDrive : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

// Applied to the array that receives the new logical drive.
// addsNoLogicalDrive skips the controller's logical-drive limit (the
// drive is extended, not added); cachingVolume asks for a cache array and
// the caching volume's minimum size.
class FilterCreateLogicalDrive : public Core::Filter {
 public:
  // Below these the free space holds no new volume, in blocks.
  static constexpr std::uint64_t kMinimumDataVolumeBlocks = 32129;
  static constexpr std::uint64_t kMinimumCachingVolumeBlocks = 33554431;
  // The largest next data offset without large-drive support.
  static constexpr std::uint64_t kMaxOffsetWithoutLargeDrives = 4294967295u;

  explicit FilterCreateLogicalDrive(bool addsNoLogicalDrive = false,
                                    bool cachingVolume = false)
      : m_addsNoLogicalDrive(addsNoLogicalDrive),
        m_cachingVolume(cachingVolume) {}
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;

 private:
  bool m_addsNoLogicalDrive;
  bool m_cachingVolume;
};

// Available when some array at or below the device passes
// FilterCreateLogicalDrive; otherwise the last array's result, or
// SPACE_FOR_CREATION_NOT_AVAILABLE when there is no array.
class FilterConfigureUnusedSpace : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

#endif  // QMVLK_OPERATIONS_FRAMEWORK_CREATION_FILTERS_H_
