// "diag", "genyrnrep" and "genssdrep": the diagnostic report, the SSD wear
// report and the controllers' serial logs ("logs=on").
//
// The parameters are checked here, the runner opens the report file, and
// the diagnostic report library (VLKSDL) builds the report zip for the
// target's controllers and writes it into the file. A report that does not
// reach the file whole fails the command with an error naming the file.
// The parameters are refused before the file is opened.
#include <cstdint>

#include "cli/dispatch/storage_cli.h"
#include "cli/session/interaction.h"
#include "cli/words/cli_error.h"
#include "cli/words/report_file_words.h"
#include "common/output_stream.h"
#include "common/replaced_file.h"
#include "core/attributes/nimbmod_device.h"
#include "report/library/sdl_interface.h"

// The maker's support site named in the hypervisor refusal; a build setting.
#ifndef QMVLK_SUPPORT_SITE
#define QMVLK_SUPPORT_SITE "https://support.corvex.example"
#endif

namespace {

constexpr char kHypervisorRefusal[] =
    "An YRN report cannot be generated in VMware ESXi using the diag command due to limitations of the "
    "operating system. You must use the QMVLKDUESXI utility executed from a remote machine in order to obtain "
    "the report.\n"
    "\n"
    "Obtain and install the QMK Velkor Diagnostics Utility (QMVLKDU) CLI.\n"
    "\n"
    "1. On the client machine, browse to the support web site (" QMVLK_SUPPORT_SITE ").\n"
    "2. Open the drivers and software pages.\n"
    "3. Search for the storage administrator utility.\n"
    "4. Select the operating system of the client machine.\n"
    "5. Download the command-line package of the diagnostics utility.\n"
    "6. Install its Windows component or its Linux RPM package.\n"
    "7. With the hypervisor's remote command-line tool \"esxcli\" on the path, run QMVLKDUESXI.\n"
    "\n"
    "The user guide of the hypervisor utilities on the same site describes every step.";

}  // namespace

void StorageCLI::Diag(bool reportCommand, bool ssdCommand) {
  if (!reportCommand && IsHypervisorHost()) {
    CError::PrintError(m_printer, kHypervisorRefusal, "", 1);
    return;
  }
  ParameterList& parameters = m_pUtils->m_parameters;
  const std::string file = TakeParameterValue(parameters, "file", "");
  const std::string ris = TakeParameterValue(parameters, "ris", "");
  const std::string ssdrpt = TakeParameterValue(parameters, "ssdrpt", "");
  const std::string xml = TakeParameterValue(parameters, "xml", "");
  const std::string zip = TakeParameterValue(parameters, "zip", "");
  const std::string logs = TakeParameterValue(parameters, "logs", "");
  if (!parameters.empty()) {
    CError::PrintError(m_printer, "Invalid parameters.", "", 1);
    return;
  }
  if (logs == "on" && (!ssdrpt.empty() || !ris.empty() || !zip.empty() || !xml.empty())) {
    CError::PrintError(m_printer, "Invalid for this report type.", "", 1);
    return;
  }
  std::string fileText = file;
  uintptr_t value = 0;
  VLKSCL_PRIVATE::SCLAbortReason reason = VLKSCL_PRIVATE::kAbortNone;
  if (!VLKSCL_PRIVATE::Interact(VLKSCL_PRIVATE::kStatusReportFile, fileText, value, reason) || value == 0) {
    if (reason == VLKSCL_PRIVATE::kAbortFileOpenFailed) {
      CError::PrintError(m_printer, "Could not open file ", "", 1);
      m_printer.PrintLine("");
    } else if (reason == VLKSCL_PRIVATE::kAbortFileNameNeeded) {
      CError::PrintError(m_printer, "\n   You must provide a filename to obtain diagnostic information.\n\n", "", 1);
    } else {
      // Silent and with no error code, a report the runner refused would
      // end in exit 0 with no file written (the interaction refused for
      // any other reason).
      CError::SetErrorCode(1);
    }
    return;
  }
  // "ssdrpt=on", or "genssdrep", asks for the SSD wear-gauge report;
  // "logs=on" for the controllers' console and base-code logs.
  const bool wearGauge = ssdrpt == "on" || (reportCommand && ssdCommand);
  const bool collectLogs = logs == "on";
  const std::string& reportClass = collectLogs ? VLKSDL::SDLClassHasConsole
                                   : wearGauge ? VLKSDL::SDLClassSSDReport
                                               : VLKSDL::SDLClassYRNReport;
  std::string ids;
  if (m_target.m_controllerSelector != "all") {
    for (const auto& entry : m_pUtils->m_selectedDevices) {
      if (!entry.first) continue;
      if (!ids.empty()) ids.append(",");
      ids.append(entry.first->GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID));
    }
  }

  // Runs inside the command's read-only run (StorageCLI::Dispatch): the
  // report's refreshes and its walk share the selection's reads.
  VLKSDL::Initialize(false, false, false, "2.40.13.0");
  if (!ids.empty()) {
    // The candidate equal to the whole id list is the one selected. The
    // selection an earlier report of this run left is dropped first: kept
    // when no candidate equals the list (the candidates are array
    // controllers only), "ctrl slot=0 diag file=a.zip ; ctrl noncx diag
    // file=b.zip" wrote into b.zip slot 0's report again, with none of the
    // host bus adapters asked for.
    VLKSDL::ClearReportDevices();
    const Common::vector<std::string> candidates = VLKSDL::SelectReportDevices(reportClass);
    for (const std::string& id : candidates)
      if (id == ids) VLKSDL::SetReportDevice(id);
  } else {
    VLKSDL::GetReportDevices(reportClass);
  }

  Common::OutputStream& out = *reinterpret_cast<Common::OutputStream*>(value);

  if (collectLogs) {
    // Polling a console takes its lines off the controller: a file that
    // takes no bytes at all is refused before, so that the lines wait for
    // the next collection.
    const auto* named = dynamic_cast<const Common::OutputStreamToFile*>(&out);
    if (named != nullptr && !named->CanTakeBytes()) {
      CError::PrintError(m_printer,
                         "The controller logs could not be written to " + file +
                             ". The controllers' console text was left for the next collection.",
                         "", 1);
      return;
    }
    // Each controller's console text and base-code log in one zip. A
    // console that refused a poll fails the command, naming the
    // controller; the text it gave up before cannot go back to it, so a
    // zip that is whole still replaces the file the user named.
    Common::vector<VLKSDL::ConsoleFailure> consoleFailures;
    bool written = VLKSDL::CollectSerialLogs(out, consoleFailures);
    if (written && !consoleFailures.empty()) {
      if (auto* replaced = dynamic_cast<Common::OutputStreamToReplacedFile*>(&out)) written = replaced->Commit();
    }
    for (const VLKSDL::ConsoleFailure& failure : consoleFailures) {
      std::string told;
      if (!failure.m_textTaken)
        told = "the controller refused its console poll. Its console text was left on the controller.";
      else if (written)
        told = "the controller refused a console poll after it gave up console text, so its console log is "
               "incomplete. The text it gave up was written to " + file + "; the text it still holds was not "
               "collected.";
      else
        told = "the controller refused a console poll after it gave up console text, and that text was lost with "
               "the controller logs.";
      CError::PrintError(m_printer, "The console of " + failure.m_controller + ": " + told + "\n" + failure.m_status,
                         "", 1);
    }
    if (!written) CError::PrintError(m_printer, "The controller logs could not be written to " + file + ".", "", 1);
    return;
  }
  if (wearGauge) {
    VLKSDL::GenerateSSDWearReport(true, nullptr, nullptr);
  } else {
    VLKSDL::GenerateYRNReport(true, nullptr, nullptr);
  }
  if (!VLKSDL::WriteReport(out)) {
    CError::PrintError(m_printer, ReportNotBuiltText(file, VLKSDL::ReportRanOutOfMemory()), "", 1);
  }
}
