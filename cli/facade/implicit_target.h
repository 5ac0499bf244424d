// CImplicitTarget: the target text remembered by "set target", which the
// executor carries from one command to the next.

#ifndef QMVLK_CLI_FACADE_IMPLICIT_TARGET_H_
#define QMVLK_CLI_FACADE_IMPLICIT_TARGET_H_

#include <string>

#include "cli/targets/cli_printer.h"

class CImplicitTarget {
 public:
  explicit CImplicitTarget(const CLIPrinter& printer) : m_printer(printer) {}

  std::string GetTargetText() const { return m_targetText; }
  void SetTargetText(const std::string& text) { m_targetText = text; }

 private:
  CLIPrinter m_printer;
  std::string m_targetText;
};

#endif  // QMVLK_CLI_FACADE_IMPLICIT_TARGET_H_
