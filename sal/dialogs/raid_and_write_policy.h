// The RAID level and cache write-policy choices of an SSD caching volume
// as one choice: "<policy>_WITH_<raid level>", the form the caching
// dialog offers and its submission splits again.

#ifndef QMVLK_SAL_DIALOGS_RAID_AND_WRITE_POLICY_H_
#define QMVLK_SAL_DIALOGS_RAID_AND_WRITE_POLICY_H_

#include "sal/dialogs/operation_records.h"

namespace VLKSAL_PRIVATE {

// The separator between the policy and the RAID level of a combined value.
extern const char kRaidAndPolicySeparator[];

// Folds the write-policy control under each RAID level into the RAID
// control raid (in place): one value per policy and level, sorted as
// texts; the default is the default policy with the RAID default. The
// first policy of a level keeps the level's controls, its write-policy
// control preset; each further policy gets copies of the level's other
// controls.
void CombineRaidAndCacheWritePolicy(VLKSAL::OperationControl& raid);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_DIALOGS_RAID_AND_WRITE_POLICY_H_
