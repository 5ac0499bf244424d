// "flash": writes a firmware image from a file into one controller,
// physical drive or SEP. The parameters are checked for the device's kind,
// the operation is enabled for its type, the file is read whole and handed
// to the operation as a FirmwareImage (never as an address in text), drives
// and SEPs are confirmed unless "forced". A flash that succeeded ends
// "Done."; a failed one ends in the command failure, or in the error that
// names what it left half done.
//
// One device only: a target that selects several is refused, nothing
// flashed. A file longer than the device takes is refused unread; one that
// cannot be read whole is refused as an empty one is; a component package
// that does not unpack is refused, naming the file. What the image holds
// is the operation's to judge.
#include <cstdint>
#include <string>
#include <vector>

#include "cli/dispatch/flash_arguments.h"
#include "cli/dispatch/flash_failure_text.h"
#include "cli/dispatch/flash_image_reading.h"
#include "cli/dispatch/flash_revision_check.h"
#include "cli/dispatch/storage_cli.h"
#include "cli/dispatch/storage_utils.h"
#include "cli/session/operation_arguments.h"
#include "cli/words/cli_error.h"
#include "cli/words/command_words.h"
#include "cli/words/prompts.h"
#include "core/attributes/flashmod_physical_drive.h"
#include "core/attributes/flashmod_sep.h"
#include "common/output_stream.h"
#include "operations/flash/firmware_image.h"

namespace {

constexpr char kDriveWarning[] =
    "WARNING: Please make sure you understand the risks inherent to flashing a physical drive. Attempting to flash "
    "a physical drive with incorrect parameters may make the drive unusable. Proceed at your own risk. Continue? "
    "(y/n)";
constexpr char kSepWarning[] =
    "WARNING: Please make sure you understand the risks inherent to flashing a SEP. Attempting to flash an "
    "active/online SEP with incorrect parameters may make the device unusable. Proceed at your own risk. "
    "Continue? (y/n)";

}  // namespace

void StorageCLI::Flash() {
  namespace FSEP = Interface::FlashMod::SEP;
  StorageUTILS& utils = *m_pUtils;
  CLIPrinter& printer = m_printer;
  bool failed = false;
  const std::string file = TakeParameterValue(utils.m_parameters, "file", "");
  // Flashing the first of several alone, "ctrl all flash file=ctrl-170.bin
  // forced" on flash-lab would flash the one the resolver lists first and
  // end with "Done." while every other controller runs its old firmware,
  // told as flashed: several are refused, nothing sent.
  if (utils.TargetDeviceCount() > 1) {
    CError::PrintError(printer,
                       "Invalid target syntax. Flashing works on one device at a time; the target names " +
                           std::to_string(utils.TargetDeviceCount()) + " devices.",
                       "", 1);
    return;
  }
  if (utils.m_selectedDevices.empty()) return;
  const Common::shared_ptr<Core::Device> device = utils.m_selectedDevices.front().first;

  FlashRequest request;
  if (!ReadFlashArguments(utils, printer, device, request, failed)) return;
  const bool forced = TakeFlagParameter(utils.m_parameters, "forced");
  utils.CheckUnusedParameters(failed);
  if (failed) return;
  if (file.empty()) {
    CError::PrintError(printer, "Invalid parameters. file must be specified.", "", 1);
    return;
  }
  // An operation enabled just now enters the device's list on a re-read of
  // its write operations.
  device->RefreshWriteOperations();
  if (!device->HasOperation(request.operationName)) {
    CError::PrintOperationNotSupported(printer, device, request.operationName);
    return;
  }
  const Common::shared_ptr<Core::DeviceOperation> operation = device->GetOperation(request.operationName);
  std::vector<std::uint8_t> bytes;
  if (!ReadFlashImage(printer, file, request, bytes)) return;
  FlashRevisionCheck revision(device, request);
  const Operations::FirmwareImage image(std::move(bytes));
  SetExplicitArgument(*operation, FSEP::ATTR_NAME_BUFFER_ADDRESS, image.AsArgument());
  SetExplicitArgument(*operation, FSEP::ATTR_NAME_BUFFER_SIZE, Core::AttributeValue(std::to_string(image.Size())));
  for (const auto& [name, value] : request.own) SetExplicitArgument(*operation, name, value);
  if (request.kind != FlashKind::kController) {
    if (!ConfirmUnlessForced(failed, forced, request.kind == FlashKind::kDrive ? kDriveWarning : kSepWarning)) {
      operation->ClearArguments();
      return;
    }
  }
  printer.PrintLine("Flashing in progress...");
  // Out before the first command reaches the device: a signal that ends
  // the run at once must not take the line with it.
  Common::FlushConsole();
  const Core::OperationReturn result = device->Perform(operation);
  operation->ClearArguments();
  // A download taken whole whose resume alone was refused is asked as well:
  // a cut image on such a SEP would be told flashed (PrintFlashFailure).
  revision.AskRefusal(result.IsSuccess() || OnlyTheResumeFailed(result));
  if (!result.IsSuccess()) {
    PrintFlashFailure(printer, result, request.kind, revision.UncertainRefusal(false), revision.RefusalAfterwards());
    return;
  }
  // A download in pieces cut at a piece boundary is refused by the device
  // only on the command after it ("pd 1I:1:1 flash immediate=enable
  // file=cut65536.bin", the first 65536 bytes of a listed image, on
  // drive-flash-lab): the operation succeeded, yet "Done." would tell the
  // image taken while the drive runs its old firmware. That refusal is the
  // flash's failure.
  const std::string refusal = revision.RefusalAfterwards();
  if (!refusal.empty()) {
    CError::PrintError(printer, refusal, "", 1);
    return;
  }
  printer.PrintLine("Done.");
}
