// The checks that the transformations share: the opening filters of the
// operations that change an array's drive set (expand, shrink, align) and
// of those that re-lay a logical drive in place (extend, migrate), the
// array above a drive, an erase on the array's drives or on the drive
// itself, and the array's status.

#ifndef QMVLK_OPERATIONS_CONFIG_LOGICAL_DRIVE_TRANSFORM_CHECKS_H_
#define QMVLK_OPERATIONS_CONFIG_LOGICAL_DRIVE_TRANSFORM_CHECKS_H_

#include <string>

#include "common/shared_ptr.h"
#include "core/device.h"
#include "core/filter.h"

namespace Operations {

// The opening filters of an array transformation, in order: a data array
// that is not a cache and holds logical drives, whose controller's status,
// transformation support, the array's own transformation support and the
// cache allow a change. False, with result holding the refusal, when one
// refuses; device must be a Schema::Array.
bool PassArrayTransformationFilters(Core::FilterReturn& result, const Common::shared_ptr<Core::Device>& device);

// The opening filters of a logical drive re-laid in place, in order: a
// data drive that is not a cache, on a controller whose status,
// transformation support and cache allow a change. False, with result
// holding the refusal, when one refuses.
bool PassLogicalDriveTransformationFilters(Core::FilterReturn& result, const Common::shared_ptr<Core::Device>& device);

// The first device from drive upwards (drive included) that is an array;
// empty when there is none.
Common::shared_ptr<Core::Device> FindArrayOfLogicalDrive(const Common::shared_ptr<Core::Device>& drive);

// True when a data drive or a spare of array, in that order, or the
// logical drive itself is being erased.
bool IsArrayOrLogicalDriveErasing(const Common::shared_ptr<Core::Device>& array,
                                  const Common::shared_ptr<Core::Device>& drive);

// The reason the array's status refuses a transformation: one for an
// array with an initializing logical drive, another for any status but
// OK; empty for OK or an array without a status.
std::string ArrayStatusUnavailableReason(const Common::shared_ptr<Core::Device>& array);

// The array above a logical drive re-laid in place; empty, with result
// unavailable, when the drive has none.
Common::shared_ptr<Core::Device> FindArrayOfTransformedDrive(Core::FilterReturn& result,
                                                             const Common::shared_ptr<Core::Device>& drive);

// The checks of the array under a logical drive re-laid in place, in
// order: no unaligned logical drives, no erase on the array's drives or
// on drive, an OK array status and logical drives whose status allows a
// change. False, with result holding the refusal, when one refuses.
bool PassTransformedDriveArrayFilters(Core::FilterReturn& result, const Common::shared_ptr<Core::Device>& array,
                                      const Common::shared_ptr<Core::Device>& drive);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_LOGICAL_DRIVE_TRANSFORM_CHECKS_H_
