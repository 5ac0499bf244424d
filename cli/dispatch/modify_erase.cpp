/*
 * Erases physical drives, stops a running erase and enables erased drives. ModifyEraseDrives
 * passes once over the selection, running the checks and questions of a drive before it turns to
 * the next, and collects the drives that remain. That list replaces the selection in utils before
 * the closing questions and the single PerformOperation call, so the order of these steps matters.
 * Whether the erase is a sanitize is carried from drive to drive, which makes the order of the
 * selection matter too. ModifyEraseControl is simpler: it asks nothing and handles each device by
 * itself.
 */
#include "cli/dispatch/modify_erase.h"

#include <vector>

#include "cli/facade/device_names.h"
#include "cli/facade/mfacade.h"
#include "cli/strings/string_mapper.h"
#include "cli/words/cli_error.h"
#include "cli/words/command_words.h"
#include "cli/words/prompts.h"
#include "common/name_lists.h"
#include "core/attributes/configmod_logical_drive.h"
#include "core/attributes/configmod_physical_drive.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_details.h"
#include "core/attributes/storagemod_physical_drive_info.h"

namespace CLD = Interface::ConfigMod::LogicalDrive;
namespace ConfigPD = Interface::ConfigMod::PhysicalDrive;
namespace Dev = Interface::NIMBMod::Device;
namespace NimbWhy = Interface::NIMBMod::UnavailableOperationReason;
namespace PD = Interface::StorageMod::PhysicalDrive;

namespace {

using DeviceHandle = Common::shared_ptr<Core::Device>;

const char* const kErase = ConfigPD::OPERATION_WRITE_ERASE_DRIVE;
const char* const kStopErase = CLD::OPERATION_WRITE_STOP_DRIVE_ERASE;
const char* const kEnableErased = CLD::OPERATION_WRITE_ENABLE_ERASED_DRIVE;
const char* const kPatternName = PD::ATTR_NAME_ERASE_PATTERN;
// Carries the "unrestricted" word, and is added to the request only for a sanitize erase.
const char* const kCompletionModeName = ConfigPD::ATTR_NAME_ERASE_SANITIZE_COMPLETION_MODE;
const char* const kPhysicalDriveType = PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE;
const char kPhysicalDriveMessage[] = "The specified target must be a physical drive.";

const char kNotSupportedText[] =
    "This operation is not supported with the current configuration. Use the \"show\" command on devices to show "
    "additional details about the configuration.";
const char kUnsupportedMemberQuestion[] =
    "This physical drive is part of a logical drive that is not supported by the current configuration. Any "
    "configuration command (e.g. logical drive creation, array expansion, etc.) or modification to the controller "
    "will result in the loss of all existing data on the disabled logical drive(s). Continue (y/n)";
// This text and the mixed mode one start with a space because the drive's own text is put in front
// of them.
const char kNotQualifiedQuestion[] =
    " This drive reports that it supports sanitize erase and is not a full featured QMK qualified drive. Continuing "
    "may cause unexpected behavior and could render the drive inoperable. Continue? (y/n)";
const char kMixedModeQuestion[] =
    " This drive is connected to a mixed mode port. It will become unavailable to the operating system when the "
    "erase starts. Continue? (y/n)";
const char kRestrictedQuestion[] =
    "Once started, until the drive SUCCESSFULLY completes a \"restricted\" sanitize mode, it will be unusable. If "
    "the \"restricted\" sanitize fails, you will only be allowed to start another sanitize, or if under warranty "
    "return the drive to QMK. The sanitize erase cannot be cancelled after it has been started. Under certain "
    "controllers, drive capacity, status, and other information may not be available. Continue? (y/n)";
const char kUnrestrictedQuestion[] =
    "Performing a sanitize erase will cause a drive to become unavailable until the process is complete. The "
    "sanitize erase cannot be cancelled after it has been started. Under certain controllers, drive capacity, "
    "status, and other information may not be available. Continue? (y/n)";
const char kEraseQuestion[] = "The erase process will begin immediately. All drive contents will be lost. Continue? (y/n) ";

// Decides which patterns need the "unrestricted" parameter. "zero", "random_zero",
// "random_random_zero" and "default" are ordinary erases and refuse it.
bool IsSanitizePattern(const std::string& pattern) { return Common::IsOneOf(pattern, {"crypto", "block", "overwrite"}); }

// The four lines of a drive the erase cannot take: the device, the
// explanation, the reason (empty when there is none), an empty line.
void PrintRefusalBlock(CLIPrinter& printer, const DeviceHandle& drive, const std::string& reason) {
  printer.PrintLine("\nError: " + GetDeviceTypeText(drive, 0));
  printer.PrintLine(WrapText(kNotSupportedText, "", 79));
  printer.PrintLine(reason.empty() ? std::string() : "\nReason: " + MapString(reason));
  printer.PrintLine("");
}

}  // namespace

void ModifyEraseDrives(StorageUTILS& utils, CLIPrinter& printer, bool forced) {
  TakeFlagParameter(utils.m_parameters, "erase");
  std::string pattern = TakeParameterValue(utils.m_parameters, "erasepattern", "default");
  // Empty means the parameter was not given, which differs from "off": a sanitize erase demands an
  // explicit choice.
  std::string unrestricted = TakeParameterValue(utils.m_parameters, "unrestricted", "");

  bool invalidPattern = false;
  bool invalidUnrestricted = false;
  if (!Common::IsOneOf(pattern, {"overwrite", "block", "crypto", "random_random_zero", "random_zero", "zero", "default", "?"})) {
    printer.PrintLine("Error: Invalid parameters. erasepattern");
    // An unknown pattern goes on as the query "?", so no pattern is matched against the drives and
    // the closing questions are skipped. For "erasepattern=zeros" the error is printed, "?" is
    // what the operation receives, and invalidPattern makes the exit code 1.
    pattern = "?";
    invalidPattern = true;
  }
  // Left out when the pattern is invalid or a query, so one command does not print both errors. A
  // bad word such as "yes" becomes "?" here, which also keeps the closing erase question from
  // being asked.
  if (!Common::IsOneOf(unrestricted, {"on", "off", "", "?"}) && !invalidPattern && pattern != "?") {
    unrestricted = "?";
    printer.PrintLine("Error: Invalid parameters. unrestricted");
    invalidUnrestricted = true;
  }
  if (utils.ReportUnusedParameters()) return;

  // Each drive in turn: its checks and its questions. The sanitize flag is
  // set by the first unassigned drive taken for a sanitize pattern and
  // holds for every drive after it.
  bool sanitize = false;
  // Holds the outcome of the last drive handled. An earlier failure shows only in that drive's
  // absence from kept.
  bool lastFailed = false;
  // A drive left out by a refusal (the blocks and "Error: " lines) is an
  // erase not done: told by the exit code too, since a script would read
  // exit 0 after "pd 1I:1:1 modify erase" on a data drive as erased.
  bool refused = false;
  // A copy, because the loop below overwrites utils.m_selectedDevices while it walks this list.
  const StorageUTILS::SelectedDevices selection = utils.m_selectedDevices;
  StorageUTILS::SelectedDevices left = selection;  // the selection less the drives dropped so far
  StorageUTILS::SelectedDevices kept;
  // Removes the first entry with the same handle. The loop must end right after the erase, since
  // the iterator is no longer valid then.
  const auto drop = [&left](const DeviceHandle& drive) {
    for (auto it = left.begin(); it != left.end(); ++it)
      if (it->first == drive) {
        left.erase(it);
        break;
      }
  };
  for (const auto& selected : selection) {
    const DeviceHandle& drive = selected.first;
    if (!drive) continue;
    bool failed = false;
    bool dropped = false;
    if (!drive->HasOperation(kErase)) {
      PrintRefusalBlock(printer, drive, CError::GetUnavailableReason(drive, kErase));
      refused = true;
      drop(drive);
      // A refused drive does not count as a failure of the command: with one good drive and then a
      // refused one, the good drive is still erased and the exit code is 1.
      lastFailed = false;
      continue;
    }
    // RequireTargetType is given no device and judges the selection in utils, so the drives
    // dropped so far are taken out first.
    utils.m_selectedDevices = left;
    utils.RequireTargetType(failed, kPhysicalDriveType, kPhysicalDriveMessage);
    const std::string text = GetDeviceTypeText(drive, 0);
    if (!failed) {
      const bool unassigned = drive->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED);
      const bool spare = drive->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_TYPE, PD::ATTR_VALUE_DRIVE_TYPE_SPARE);
      // In use means a physical drive that is neither unassigned nor spare, or a spare that is
      // active. An idle spare matches neither half and can be erased without the data drive
      // refusal.
      const bool inUse = (drive->HasAttributeAndIs(Dev::ATTR_NAME_TYPE, kPhysicalDriveType) && !unassigned && !spare) ||
                         drive->HasAttributeAndIs(PD::ATTR_NAME_IS_ACTIVE_SPARE, PD::ATTR_VALUE_IS_ACTIVE_SPARE_TRUE);
      const bool unsupportedMember = drive->HasAttributeAndIs(PD::ATTR_NAME_UNSUPPORTED_CONFIG_MEMBER,
                                                              PD::ATTR_VALUE_UNSUPPORTED_CONFIG_MEMBER_TRUE);
      if (inUse && !unsupportedMember) {
        PrintRefusalBlock(printer, drive, NimbWhy::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
        refused = true;
        dropped = true;
      } else if (inUse) {
        // A member of an unsupported configuration may be erased after a yes, where other drives
        // in use are refused. A no drops the drive but is not a refusal, so it does not change the
        // exit code.
        if (!forced && !invalidPattern && !ConfirmOne(kUnsupportedMemberQuestion)) dropped = true;
      } else if (unassigned && IsSanitizePattern(pattern)) {
        // Only an explicit false asks the question; a drive that does not report the attribute
        // passes. After a no the drive is dropped and does not turn the command into a sanitize.
        const bool notQualified = drive->HasAttributeAndIs(PD::ATTR_NAME_SANITIZE_WHITELISTED_DRIVE,
                                                           PD::ATTR_VALUE_SANITIZE_WHITELISTED_DRIVE_FALSE);
        if (notQualified && !forced && !ConfirmOne(text + kNotQualifiedQuestion))
          dropped = true;
        else
          sanitize = true;
      }
      // Comes after the checks above so that a drive already dropped is not asked about again.
      if (!dropped && !forced &&
          drive->HasAttributeAndIs(PD::ATTR_NAME_DRIVE_EXPOSED_TO_OS, PD::ATTR_VALUE_DRIVE_EXPOSED_TO_OS_TRUE) &&
          !ConfirmOne(text + kMixedModeQuestion))
        dropped = true;
      // "?" and "default" name no particular pattern and are not looked up. Others are translated
      // first, since the operation lists attribute values: "crypto" on a drive that does not offer
      // it prints the error and drops the drive.
      if (pattern != "?" && pattern != "default" &&
          !CMFacade::IsParameterValueOffered(drive, drive->GetOperation(kErase), kPatternName,
                                             CMFacade::TranslateParameterValue(kPatternName, pattern))) {
        printer.PrintLine("Error: " + text + " The specified erasepattern is not supported on this physical drive.");
        refused = true;
        dropped = true;
      }
    }
    // May be true because of an earlier drive, so a later spare is held to the same rule.
    if (sanitize) {
      if (unrestricted.empty()) {
        CError::PrintError(printer, "The sanitize method must be provided using the \"unrestricted=\" parameter.", "",
                           1);
        // A failed drive is not kept. With "erasepattern=crypto" alone, each drive from the first
        // sanitize one onwards fails, so the command ends before the closing questions.
        failed = true;
      } else if (unrestricted == "on" && !drive->HasAttributeAndIs(PD::ATTR_NAME_SANITIZE_UNRESTRICTED_SUPPORTED,
                                                                     PD::ATTR_VALUE_SANITIZE_UNRESTRICTED_SUPPORTED_TRUE)) {
        printer.PrintLine("Error: " + text + " Unrestricted sanitize is not supported on this physical drive.");
        refused = true;
        drop(drive);
        // The continue jumps over the common end of the loop, so the outcome and the drop are
        // recorded here.
        lastFailed = failed;
        continue;
      }
    } else if (!unrestricted.empty()) {
      CError::PrintError(printer, "The specified erase pattern does not support the \"unrestricted=\" parameter.", "",
                         1);
      failed = true;
    }
    lastFailed = failed;
    // Dropped drives leave both lists. A failed one stays in left, where the later type checks
    // still see it, but is not added to kept.
    if (dropped)
      drop(drive);
    else if (!failed)
      kept.push_back(selected);
  }
  // From here the selection is what will be erased, because PerformOperation is given no list of
  // drives.
  utils.m_selectedDevices = kept;
  // Ends without an erase. The exit code is set here only for refusals, so declining the questions
  // for all drives does not set it.
  if (lastFailed || kept.empty()) {
    if (refused) CError::SetErrorCode(1);
    return;
  }

  // Asked once for all kept drives. A "crypto" erase with "unrestricted=off" gets the restricted
  // question and then the general one; "zero" gets the general one alone; a query gets none.
  if (!forced) {
    if (sanitize && unrestricted == "off" && pattern != "?" && !ConfirmOne(kRestrictedQuestion)) return;
    if (sanitize && unrestricted == "on" && pattern != "?" && !ConfirmOne(kUnrestrictedQuestion)) return;
    if (pattern != "?" && unrestricted != "?" && !ConfirmOne(kEraseQuestion)) return;
  }
  CMFacade::ParameterList parameters;
  parameters.push_back(Common::pair<std::string, std::string>(kPatternName, pattern));
  if (sanitize) parameters.push_back(Common::pair<std::string, std::string>(kCompletionModeName, unrestricted));
  utils.PerformOperation(kErase, parameters);
  // Set after the erase, so that success on the kept drives does not hide a refused drive or an
  // invalid word.
  if (invalidPattern || invalidUnrestricted || refused) CError::SetErrorCode(1);
}

// A word other than "enableeraseddrive" is treated as a stop, so the caller must pass one of the
// two keywords.
void ModifyEraseControl(StorageUTILS& utils, CLIPrinter& printer, const std::string& word) {
  const bool enable = word == "enableeraseddrive";
  const char* operationName = enable ? kEnableErased : kStopErase;
  // Only enabling insists on physical drives, and a wrong target ends it before a device is
  // touched. A stop is sent to whatever device offers the operation.
  if (enable) {
    bool failed = false;
    utils.RequireTargetType(failed, kPhysicalDriveType, kPhysicalDriveMessage);
    if (failed) return;
  }
  for (const auto& selected : utils.m_selectedDevices) {
    const DeviceHandle& device = selected.first;
    if (!device) continue;
    if (!device->HasOperation(operationName)) {
      CError::PrintOperationNotSupported(printer, device, operationName);
      // One device without the operation does not keep the others from being handled.
      continue;
    }
    utils.PerformAndCheck(device, device->GetOperation(operationName));
  }
}
