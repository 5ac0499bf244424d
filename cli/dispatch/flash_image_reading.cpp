#include "cli/dispatch/flash_image_reading.h"

#include <sys/stat.h>

#include "cli/dispatch/storage_cli.h"
#include "cli/words/cli_error.h"

bool ReadFlashImage(CLIPrinter& printer, const std::string& file, FlashKind kind, std::vector<std::uint8_t>& bytes) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    CError::PrintError(printer, "Invalid parameters.  Regular file does not exist.", "", 1);
    return false;
  }
  const std::uint64_t maximum = MaximumFlashImageSize(kind);
  StorageCLI::FileImage image(file, maximum);
  switch (image.Problem()) {
    case StorageCLI::FileImage::kNoProblem: break;
    case StorageCLI::FileImage::kTooLarge:
      CError::PrintError(printer,
                         "Invalid parameters. file " + file + " is too large for the " + FlashDeviceWord(kind) +
                             ": " + std::to_string(image.FileSize()) + " bytes, of at most " +
                             std::to_string(maximum) + ".",
                         "", 1);
      return false;
    case StorageCLI::FileImage::kShortRead:
      CError::PrintError(printer, "Invalid parameters. file " + file + " could not be read whole.", "", 1);
      return false;
    default:
      CError::PrintError(printer, "Invalid parameters. file cannot be opened.", "", 1);
      return false;
  }
  if (!image.IsValid()) {
    CError::PrintError(printer, "Invalid parameters. file cannot be opened.", "", 1);
    return false;
  }
  if (image.HasPackageHeader() && !image.ExtractComponents()) {
    CError::PrintError(printer, "Invalid parameters. file " + file + " holds a component package that does not unpack.",
                       "", 1);
    return false;
  }
  bytes = image.TakeBytes();
  return true;
}
