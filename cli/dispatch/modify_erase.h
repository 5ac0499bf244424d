// The drive erase keywords of "modify": "erase" (a pattern erase or a
// sanitize erase of physical drives, with "erasepattern", "unrestricted"
// and "forced"), "stoperase" (a running erase stopped) and
// "enableeraseddrive" (an erased drive made usable again).
//
// "erase" examines every selected drive before it asks anything: drives
// that must not or cannot be erased leave the selection with the reason
// printed, and a refusal that concerns the whole command ends it before
// the first question. Only then come the questions of each drive, the
// final confirmations and the erase itself. A named drive that was refused
// leaves the command with code 1 even when the others were erased.
#ifndef QMVLK_CLI_DISPATCH_MODIFY_ERASE_H_
#define QMVLK_CLI_DISPATCH_MODIFY_ERASE_H_

#include <string>

#include "cli/dispatch/storage_utils.h"

void ModifyEraseDrives(StorageUTILS& utils, CLIPrinter& printer, bool forced);
// "stoperase" or "enableeraseddrive" (the keyword word) on every selected
// device; each device is reported on its own.
void ModifyEraseControl(StorageUTILS& utils, CLIPrinter& printer, const std::string& word);

#endif  // QMVLK_CLI_DISPATCH_MODIFY_ERASE_H_
