/*
 * Handles the commands about the remembered target and the two session settings, and completes
 * other commands with that target. The text is split into words and compared with each command in
 * turn; an empty result tells the caller that the command has been answered here. The remembered
 * text lives in the CImplicitTarget passed in, so the same object must serve successive commands.
 */
#include "cli/facade/implicit_target.h"

#include "cli/dispatch/storage_cli.h"
#include "cli/targets/cli_error.h"
#include "cli/targets/command_words.h"
#include "cli/targets/keyword_tables.h"
#include "cli/targets/text_helpers.h"

std::string HandleTargetCommand(CImplicitTarget& implicitTarget, const std::string& text, bool physicalView,
                                bool exitOnError) {
  CLIPrinter& printer = implicitTarget.GetPrinter();
  // Tested on the whole text before it is split, so "target" anywhere in the command is enough.
  if (text.find("target") != std::string::npos && IsHypervisorHost()) {
    printer.PrintLine("\n   Command cannot be used under this operating system\n");
    return "";
  }
  const std::vector<std::string> words = SplitQuoted(text, false, ' ');
  auto starts = [&](const char* a, const char* b) {
    return words.size() >= 2 && words[0] == a && words[1] == b;
  };
  if (starts("set", "target")) {
    CTarget& target = implicitTarget.GetTarget();
    // The check is given only the words after "set target"; when it returns true, the remembered
    // target stays as it was.
    if (target.CheckSetTargetWildcards(words, 2, words.size())) return "";
    const std::string targetText = JoinWords(words.begin() + 2, words.end(), " ");
    TargetSelection none;
    // A target that cannot be resolved now is not remembered; the reason
    // is printed.
    TargetDeviceList::Resolve(target, targetText + " show", none.begin(), none.end(), false, true, "show");
    target.ReleaseControllerLocks();
    // After a failed resolve the earlier target remains in force.
    if (CError::GetErrorCode() == 0) implicitTarget.SetTargetText(targetText);
    return "";
  }
  if (starts("clear", "target") && words.size() == 2) {
    implicitTarget.SetTargetText("");
    printer.PrintLine("\n   Target Cleared.\n");
    return "";
  }
  if (starts("show", "target") && words.size() == 2) {
    const std::string remembered = implicitTarget.GetTargetText();
    printer.PrintLine(remembered.empty() ? "\n   Target not set.\n" : "\n   " + remembered + "\n");
    return "";
  }
  if (starts("show", "view") && words.size() == 2) {
    printer.PrintLine("");
    printer.PrintLine(physicalView ? "   view=physical" : "   view=logical");
    printer.PrintLine("");
    return "";
  }
  if ((starts("show", "exitonerror") || starts("show", "eoe")) && words.size() == 2) {
    printer.PrintLine("");
    printer.PrintLine(exitOnError ? "   exitonerror=enabled" : "   exitonerror=disabled");
    printer.PrintLine("");
    return "";
  }
  // With "controller slot=0" remembered, "ld 1 show" becomes "controller slot=0 ld 1 show". The
  // empty test must come first, because the others read words[0].
  if (words.empty() || IsCommandWord(words[0]) || words[0] != "controller") {
    return implicitTarget.GetTargetText() + " " + text;
  }
  return text;
}
