// The availability filters that decide, for one array, which of the
// changes of its set of data drives can be offered now: expand, move,
// shrink, replace onto drives of another interface, and mirror. Move,
// shrink and replace need the controller's ACE support
// (ACERequirementFilter): move and shrink stop when it is missing; replace
// goes on, and a missing replacement set then decides its reason.
//
// Each answers from the stored attributes and the planning functions of
// transformation_candidates.h; none sends a controller command. Each
// starts available and stops at the first failing test.

#ifndef QMVLK_OPERATIONS_CONFIG_ARRAY_TRANSFORMATION_FILTERS_H_
#define QMVLK_OPERATIONS_CONFIG_ARRAY_TRANSFORMATION_FILTERS_H_

#include "common/shared_ptr.h"
#include "core/device.h"
#include "core/filter.h"

namespace Operations {

// The controller owning the device supports ACE.
class ACERequirementFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

// The array may take more drives: its status is not a too-small spare, it
// is below the controller's drives per array, and one form of expansion
// can add drives.
class AllowExpandArrayFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

// ACE, and at least one unassigned drive of the array's interface holds
// what the array uses.
class AllowMoveArrayFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

// ACE, no unaligned logical drive, and one form of shrinking fits.
class AllowShrinkArrayFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

// ACE, and as many unassigned drives of one other interface as the array
// has data drives, each holding what the array uses.
class AllowReplaceArrayFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

// Every logical drive is healthy RAID 0, and one unassigned drive of the
// array's interface and full size is there for each data drive.
class AllowMirrorArrayFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_ARRAY_TRANSFORMATION_FILTERS_H_
