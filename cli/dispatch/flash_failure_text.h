// What "flash" prints when the operation refused or failed: the command
// failure of every operation, or, where the failure leaves a change half
// done, the error that names it: an image downloaded that the device did
// not activate, a flash after which the controller refused to resume, a
// SEP reset and not found again, a SEP that may hold the image it seemed
// to refuse.
#ifndef QMVLK_CLI_DISPATCH_FLASH_FAILURE_TEXT_H_
#define QMVLK_CLI_DISPATCH_FLASH_FAILURE_TEXT_H_

#include <string>

#include "cli/dispatch/flash_arguments.h"
#include "cli/words/cli_printer.h"
#include "core/operation_return.h"

// kind names the device; uncertainRefusal and refusalAfterwards are
// FlashRevisionCheck's (empty when none).
void PrintFlashFailure(CLIPrinter& printer, const Core::OperationReturn& result, FlashKind kind,
                       const std::string& uncertainRefusal, const std::string& refusalAfterwards = "");

// Whether the download went through whole and only the resume after it
// failed, so that the device is asked whether it took the image.
bool OnlyTheResumeFailed(const Core::OperationReturn& result);

#endif  // QMVLK_CLI_DISPATCH_FLASH_FAILURE_TEXT_H_
