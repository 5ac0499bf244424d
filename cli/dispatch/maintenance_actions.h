// The maintenance actions of the command line: the "modify" keywords
// "pdrescan" (a controller looks for new drives), "ldrefresh" (an array's
// logical drives are read and written back), "failpd" and its synonym
// "disablepd" (drives taken out of service), and the commands
// "reenablecache" (a disabled cache module recovered) and "setcache"
// ("action=flushdisable" flushes and disables the controller cache,
// "action=flushenable" flushes and enables it again; any other value lists
// the options).
//
// "failpd" first flushes and disables the write cache of each controller
// whose cache holds data for a named drive's array, fails every named
// drive only when those flushes succeeded, and enables the cache again
// afterwards.
//
// Each checks its leftovers and its target before anything is asked or
// sent; a refused action sends nothing, and a controller command that
// fails behind one ends the command with an error and code 1.
#ifndef QMVLK_CLI_DISPATCH_MAINTENANCE_ACTIONS_H_
#define QMVLK_CLI_DISPATCH_MAINTENANCE_ACTIONS_H_

#include <string>

#include "cli/dispatch/storage_utils.h"

// "pdrescan" and "ldrefresh": the keyword word is the first parameter.
void ModifyRescanOrRefresh(StorageUTILS& utils, const std::string& word);
void ModifyFailPhysicalDrives(StorageUTILS& utils, CLIPrinter& printer, bool forced);
// `StorageCLI::ReenableCache`: "reenablecache" on the first selected
// controller in display order for the view chosen.
void ReenableCache(StorageUTILS& utils, CLIPrinter& printer, bool physicalView);
// StorageCLI::SetCache: "setcache action=flushdisable|flushenable" on the
// selected controllers, in display order for the view chosen.
void SetCache(StorageUTILS& utils, CLIPrinter& printer, bool physicalView);

#endif  // QMVLK_CLI_DISPATCH_MAINTENANCE_ACTIONS_H_
