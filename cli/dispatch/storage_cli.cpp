#include "cli/dispatch/storage_cli.h"

#include "cli/dispatch/autoconfig_command.h"
#include "cli/dispatch/create_command.h"
#include "cli/dispatch/maintenance_actions.h"


#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>

#include "sal/application_info.h"
#include "cli/help/help_command.h"
#include "cli/session/executor_state.h"
#include "cli/targets/read_failure_report.h"
#include "cli/show/show_op.h"
#include "cli/words/cli_error.h"
#include "cli/words/keyword_tables.h"
#include "cli/words/secret_parameters.h"
#include "command/read_cache.h"
#include "common/secure_zero.h"
#include "common/string_utils.h"

namespace {

// A refused controller is shown as the plain "show" shows it.
void ShowControllerPlainly(CLIPrinter& printer, const Common::shared_ptr<Core::Device>& controller) {
  CShowOp show(false, printer, false, false, false, true, false, false, false, false);
  show.Execute(controller);
}

}  // namespace

StorageCLI::StorageCLI(const CLIPrinter& printer, StorageUTILS* utils)
    : m_printer(printer),
      m_target(printer),
      m_implicitTarget(printer),
      m_pUtils(utils),
      m_interactive(VLKSCL_PRIVATE::_gEnableCommandLineHistory) {
  CTarget::SetRefusedControllerShower(&ShowControllerPlainly);
  if (m_pUtils == nullptr) {
    m_pUtils = new StorageUTILS(printer, false);
    m_ownsUtils = true;
  }
}

StorageCLI::~StorageCLI() {
  // A command's text and words may carry a secret: none outlives it.
  WipeCommandSecrets();
  if (m_ownsUtils) delete m_pUtils;
}

void StorageCLI::Reset() {
  WipeCommandSecrets();
  m_pUtils->m_commandText.clear();
  m_words.clear();
  m_targetWords.clear();
  m_commandWords.clear();
  m_pUtils->m_parameters.clear();
  m_pUtils->m_targetDevices = 0;
  m_pUtils->m_errorFlag = false;
}

namespace {

std::string SyntaxError(const std::string& word) { return "Syntax error at \"" + word + "\""; }

// Overwrites with '*', in place, the value of every secret name=value word
// of text (a value in double quotes with its quotes), its words and names
// read as the command reads them: no copy of the secret is made on the way.
void MaskSecretValuesInPlace(std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    const std::size_t start = i;
    i = WordEnd(text, start, ' ');
    if (!IsSecretWord(text, start, i)) continue;
    for (std::size_t j = text.find('=', start) + 1; j < i; ++j) text[j] = '*';
  }
}

}  // namespace

void StorageCLI::PrintVersion() {
  m_printer.PrintLine("");
  m_printer.PrintLine("   QMVLKCLI Version: " + VLKSAL::GetApplicationVersion());
  const VLKSAL::ApplicationInfo info = VLKSAL::GetApplicationInfo();
  for (const auto& [key, value] : info) {
    if (key == "NIMBAPIVersion") m_printer.PrintLine("   NIMBAPI Version: " + value);
    if (key == "RAVLIXVersion") m_printer.PrintLine("   Ravlix Version: " + value);
  }
  m_printer.PrintLine("");
}

void StorageCLI::RefuseUnavailable(const std::string& word) {
  CError::PrintError(m_printer, "The \"" + word + "\" command is not available in this version of the tool.", "",
                     1);
}

void StorageCLI::ExecuteCommand(const std::string& commandText, bool& reportCommand) {
  Reset();
  m_pUtils->m_commandText = commandText;
  ExecuteHeldCommand(reportCommand);
}

void StorageCLI::ExecuteCommand(std::string&& commandText, bool& reportCommand) {
  Reset();
  m_pUtils->m_commandText.swap(commandText);
  ExecuteHeldCommand(reportCommand);
}

void StorageCLI::ExecuteHeldCommand(bool& reportCommand) {
  reportCommand = false;
  const std::string& commandText = m_pUtils->m_commandText;
  if (commandText.compare(0, 4, "help") == 0 || commandText.compare(0, 9, "smarthelp") == 0) {
    Cli::Help::RunHelpCommand(m_printer, commandText,
                              [this] { return m_implicitTarget.RemembersMixedModeController(); });
    return;
  }
  // Compared in place: the text may carry a secret, and a trimmed copy of
  // it would stay behind in memory given back. The ends trimmed are those
  // Common::Trim removes (white space and NUL).
  std::size_t first = 0;
  std::size_t last = commandText.size();
  while (first < last && Common::IsTrimmable(static_cast<unsigned char>(commandText[first]))) ++first;
  while (last > first && Common::IsTrimmable(static_cast<unsigned char>(commandText[last - 1]))) --last;
  if (commandText.compare(first, last - first, "autoconfig") == 0) {
    // No target is resolved and no lock is taken on this road: the handler
    // chooses the boot controller itself. A layout over drives that another
    // run gave an array meanwhile is refused by the controller.
    AutoConfigCommand(*m_pUtils, m_printer);
    return;
  }
  if (commandText == "version") {
    PrintVersion();
    return;
  }
  Dispatch(commandText, reportCommand);
}

void StorageCLI::Dispatch(const std::string&, bool& reportCommand) {
  reportCommand = false;
  StorageUTILS& utils = *m_pUtils;

  // A quote left open would take the rest of the line into the word it
  // opens (ldl=12"disk saved as "12disk"): the command (a target to remember
  // too) is refused rather than run on words that are not the ones typed.
  if (HasOpenQuote(utils.m_commandText)) {
    CError::PrintError(m_printer, "Syntax error: a double quote (\") opens a text that no double quote closes.", "", 1);
    utils.m_errorFlag = true;
    return;
  }
  // The remembered target and the commands about it.
  std::string handled = HandleTargetCommand(m_implicitTarget, utils.m_commandText, m_physicalView, m_exitOnError);
  Common::SecureClear(utils.m_commandText);
  utils.m_commandText.swap(handled);
  if (utils.m_commandText.empty()) return;

  // The words, split at the first command word into target and command.
  m_words = SplitQuoted(utils.m_commandText, false, ' ');
  for (const std::string& word : m_words) {
    if (m_commandWords.empty() && !IsCommandWord(word)) {
      m_targetWords.push_back(word);
    } else {
      m_commandWords.push_back(word);
    }
  }

  // The command part names one command and each parameter once.
  const std::string wrong = CheckCommandSyntax(m_commandWords);
  if (!wrong.empty()) {
    CError::PrintError(m_printer, SyntaxError(wrong), "", 1);
    utils.m_errorFlag = true;
    return;
  }
  // A line of target words only names no command.
  if (m_commandWords.empty()) {
    CError::PrintError(m_printer, "Invalid command. Type \"help\" for a list of valid commands.", "", 1);
    return;
  }
  // The parameter list, the command word first. The report commands'
  // "file" takes no value or an empty one without a syntax error: their
  // handler answers it with the missing-file-name error, the report's own
  // text for a file name left out, which holds for that word.
  const bool reportWords = m_commandWords.front() == "diag" || m_commandWords.front() == "genyrnrep" ||
                           m_commandWords.front() == "genssdrep";
  // Two "modify" keywords stand without a value too: "newarray" alone
  // reaches its handler, which answers it with its either-or error, and
  // "bootvolume" alone is answered with the boot-volume options.
  const bool modifyWords = m_commandWords.front() == "modify";
  for (const std::string& word : m_commandWords) {
    const size_t equals = word.find('=');
    const std::string name = word.substr(0, equals);
    std::string value;
    const bool known = IsParameterWord(name) || IsCommandWord(name) || IsCommandOptionWord(name);
    const bool reportFile = reportWords && name == "file";
    const bool valueLessKeyword =
        modifyWords && equals == std::string::npos && (name == "newarray" || name == "bootvolume");
    // Taken in place, no temporary: a secret value left in this frame
    // would stay through every question the command asks.
    if (reportFile) {
      if (equals != std::string::npos) value.assign(word, equals + 1);
    } else if (!known) {
      CError::PrintError(m_printer, SyntaxError(name), "", 1);
      utils.m_errorFlag = true;
    } else if (equals == std::string::npos && IsParameterWord(word) && !IsCommandWord(word) &&
               !IsCommandOptionWord(word) && !valueLessKeyword) {
      CError::PrintError(m_printer, SyntaxError(name), "", 1);  // a parameter needs a value
      utils.m_errorFlag = true;
    } else if (equals != std::string::npos) {
      value.assign(word, equals + 1);
      if (value.empty()) {
        CError::PrintError(m_printer, SyntaxError(name), "", 1);
        utils.m_errorFlag = true;
      }
    }
    // A name without a letter is dropped.
    if (std::any_of(name.begin(), name.end(), [](unsigned char c) { return std::isalpha(c) != 0; })) {
      utils.m_parameters.emplace_back(name, utils.m_errorFlag ? std::string() : value);
    }
    Common::SecureClear(value);
    if (utils.m_errorFlag) break;
  }
  // The secrets now live in the parameter list alone: the command text
  // and its words keep their names, their values masked in place.
  MaskSecretValuesInPlace(utils.m_commandText);
  for (auto* words : {&m_words, &m_targetWords, &m_commandWords})
    for (std::string& word : *words) MaskSecretValuesInPlace(word);
  // A refused word ends the command before any target is resolved.
  if (utils.m_errorFlag) return;

  // Commands without a target.
  const std::string command = m_commandWords.front();
  if (command == "rescan") {
    Rescan();
    return;
  }
  if (command == "set") {
    utils.m_parameters.pop_front();
    Set();
    return;
  }
  if (command == "help") {
    std::string text;
    for (const auto& parameter : utils.m_parameters) text += parameter.first + " ";
    utils.m_commandText = text;
    Cli::Help::RunHelpCommand(m_printer, text, [this] { return m_implicitTarget.RemembersMixedModeController(); });
    return;
  }

  // A report changes nothing: its target's reads and its own are one run
  // of reads, in which a fresh read may be answered from what the last
  // refresh read. The cache holds only what this command read: what the
  // start-up read just before it, or nothing after the selection emptied
  // the controller's cache.
  std::optional<Interface::CommandMod::ReadOnlyRun> readOnlyRun;
  if (reportWords) readOnlyRun.emplace();

  // The target: its devices, locked for a command that changes them.
  utils.m_selectedDevices.clear();
  m_target.m_readOnly = (command == "show" || command == "genyrnrep") && m_readOnly;
  // Whether the controllers are locked follows the command word, not the
  // read-only flag: a report reads only even when its text holds no
  // show-type word, and never takes a lock another process may hold.
  const bool lockMode = command != "show" && command != "genyrnrep" && command != "genssdrep" && command != "diag";
  TargetDeviceList::Resolve(m_target, utils.m_commandText, utils.m_selectedDevices.begin(),
                            utils.m_selectedDevices.end(), false, lockMode, command);
  TargetDeviceList::AppendDevicesTo(m_target, utils.m_selectedDevices);
  // A device word that found nothing on a controller whose read failed
  // says why: the controller's failed reads follow the error, since the
  // devices behind them could not be discovered; so do those of the
  // unread drives a drive list named.
  if (utils.m_selectedDevices.empty() && CError::GetErrorCode() != 0) {
    for (const auto& controller : m_target.m_resolvedControllers) ReportReadFailures(m_printer, controller, false);
    for (const auto& drive : m_target.m_unreadDrivesNamed) ReportReadFailures(m_printer, drive, false);
  }
  m_targetText = m_target.m_arrayLabel;
  utils.m_parameters.pop_front();

  // Commands that only read.
  if (!lockMode) {
    if (CError::GetErrorCode() != 0) return;
    if (command == "diag" || command == "genyrnrep" || command == "genssdrep") {
      Diag(command != "diag", command == "genssdrep");
      reportCommand = true;
    } else if (!utils.m_selectedDevices.empty()) {
      Show();
    }
    // A controller the command named but could not be used for makes the
    // command fail, after the others were shown.
    if (m_target.m_controllerRefused) CError::SetErrorCode(1);
    return;
  }

  // Commands that change configuration run under the controller locks, on
  // the controllers that passed their checks.
  m_target.LockControllers();
  if (!utils.m_selectedDevices.empty() && CError::GetErrorCode() == 0) RunChangingHandler(command);
  m_target.ReleaseControllerLocks();
  // A controller refused by its checks makes the command fail once the
  // others were changed: "ctrl all modify rebuildpriority=high" with slot
  // 0's firmware refused would otherwise exit 0, telling a script that
  // slot 0 was changed too.
  if (m_target.m_controllerRefused && CError::GetErrorCode() == 0) CError::SetErrorCode(1);
}

void StorageCLI::ShowControllerHeading(const Common::shared_ptr<Core::Device>& controller) {
  ShowControllerPlainly(m_printer, controller);
}

bool StorageCLI::RunHandler(const std::string& word) {
  // "target" resolves and locks its target and does nothing more. The
  // handlers of the words not listed here are not part of this build: they
  // are refused, never reported as done.
  if (word == "target") return false;
  if (word == "modify") {
    Modify();
    return true;
  }
  if (word == "rescankeys") {
    RescanKeys();
    return true;
  }
  if (word == "create") {
    CreateCommand(*m_pUtils, m_printer);
    return true;
  }
  if (word == "autoconfig") {
    AutoConfigCommand(*m_pUtils, m_printer);
    return true;
  }
  if (word == "reenablecache") {
    ReenableCache(*m_pUtils, m_printer, m_physicalView);
    return true;
  }
  if (word == "setcache") {
    SetCache(*m_pUtils, m_printer, m_physicalView);
    return true;
  }
  // The encryption accounts: each runs once per selected device, that
  // device its encryption target.
  if (const AccountHandler handler = AccountHandlerOf(word)) {
    (this->*handler)();
    return true;
  }
  if (word == "encode") {
    Encode();
    return true;
  }
  if (word == "rekey") {
    Rekey();
    return true;
  }
  if (word == "delete") {
    Delete();
    return true;
  }
  if (word == "remove") {
    Remove(false, false);
    return true;
  }
  // "add" names spares by its first parameter word; otherwise it adds
  // drives to an array.
  if (word == "add" && m_commandWords.size() >= 2 && m_commandWords[1].find("spares") != std::string::npos) {
    AddSpares(false, TakeFlagParameter(m_pUtils->m_parameters, "forced"));
    return true;
  }
  if (word == "add") {
    Add();
    return true;
  }
  if (word == "heal") {
    Heal();
    return true;
  }
  if (word == "splitmirror") {
    SplitMirror();
    return true;
  }
  if (word == "flash") {
    Flash();
    return true;
  }
  if (word == "showmbr") {
    ShowMbr();
    return true;
  }
  if (word == "fixmbr") {
    FixMbr();
    return true;
  }
  RefuseUnavailable(word);
  return true;
}
