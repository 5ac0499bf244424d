// DiscoverArray: the discovery that derives a controller's arrays.
//
// The controller keeps no array records: each logical drive's
// configuration names the drives it is striped over and its spares. The
// discovery reads the configured logical drives (logical_drive_reads.h),
// groups those that share a data drive into one array, and hands the
// controller one Schema::Array per group, where an array found again merges
// into the existing node. Arrays are numbered in the order of their lowest
// logical drive. An array without logical drives (which the controller
// cannot report) is carried over from the tree unless a configuration
// write changed it; a logical drive waiting for rapid parity
// initialization on a controller that does not offer it joins no array.
//
// Grouping is transitive: a logical drive whose drives touch two groups
// joins them into one, so that no drive ever ends up in two arrays.
//
// A logical drive that cannot be read is left out and its failure
// recorded in the result; the other arrays are published, and the
// re-enumeration keeps the arrays it could not confirm.

#ifndef QMVLK_OPERATIONS_DISCOVERY_DISCOVER_ARRAY_H_
#define QMVLK_OPERATIONS_DISCOVERY_DISCOVER_ARRAY_H_

#include <cstdint>
#include <string>
#include <vector>

#include "core/device_operation.h"
#include "core/filter.h"
#include "schema/array.h"
#include "schema/array_controller.h"

namespace Operations {

class DiscoverArray : public Schema::VisitorArrayController,
                      public Core::DeviceOperation {
 public:
  DiscoverArray() : Core::DeviceOperation(kMaskDefault) {}
  ~DiscoverArray() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;

  // The working record of one array (`_ArrayInfo`).
  struct ArrayInfo {
    LogicalDriveMap logicalDrives;
    PhysicalDriveMap dataDrives;
    PhysicalDriveMap transientDataDrives;
    PhysicalDriveMap spareDrives;
    PhysicalDriveMap activeSpareDrives;
    PhysicalDriveMap failedDrives;
    std::uint32_t spareRebuildMode = 0;
    bool acceleratedIOPath = false;
    bool carriedOver = false;
  };

  // Adds info to arrays: into the first array that shares a data drive
  // with it, which then also takes every later array that the merged
  // drives touch; appended when none does. A carried-over array is never
  // merged: it is dropped when a discovered array shares one of its drives.
  static void MergeArrayInfo(std::vector<ArrayInfo>& arrays, const ArrayInfo& info);

 protected:
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_DISCOVER; }
  // Available on a controller whose status is OK and that is not, and will
  // not be, in HBA mode.
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DISCOVERY_DISCOVER_ARRAY_H_
