// What the operations that make new arrays offer of a controller's
// unassigned drives: which drive states are never offered, and the
// capability class that lists the offered drives by interface (one
// instance per interface, in the order given, the first one the default,
// each with the unique ids of its drives, at most `maximum` of them to be
// chosen at once).

#ifndef QMVLK_OPERATIONS_CONFIG_NEW_ARRAY_DRIVE_OFFER_H_
#define QMVLK_OPERATIONS_CONFIG_NEW_ARRAY_DRIVE_OFFER_H_

#include <string>
#include <utility>
#include <vector>

#include "common/shared_ptr.h"
#include "core/capability.h"
#include "core/device.h"

namespace Operations {

// A drive in one of these states holds no data a new array could use:
// failed, being or having been erased, of no valid size, not supported;
// with predictive spare rebuild, also one predicted to fail.
bool IsUnofferedDriveStatus(const std::string& status, bool predictiveSpareRebuild);

// Each drive with the interface kind it is offered under.
typedef std::vector<std::pair<Common::shared_ptr<Core::Device>, std::string>> KindedDrives;

// Adds the interface class to root when any drive is of one of the kinds.
void AddDrivesByInterface(const Common::shared_ptr<Core::Capability>& root, const std::vector<const char*>& kindOrder,
                          const KindedDrives& drives, const std::string& maximum);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_NEW_ARRAY_DRIVE_OFFER_H_
