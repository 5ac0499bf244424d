// Finding again the array an undo record names. The record holds the
// array's id, which is its number on the controller, and the data drives it
// had when the change was made.

#ifndef QMVLK_OPERATIONS_CONFIG_RECORDED_ARRAY_H_
#define QMVLK_OPERATIONS_CONFIG_RECORDED_ARRAY_H_

#include <string>

#include "common/shared_ptr.h"
#include "core/device.h"
#include "schema/drive_map.h"

namespace Operations {

// The one array below controller whose unique id is id and which still
// lies on every one of drives (the array's data drives when the record was
// made) and holds no logical drive or one of others (the array's logical
// drives at the change other than the recorded one); empty otherwise. The
// controller numbers its arrays again once one goes, so that after the
// array of the record went, its id names the next array, which lies on
// none of the recorded drives (arrays never share a data drive). An array
// that gained drives since (expanded) is still the array. One that lost or
// replaced one (shrunk, healed) is not told from an array made later on
// part of the drives of one that went, which takes the number it left when
// it was the last: neither is found. An array that went with its last
// drive is found as the tree still holds it, with no logical drive: making
// the drive on it makes the array again on its own drives. An array that
// holds only logical drives of its own under the number is another: after
// "ld 1 delete" on array A of logical drives 0 and 1 and "array A delete"
// (or, with drive 1 A's only one, the deletion of the emptied A), B
// numbered as A and expanded onto A's freed drives lies on all of them, and
// the drive would be made on B.
Common::shared_ptr<Core::Device> FindRecordedArray(const Common::shared_ptr<Core::Device>& controller,
                                                   const std::string& id, const PhysicalDriveMap& drives,
                                                   const LogicalDriveMap& others);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_RECORDED_ARRAY_H_
