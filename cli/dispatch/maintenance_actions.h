// The maintenance actions of the command line: the "modify" keywords
// "pdrescan" (a controller looks for new drives), "ldrefresh" (an array's
// logical drives are read and written back), "failpd" and its synonym
// "disablepd" (drives taken out of service), and the command
// "reenablecache" (a disabled cache module recovered).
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
void ReenableCache(StorageUTILS& utils, CLIPrinter& printer);

#endif  // QMVLK_CLI_DISPATCH_MAINTENANCE_ACTIONS_H_
