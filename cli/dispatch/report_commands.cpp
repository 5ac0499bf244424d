// "diag", "genyrnrep" and "genssdrep": the diagnostic report, the SSD wear
// report and the controllers' serial logs.
//
// The parameters are checked here; the report itself is written by the
// diagnostic report library, which this build does not have yet, so a
// command that passes the checks is refused with an error instead of
// opening a report file that would stay empty.
#include "cli/dispatch/storage_cli.h"
#include "cli/words/cli_error.h"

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
  (void)ssdCommand;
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
  if (file.empty()) {
    CError::PrintError(m_printer, "\n   You must provide a filename to obtain diagnostic information.\n\n", "", 1);
    return;
  }
  CError::PrintError(m_printer,
                     "The report cannot be generated: this version of the tool has no diagnostic report library.",
                     "", 1);
}
