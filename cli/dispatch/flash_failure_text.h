// What "flash" prints when the operation refused or failed: the error,
// and on the line after it what the failing command reported, in the
// words of its status (never a constant's name). A device that took the
// download and refused only its activation, and a controller that
// refused only the resume after a flash, are said as such; what the
// device showed when it was read again is said with it.
#ifndef QMVLK_CLI_DISPATCH_FLASH_FAILURE_TEXT_H_
#define QMVLK_CLI_DISPATCH_FLASH_FAILURE_TEXT_H_

#include "cli/dispatch/flash_revision_check.h"
#include "cli/words/cli_printer.h"
#include "core/operation_return.h"

// kind names the device; effect is what its re-read showed.
void PrintFlashFailure(CLIPrinter& printer, const Core::OperationReturn& result, FlashKind kind,
                       const FlashRevisionCheck::Effect& effect);

#endif  // QMVLK_CLI_DISPATCH_FLASH_FAILURE_TEXT_H_
