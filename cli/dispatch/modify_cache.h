// The cache keywords of "modify": the physical drives' write cache, the
// array accelerator of logical drives ("arrayaccelerator", "caching"), the
// no-battery write cache, the SSD caching parameters of a cached logical
// drive, the controller's cache ratio and an array's SSD I/O bypass
// ("ssdflintpath").
//
// Each handler takes its own parameters from the command's list, reports
// leftovers and a wrong target kind before it asks anything, and changes
// nothing after a refusal or a declined question.
#ifndef QMVLK_CLI_DISPATCH_MODIFY_CACHE_H_
#define QMVLK_CLI_DISPATCH_MODIFY_CACHE_H_

#include "cli/dispatch/storage_utils.h"

// "drivewritecache=enable|disable|?" on controllers.
void ModifyDriveWriteCacheKeyword(StorageUTILS& utils, bool forced);
// "arrayaccelerator=..." (or "caching=...") on logical drives.
void ModifyArrayAcceleratorKeyword(StorageUTILS& utils, bool forced);
// "nobatterywritecache=enable|disable|?" on controllers.
void ModifyNoBatteryWriteCacheKeyword(StorageUTILS& utils, bool forced);
// "writepolicy", "maxlureadcmds", "maxluwritecmds" on a cached logical drive.
void ModifySsdCachingKeyword(StorageUTILS& utils, bool forced);
// "cacheratio=#/#|?" on controllers.
void ModifyCacheRatioKeyword(StorageUTILS& utils);
// "ssdflintpath=enable|disable|?" on arrays.
void ModifySsdBypassKeyword(StorageUTILS& utils);

#endif  // QMVLK_CLI_DISPATCH_MODIFY_CACHE_H_
