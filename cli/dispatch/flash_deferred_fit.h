// Whether an image makes a deferred update package a physical drive's
// controller takes, counted before anything is built or sent.
#ifndef QMVLK_CLI_DISPATCH_FLASH_DEFERRED_FIT_H_
#define QMVLK_CLI_DISPATCH_FLASH_DEFERRED_FIT_H_

#include <cstddef>
#include <string>

#include "cli/words/cli_printer.h"

// false after the refusal is printed. transferSize is the parameter as
// given (empty when not).
bool DeferredImageFits(CLIPrinter& printer, const std::string& file, std::size_t size, int mode,
                       const std::string& transferSize);

#endif  // QMVLK_CLI_DISPATCH_FLASH_DEFERRED_FIT_H_
