// The physical-drive states that keep a drive out of an array, in one
// table: each state with the uses it rules a drive out of. A new array
// takes only drives that hold no data it could not use; a place in an
// existing array (a clone's target, a heal's replacement) also refuses a
// drive that failed through predictive spare activation, but takes one of
// no valid size, whose size test comes later. A candidate for an array's
// transformation is ruled out only while not supported or in an erase: a
// failed drive, like a member or a spare, is still weighed by its caller.
// Predictive failure is in no list: the callers weigh it against
// predictive spare rebuild.

#ifndef QMVLK_OPERATIONS_CONFIG_DRIVE_STATUS_RULES_H_
#define QMVLK_OPERATIONS_CONFIG_DRIVE_STATUS_RULES_H_

#include <span>
#include <string>

#include "core/device.h"

namespace Operations {

struct DriveStatusRule {
  const char* status;
  bool rulesOutOfNewArray;
  bool rulesOutOfArrayPlace;
  bool rulesOutOfCandidate;
};

// Every state that rules a drive out of at least one use.
std::span<const DriveStatusRule> DriveStatusRules();

enum class DriveUse { kNewArray, kArrayPlace, kTransformationCandidate };

// True when status, compared byte for byte, rules the drive out of use.
bool IsDriveStatusRuledOut(const std::string& status, DriveUse use);

// The status text every rule on a physical drive's status weighs: a drive
// whose identify was refused is left with an empty status (unread, never
// shown Failed), and is weighed as ATTR_VALUE_STATUS_FAILED, no stricter
// and no looser; a drive with no status attribute keeps the empty text,
// which no rule names. Without this, an unread drive would pass every
// rule a failed one fails (a spare, a new array, a boot volume taken on a
// drive whose state was never read).
std::string WeighedDriveStatus(const Core::Device& drive);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_DRIVE_STATUS_RULES_H_
