// The availability checks that the operations on the encryption of single
// volumes share:
//
//   FilterIsNotBackupSet         refuses the backup half of a split-mirror
//                                set: such a logical drive, or an array that
//                                holds one
//   FilterIsCacheVolumeStatusOK  refuses a cached logical drive (the primary
//                                LUN of a caching association) whose cache
//                                volume is not OK
//
// Each reads only text attributes, compared whole; an absent attribute
// never holds a value. Neither sets a fix advice. The array that holds a
// device is Operations::FindParentArrays (owning_arrays.h).

#ifndef QMVLK_OPERATIONS_ENCRYPTION_VOLUME_ENCRYPTION_FILTERS_H_
#define QMVLK_OPERATIONS_ENCRYPTION_VOLUME_ENCRYPTION_FILTERS_H_

#include "core/filter.h"

namespace Operations {

class FilterIsNotBackupSet : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

// Applied to a logical drive whose caching association is the primary
// LUN: its cache volume is the logical drive of the controller whose drive
// number is the drive's cache LUN; none found passes.
class FilterIsCacheVolumeStatusOK : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_ENCRYPTION_VOLUME_ENCRYPTION_FILTERS_H_
