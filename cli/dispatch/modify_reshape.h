// The "modify" keywords that reshape one logical drive or array in place:
// the migration of a logical drive's RAID level, strip size and parity
// groups ("raid", "numberparitygroups", "stripsize", the old spelling
// "stripesize"), its extension ("size"), its label ("logicaldrivelabel"),
// its number ("number"), re-enabling it after a failure ("reenable"), and
// the consolidation of an array's free space ("consolidatespace").
//
// Each handler takes its parameters and reports leftovers and a wrong
// target kind before it asks anything ("reenable" looks at no other
// parameter and asks first); a declined question sends nothing. The label,
// number and re-enable writes are checked by their answer alone: nothing
// is read after them.
#ifndef QMVLK_CLI_DISPATCH_MODIFY_RESHAPE_H_
#define QMVLK_CLI_DISPATCH_MODIFY_RESHAPE_H_

#include "cli/dispatch/storage_utils.h"

void ModifyMigration(StorageUTILS& utils, bool forced);
void ModifyExtension(StorageUTILS& utils, bool forced);
void ModifyLogicalDriveLabel(StorageUTILS& utils);
void ModifyLogicalDriveNumber(StorageUTILS& utils);
void ModifyReenable(StorageUTILS& utils, bool forced);
void ModifyConsolidateSpace(StorageUTILS& utils, bool forced);

#endif  // QMVLK_CLI_DISPATCH_MODIFY_RESHAPE_H_
