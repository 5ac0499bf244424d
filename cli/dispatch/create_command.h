// The "create" command: its "type" chooses the parser, which takes the
// command's parameters, checks what needs only the command line and the
// target, asks its questions and hands the values on.
//
// "type=logicaldrive" (CreateLogicalDriveCommand) goes on to CCreateOp;
// "type=arrayr0" (CreateArrayR0Command) to the controller's operation that
// makes one RAID 0 array of the drives named; "type=ldcache"
// (CreateCachingLogicalDriveCommand, create_ldcache.cpp) to the cache
// array and caching logical drive operations. "forced" skips questions,
// never a check.

#ifndef QMVLK_CLI_DISPATCH_CREATE_COMMAND_H_
#define QMVLK_CLI_DISPATCH_CREATE_COMMAND_H_

#include "cli/dispatch/storage_utils.h"
#include "cli/words/cli_printer.h"

// "create" as dispatched (`StorageCLI::Create`): the first parameter must be "type".
void CreateCommand(StorageUTILS& utils, CLIPrinter& printer);
void CreateLogicalDriveCommand(StorageUTILS& utils, CLIPrinter& printer);
// `StorageUTILS::CreateArrayR0`: true when the array was made (false when
// it reported a failure).
bool CreateArrayR0Command(StorageUTILS& utils, CLIPrinter& printer);
// "type=ldcache": a caching logical drive for the data logical drive
// "datald" names, on the controller's cache array (built from "drives"
// when there is none). True when the command ended without a refusal.
bool CreateCachingLogicalDriveCommand(StorageUTILS& utils, CLIPrinter& printer);

#endif  // QMVLK_CLI_DISPATCH_CREATE_COMMAND_H_
