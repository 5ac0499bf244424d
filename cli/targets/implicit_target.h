// CImplicitTarget: the target remembered by "set target", which the
// executor carries from one command to the next, and HandleTargetCommand,
// which answers the commands about it ("set target", "clear target",
// "show target" or "target", "show view", "show exitonerror" or
// "show eoe") and puts it in front of a command that names no controller.
//
// A command is recognised by its phrase anywhere in the line
// ("ctrl slot=2 show view" shows the view), but never inside a value, so
// that a value typed inside another command ("label=show view") never
// turns it into one of these; "show target" anywhere in a line whose last
// word is "target" shows the target.

#ifndef QMVLK_CLI_TARGETS_IMPLICIT_TARGET_H_
#define QMVLK_CLI_TARGETS_IMPLICIT_TARGET_H_

#include <string>

#include "cli/words/cli_printer.h"
#include "cli/targets/target.h"

class CImplicitTarget {
 public:
  explicit CImplicitTarget(const CLIPrinter& printer) : m_target(printer), m_printer(printer) {}
  // Not copyable, as its CTarget is not: the executor carries the remembered
  // target from one command to the next as its text alone.
  CImplicitTarget(const CImplicitTarget&) = delete;
  CImplicitTarget& operator=(const CImplicitTarget&) = delete;
  virtual ~CImplicitTarget();

  std::string GetTargetText() const { return m_targetText; }
  void SetTargetText(const std::string& text) { m_targetText = text; }

  // Each answers its command and returns true, or returns false for a
  // line that is not that command.
  //
  // "set target <target>": resolves the target and remembers it when it
  // selects a device ("\n   \"<target>\"\n"); otherwise keeps the one
  // remembered before, saying so.
  bool SetTarget(const std::string& line);
  bool ClearTarget(const std::string& line);
  bool ShowTarget(const std::string& line);
  bool ShowView(const std::string& line, bool physicalView);
  bool ShowExitOnError(const std::string& line, bool exitOnError);

  // Whether the remembered target resolves to a device whose controller
  // supports mixed mode (help then prints the topics' extra examples).
  // False when no target is remembered or it resolves to nothing.
  bool RemembersMixedModeController();
  // The line names no controller of its own: no target words before its
  // command word, or ones that do not start with "controller".
  bool NeedsImplicitTarget(const std::string& line) const;
  // Releases the controller locks the remembered target holds.
  void ReleaseLocks();

  CLIPrinter& GetPrinter() { return m_printer; }
  CTarget& GetTarget() { return m_target; }

 private:
  CTarget m_target;
  CLIPrinter m_printer;
  std::string m_targetText;
};

// Answers the target commands (empty result, also for the refusal on the
// hypervisor host); otherwise returns the text the dispatcher goes on
// with: the remembered target, a blank and the text when the text names no
// controller, else the text itself.
std::string HandleTargetCommand(CImplicitTarget& implicitTarget, const std::string& text, bool physicalView,
                                bool exitOnError);

#endif  // QMVLK_CLI_TARGETS_IMPLICIT_TARGET_H_
