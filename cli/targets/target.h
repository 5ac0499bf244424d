// CTarget: the target of one command: its controller selector word (the
// word after "controller", such as "all"), whether the command only shows
// information, and the way back to the application layer for "rescan".

#ifndef QMVLK_CLI_TARGETS_TARGET_H_
#define QMVLK_CLI_TARGETS_TARGET_H_

#include <string>

#include "cli/targets/cli_printer.h"

class CTarget {
 public:
  explicit CTarget(const CLIPrinter& printer) : m_printer(printer) {}
  virtual ~CTarget();

  // Has the application layer discover the controllers again.
  void Rescan(bool force);

  CLIPrinter m_printer;
  std::string m_controllerWord;
  bool m_readOnly = false;
};

#endif  // QMVLK_CLI_TARGETS_TARGET_H_
