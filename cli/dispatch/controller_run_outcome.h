// ControllerRunOutcome: what one controller's run of a changing command
// over several controllers ("ctrl all") made or changed, told in its block.
//
// The command's exit status is that of the worst run, so a block that
// ended in success would otherwise leave unsaid that its controller was
// changed while another controller's run failed:
//
//   ControllerRunOutcome outcome(controller);
//   RunHandler(word);
//   outcome.Tell(printer, failed);   // "array B and logicaldrive 2 were created."
//
// A run that failed tells its own partial state; one that the controller
// took no write of but a login changed nothing and is told as nothing.
// Alone, the command's exit status tells its success, and nothing more is
// said.

#ifndef QMVLK_CLI_DISPATCH_CONTROLLER_RUN_OUTCOME_H_
#define QMVLK_CLI_DISPATCH_CONTROLLER_RUN_OUTCOME_H_

#include <set>
#include <string>

#include "cli/words/cli_printer.h"
#include "common/shared_ptr.h"
#include "core/device.h"

class ControllerRunOutcome {
 public:
  // Whether a run of word that the controller took changed it: not so of
  // the words that only open, close or refresh an encryption session.
  static bool Changes(const std::string& word);

  // Takes the arrays and logical drives below controller, and the count
  // of the controller writes taken so far, logins not counted.
  explicit ControllerRunOutcome(const Common::shared_ptr<Core::Device>& controller);

  // After a run that succeeded (failed: it failed without an error code;
  // a run that had a question refused failed too) and whose writes the
  // controller took: the
  // arrays and logical drives it made ("... were created."), else the
  // controller as changed ("... was changed."). Nothing otherwise.
  void Tell(CLIPrinter& printer, bool failed) const;

 private:
  Common::shared_ptr<Core::Device> m_controller;
  std::set<std::string> m_before;
  unsigned m_writes;
  unsigned m_refused;
};

#endif  // QMVLK_CLI_DISPATCH_CONTROLLER_RUN_OUTCOME_H_
