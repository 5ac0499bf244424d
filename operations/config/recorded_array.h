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
// made); empty otherwise. The controller numbers its arrays again once one
// goes, so the id may name another array. One that lost or replaced a
// drive (shrunk, healed) is not told from an array made later on part of
// the drives of one that went: it is not found. Arrays never share a data
// drive, so another array lies on all of drives only once it has been
// expanded onto them after the recorded array went. An array on more drives
// than drives is therefore found only while it holds no logical drive or
// one of others (the array's logical drives at the change other than the
// recorded one): after "ld 1 delete" on array A of logical drives 0 and 1
// and "array A delete", array B, numbered as A and expanded onto A's freed
// drives, holds only logical drives it had itself, and the drive would be
// made on B. An array on drives and no more is the array, whatever it
// holds: after "ld 0 delete" and "ld 1 delete" on A, the undo of the second
// makes drive 0 again on A, and the undo of the first finds A holding it.
Common::shared_ptr<Core::Device> FindRecordedArray(const Common::shared_ptr<Core::Device>& controller,
                                                   const std::string& id, const PhysicalDriveMap& drives,
                                                   const LogicalDriveMap& others);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_RECORDED_ARRAY_H_
