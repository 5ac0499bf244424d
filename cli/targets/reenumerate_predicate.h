// DeferredReenumeratePredicate: a re-enumeration that reads a controller's
// whole subtree again and defers its write operations, used after a
// controller's command cache was flushed for a command.

#ifndef QMVLK_CLI_TARGETS_REENUMERATE_PREDICATE_H_
#define QMVLK_CLI_TARGETS_REENUMERATE_PREDICATE_H_

#include "core/device.h"

namespace VLKCOMMON {

class DeferredReenumeratePredicate : public Core::Device::ReenumeratePredicate {
 public:
  ~DeferredReenumeratePredicate() override;
  // Yes, like every other question of this predicate.
  bool ShouldDeferWriteOperations() override;
};

}  // namespace VLKCOMMON

#endif  // QMVLK_CLI_TARGETS_REENUMERATE_PREDICATE_H_
