/*
 * Settles the piece size first, from the parameter or the default, and holds it to the deferred
 * limit; only then are image length, piece size and mode judged together by the operation's own
 * check. Each refusal points at what the user can change, the transfer size or the file.
 */
#include "cli/dispatch/flash_deferred_fit.h"

#include <cstdint>

#include "cli/dispatch/parse_number.h"
#include "cli/words/cli_error.h"
#include "operations/flash/physical_drive_write_deferred_update.h"

bool DeferredImageFits(CLIPrinter& printer, const std::string& file, std::size_t size, int mode,
                       const std::string& transferSize) {
  // With no transfersize given, one chunk length stands in, so the check below still has a piece
  // size to count with.
  const std::uint32_t pieces =
      transferSize.empty() ? Operations::kDeferredChunkLength : static_cast<std::uint32_t>(ParseNumber(transferSize));
  // The command line offers the transfer sizes the capabilities give.
  if (pieces > Operations::kMaximumDeferredTransferSize) {
    // A piece size equal to the maximum passes; only a larger one ends here, before any pieces are
    // counted.
    CError::PrintError(printer,
                       "Invalid parameters. transfersize must be at most " +
                           std::to_string(Operations::kMaximumDeferredTransferSize) + " for deferred flashing.",
                       "", 1);
    return false;
  }
  switch (Operations::CheckDeferredImage(static_cast<std::uint32_t>(size), pieces, static_cast<std::uint8_t>(mode))) {
    case Operations::DeferredImageFit::kFits:
      return true;
    case Operations::DeferredImageFit::kTransferSize:
      // A piece size the user never typed is marked as the default, so the number in the message
      // can be traced.
      CError::PrintError(printer,
                         "Invalid parameters. transfersize " +
                             (transferSize.empty() ? std::to_string(pieces) + " (the default)" : transferSize) +
                             " cuts the image into more pieces than a deferred update holds (at most " +
                             std::to_string(Operations::kMaximumDeferredChunks) + " chunks of " +
                             std::to_string(Operations::kDeferredChunkLength) +
                             " bytes); give a larger transfersize.",
                         "", 1);
      return false;
    // Leaves for the refusal after the switch, which blames the file because this result is not
    // put down to the transfer size.
    case Operations::DeferredImageFit::kImageSize:
      break;
  }
  CError::PrintError(printer,
                     "Invalid parameters. file " + file + " is too large for a deferred update of the physical drive.",
                     "", 1);
  return false;
}
