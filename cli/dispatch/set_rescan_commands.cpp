// "set" changes the view mode or exit-on-error for the later commands of
// the run; "rescan" has the application layer discover the controllers
// again.
#include "cli/dispatch/storage_cli.h"
#include "cli/words/cli_error.h"

namespace {

constexpr char kSetSyntaxError[] = "Syntax error. Use \"help set\" to see supported settings.";

}  // namespace

void StorageCLI::Set() {
  ParameterList& parameters = m_pUtils->m_parameters;
  // Guards front() below, and comes before the host test, so a bare "set" is a syntax error on a
  // hypervisor host too.
  if (parameters.empty()) {
    CError::PrintError(m_printer, kSetSyntaxError, "", 1);
    return;
  }
  // Refused with a plain line, not through CError::PrintError, and before any setting changes.
  if (IsHypervisorHost()) {
    m_printer.PrintLine("\n   Command cannot be used under this operating system \n");
    return;
  }
  // The first parameter alone picks the setting here.
  const std::string name = parameters.front().first;
  if (name == "view") {
    const std::string value = TakeParameterValue(parameters, "view", "");
    m_printer.PrintLine("");
    if (value == "physical" || value == "p") {
      // Show sorts by this flag, and RunChangingHandler orders its controller runs by it.
      m_physicalView = true;
      m_printer.PrintLine("   view=physical");
    } else if (value == "logical" || value == "l") {
      m_physicalView = false;
      m_printer.PrintLine("   view=logical");
    } else {
      // An unknown value leaves the earlier view in force.
      CError::PrintError(m_printer, kSetSyntaxError, "", 1);
    }
    m_printer.PrintLine("");
  } else if (name == "exitonerror") {
    const std::string value = TakeParameterValue(parameters, "exitonerror", "");
    m_printer.PrintLine("");
    if (value == "enable") {
      m_exitOnError = true;
      m_printer.PrintLine("   exitonerror=enabled");
    } else if (value == "disable") {
      m_exitOnError = false;
      m_printer.PrintLine("   exitonerror=disabled");
    } else {
      CError::PrintError(m_printer, kSetSyntaxError, "", 1);
    }
    // CError holds its own flag, which has to follow the member. After a refused value the member
    // is unchanged, so this copies the earlier setting.
    CError::m_shouldExitOnError = m_exitOnError;
    m_printer.PrintLine("");
  } else {
    CError::PrintError(m_printer, kSetSyntaxError, "", 1);
  }
}

void StorageCLI::Rescan() { RescanTopLevel(); }
