// What "flash" prints when the operation refused or failed: the error,
// and on the line after it what the failing command reported.
#ifndef QMVLK_CLI_DISPATCH_FLASH_FAILURE_TEXT_H_
#define QMVLK_CLI_DISPATCH_FLASH_FAILURE_TEXT_H_

#include "cli/words/cli_printer.h"
#include "core/operation_return.h"

void PrintFlashFailure(CLIPrinter& printer, const Core::OperationReturn& result);

#endif  // QMVLK_CLI_DISPATCH_FLASH_FAILURE_TEXT_H_
