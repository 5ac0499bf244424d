// The process-wide capability flags that operations consult, as the
// command line switches them: the "modify" keyword "readpdctrlinfo" (the
// drive reads also name the controller that created each drive's
// configuration) and the report of "show pdctrlinfo", which switches that
// flag on for one re-read of each controller and off again.
#ifndef QMVLK_CLI_DISPATCH_CAPABILITY_MASK_COMMANDS_H_
#define QMVLK_CLI_DISPATCH_CAPABILITY_MASK_COMMANDS_H_

#include <string>

#include "cli/dispatch/storage_utils.h"

// Switches flag to the value word ("on", "off") through the root device's
// capability-mask operation; a root without it switches nothing. Prints
// nothing.
void SetCapabilityMaskFlag(const std::string& flag, const std::string& word);
void ModifyReadPhysicalDriveControllerInfo(StorageUTILS& utils, CLIPrinter& printer);
void ShowCreatingControllers(StorageUTILS& utils, CLIPrinter& printer);

#endif  // QMVLK_CLI_DISPATCH_CAPABILITY_MASK_COMMANDS_H_
