// The refusal of a drive that a new array cannot take for its state, told
// by the creation's drive walk and by the check of "create" before it.

#ifndef QMVLK_CLI_DISPATCH_DRIVE_STATE_REFUSAL_H_
#define QMVLK_CLI_DISPATCH_DRIVE_STATE_REFUSAL_H_

#include "cli/words/cli_printer.h"
#include "common/shared_ptr.h"
#include "core/device.h"

// Refuses drive, with error code 1: a drive whose identify failed has its
// failed read told (its status is unread, not bad); any other drive is
// told as one in a state that prevents the operation.
void TellDriveStateRefusal(CLIPrinter& printer, const Common::shared_ptr<Core::Device>& drive);

#endif  // QMVLK_CLI_DISPATCH_DRIVE_STATE_REFUSAL_H_
