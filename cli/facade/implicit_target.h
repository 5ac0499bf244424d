// CImplicitTarget: the target remembered by "set target", which the
// executor carries from one command to the next, and HandleTargetCommand,
// which answers the commands about it and puts it in front of a command
// that names no controller.

#ifndef QMVLK_CLI_FACADE_IMPLICIT_TARGET_H_
#define QMVLK_CLI_FACADE_IMPLICIT_TARGET_H_

#include <string>

#include "cli/targets/cli_printer.h"
#include "cli/targets/target.h"

class CImplicitTarget {
 public:
  explicit CImplicitTarget(const CLIPrinter& printer) : m_printer(printer), m_target(printer) {}

  std::string GetTargetText() const { return m_targetText; }
  void SetTargetText(const std::string& text) { m_targetText = text; }

  CLIPrinter& GetPrinter() { return m_printer; }
  CTarget& GetTarget() { return m_target; }

 private:
  CLIPrinter m_printer;
  CTarget m_target;
  std::string m_targetText;
};

// Answers "set target", "clear target", "show target", "show view" and
// "show exitonerror" (empty result); otherwise returns the text the
// dispatcher goes on with: the remembered target, a blank and the text
// when the text names no controller, else the text itself.
std::string HandleTargetCommand(CImplicitTarget& implicitTarget, const std::string& text, bool physicalView,
                                bool exitOnError);

#endif  // QMVLK_CLI_FACADE_IMPLICIT_TARGET_H_
