// Operations::LogicalReenumeratePredicate: limits a re-enumeration started
// at a controller to its logical side, so that after a configuration
// change the arrays and logical drives are brought up to date without
// rediscovering drives, enclosures and the rest of the controller's
// subtree.
//
// The controller runs only its array discovery and keeps the children
// that discovery does not report again; only arrays are descended into,
// and arrays and logical drives run their discoveries and drop children
// they no longer find. Reads and associations run on every device visited
// (every direct child of the controller among them); only the controller,
// its arrays and their logical drives get their write operations
// registered again.
#ifndef QMVLK_OPERATIONS_FRAMEWORK_LOGICAL_REENUMERATE_PREDICATE_H_
#define QMVLK_OPERATIONS_FRAMEWORK_LOGICAL_REENUMERATE_PREDICATE_H_

#include <string>

#include "core/device.h"

namespace Operations {

class LogicalReenumeratePredicate : public Core::Device::ReenumeratePredicate {
 public:
  bool ShouldDiscover(Common::shared_ptr<Core::Device> device, const std::string& operationName) override;
  bool ShouldDescend(Common::shared_ptr<Core::Device> device, bool notClearing) override;
  bool ShouldRegisterWriteOperation(Common::shared_ptr<Core::Device> device, const std::string& operationName) override;
  bool ShouldMarkChildrenStale(Common::shared_ptr<Core::Device> device) override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FRAMEWORK_LOGICAL_REENUMERATE_PREDICATE_H_
