// Finding again the array an undo record names. The record holds the
// array's id, which is its number on the controller, and the data drives it
// had when the change was made.

#ifndef QMVLK_OPERATIONS_CONFIG_RECORDED_ARRAY_H_
#define QMVLK_OPERATIONS_CONFIG_RECORDED_ARRAY_H_

#include <cstdint>
#include <string>

#include "common/shared_ptr.h"
#include "core/device.h"
#include "schema/drive_map.h"

namespace Operations {

// The one array below controller whose unique id is id and which still
// lies on every one of drives (the array's data drives when the record was
// made); empty otherwise. logicalDrives is the array's logical-drive count
// with the recorded drive, at the change. The controller numbers its arrays
// again once one goes, so that after the array of the record went, its id
// names the next array, which lies on none of the recorded drives (arrays
// never share a data drive). An array that gained drives since (expanded)
// is still the array. One that lost or replaced one (shrunk, healed) is not
// told from an array made later on part of the drives of one that went,
// which takes the number it left when it was the last: neither is found.
// Where the recorded drive was its array's only one, the array went with it
// (the deletion, or the creation's undo, took it): only the array as the
// tree still holds it, with no logical drive, is found, and making the
// drive on it makes the array again on its own drives. An array holding
// drives of its own under the number is another: after "ld 0 delete" of
// array A's only drive and the deletion of the emptied A, B numbered as A
// and expanded onto A's freed drives lies on all of them, and the drive
// would be made on B.
Common::shared_ptr<Core::Device> FindRecordedArray(const Common::shared_ptr<Core::Device>& controller,
                                                   const std::string& id, const PhysicalDriveMap& drives,
                                                   std::uint32_t logicalDrives);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_RECORDED_ARRAY_H_
