// The "modify" keywords that choose where the server boots from and the
// system ROM's read-cache split:
//
//   "bootvolume=primary|secondary|none|?" on a logical drive, physical
//     drive, remote volume or controller: puts the volume into a boot
//     volume slot of its controller or empties the slot it holds; "none"
//     on a controller empties both slots;
//   "bootcontroller=enable|?" on one controller (offline only): makes it
//     the server's boot controller;
//   "readcache=<size>|?" on a controller (offline only): the read-cache
//     split kept in the system ROM.
//
// Each reports through the command's printer and CError (code 1 on any
// refusal or failure); nothing is changed when a check fails.

#ifndef QMVLK_CLI_DISPATCH_BOOT_KEYWORDS_H_
#define QMVLK_CLI_DISPATCH_BOOT_KEYWORDS_H_

#include "cli/dispatch/storage_utils.h"
#include "cli/words/cli_printer.h"

void ModifyBootVolumeKeyword(StorageUTILS& utils, CLIPrinter& printer);
void ModifyBootControllerKeyword(StorageUTILS& utils, CLIPrinter& printer);
void ModifyReadCacheKeyword(StorageUTILS& utils, CLIPrinter& printer);

#endif  // QMVLK_CLI_DISPATCH_BOOT_KEYWORDS_H_
