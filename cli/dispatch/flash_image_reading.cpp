#include "cli/dispatch/flash_image_reading.h"

#include <cerrno>

#include "cli/words/cli_error.h"
#include "operations/flash/component_package.h"
#include "operations/flash/firmware_file.h"

namespace {

void Refuse(CLIPrinter& printer, const std::string& message) { CError::PrintError(printer, message, "", 1); }

// What the file's reading went wrong at; true when it did, after the
// refusal is printed.
bool RefusedFile(CLIPrinter& printer, const std::string& file, FlashKind kind, std::uint64_t maximum,
                 const Operations::FirmwareFileRead& read) {
  using Operations::FirmwareFileProblem;
  switch (read.problem) {
    case FirmwareFileProblem::kNone:
      return false;
    case FirmwareFileProblem::kCannotOpen:
      if (read.error != ENOENT && read.error != ENOTDIR && read.error != ELOOP) {
        Refuse(printer, "Invalid parameters. file cannot be opened.");
        return true;
      }
      [[fallthrough]];
    case FirmwareFileProblem::kNotRegular:
      Refuse(printer, "Invalid parameters.  Regular file does not exist.");
      return true;
    case FirmwareFileProblem::kEmpty:
      Refuse(printer, "Invalid parameters. file cannot be opened.");
      return true;
    case FirmwareFileProblem::kTooLarge:
      Refuse(printer, "Invalid parameters. file " + file + " is too large for the " + FlashDeviceWord(kind) + ": " +
                          std::to_string(read.fileSize) + " bytes, of at most " + std::to_string(maximum) + ".");
      return true;
    case FirmwareFileProblem::kShortRead:
      // Taken as read, the image would be a buffer of the file's length of
      // which the file filled only the bytes read, flashed as firmware:
      // /sys/class/net/lo/ifalias (a length of 4096, no byte read) would go
      // out as a page the file filled none of, a file cut while it is read
      // as its start and an unfilled rest.
      Refuse(printer, "Invalid parameters. file cannot be opened.");
      return true;
  }
  return true;
}

}  // namespace

// The whole file is not read blindly: "ctrl slot=0 flash file=sparse.bin",
// a sparse file of some terabytes, would be read into memory before the
// operation refuses it as too long, and the failed allocation ends the
// run; so the length is checked first, against the longest image the
// operation takes. A file read short (it shrank, or a read failed) would go out as a
// cut image: refused as well.
bool ReadFlashImage(CLIPrinter& printer, const std::string& file, const FlashRequest& request,
                    std::vector<std::uint8_t>& bytes) {
  const FlashKind kind = request.kind;
  const std::uint64_t maximum = MaximumFlashImageSize(request);
  if (RefusedFile(printer, file, kind, maximum, Operations::ReadFirmwareFile(file, maximum, bytes))) return false;
  if (Operations::HasComponentPackageHeader(bytes)) {
    // A package whose records do not unpack (none, or one outside the
    // file) stays as it was read and goes to the operation whole. Records
    // that overlap, or components longer than the device takes, are
    // refused: records that each name the whole file multiply it, 1000 of
    // them over a 16 MiB file ask for 16 GiB, more than the 32-bit process
    // holds, and the failed allocation ends the run before the operation
    // could refuse the joined image as too long.
    switch (Operations::UnpackComponentPackage(bytes, maximum)) {
      case Operations::PackageUnpack::kUnpacked:
      case Operations::PackageUnpack::kMalformed:
        break;
      case Operations::PackageUnpack::kOverlapping:
        Refuse(printer, "Invalid parameters. file " + file +
                            " holds a component package whose components overlap: it does not unpack.");
        return false;
      case Operations::PackageUnpack::kTooLarge:
        Refuse(printer, "Invalid parameters. file " + file + " holds components too large for the " +
                            FlashDeviceWord(kind) + ": together more than " + std::to_string(maximum) + " bytes.");
        return false;
    }
  }
  return true;
}
