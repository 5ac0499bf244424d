// The firmware image of "flash" read from the file the user named: its
// length checked against what the device takes before a byte is read, a
// component package unpacked. Every refusal is printed, naming the file,
// before anything is sent. (The diagnostics tool also checks the image's
// content here; the flash command leaves that to the operation.)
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

// Whether the image read holds firmware to send: for a SEP, S-record text
// that reads to its end (SplitTextImage), where the image is meant as such text or
// textOnly (the SEP takes nothing else). Any other image goes to the
// device as it is, which judges it. false after the refusal is printed.
bool FlashImageHasFirmware(CLIPrinter& printer, const std::string& file, FlashKind kind, bool textOnly,
                           const std::uint8_t* bytes, std::size_t size);

#endif  // QMVLK_CLI_DISPATCH_FLASH_IMAGE_READING_H_
