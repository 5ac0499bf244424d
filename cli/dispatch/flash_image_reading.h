// The firmware image of "flash" read from the file the user named: its
// length checked against what the device takes before a byte is read, a
// component package unpacked. Every refusal is printed, naming the file,
// before anything is sent. The image's content is left to the operation
// and the device.
#ifndef QMVLK_CLI_DISPATCH_FLASH_IMAGE_READING_H_
#define QMVLK_CLI_DISPATCH_FLASH_IMAGE_READING_H_

#include <cstdint>
#include <string>
#include <vector>

#include "cli/dispatch/flash_arguments.h"
#include "cli/words/cli_printer.h"

// Reads the file into bytes, at most what the flash of request takes, and
// unpacks a component package; false after the refusal is printed. The
// bytes are `StorageCLI::FileImage`: this read is its constructor
// (`StorageCLI::FileImage::FileImage`), the vector's release its
// destructor (`StorageCLI::FileImage::~FileImage`), and a file refused as
// empty or unread an image that is not `StorageCLI::FileImage::IsValid`.
bool ReadFlashImage(CLIPrinter& printer, const std::string& file, const FlashRequest& request,
                    std::vector<std::uint8_t>& bytes);

#endif  // QMVLK_CLI_DISPATCH_FLASH_IMAGE_READING_H_
