// ControllerRunOutcome: what one controller's run of a changing command
// over several controllers ("ctrl all") made or changed, told in its block.
//
// The command's exit status is that of the worst run, so a block that
// ended in success would otherwise leave unsaid that its controller was
// changed while another controller's run failed:
//
//   ControllerRunOutcome outcome(controller);
//   RunHandler(word);
//   outcome.Tell(printer);   // "array B and logicaldrive 2 were created."
//
// A run that failed tells its own partial state; one that the controller
// took no write of changed nothing and is told as nothing.

#ifndef QMVLK_CLI_DISPATCH_CONTROLLER_RUN_OUTCOME_H_
#define QMVLK_CLI_DISPATCH_CONTROLLER_RUN_OUTCOME_H_

#include <set>
#include <string>

#include "cli/words/cli_printer.h"
#include "common/shared_ptr.h"
#include "core/device.h"

class ControllerRunOutcome {
 public:
  // Takes the arrays and logical drives below controller, and the count
  // of the controller writes taken so far.
  explicit ControllerRunOutcome(const Common::shared_ptr<Core::Device>& controller);

  // After a run that succeeded and whose writes the controller took: the
  // arrays and logical drives it made ("... were created."), else the
  // controller as changed ("... was changed."). Nothing otherwise.
  void Tell(CLIPrinter& printer) const;

 private:
  Common::shared_ptr<Core::Device> m_controller;
  std::set<std::string> m_before;
  unsigned m_writes;
};

#endif  // QMVLK_CLI_DISPATCH_CONTROLLER_RUN_OUTCOME_H_
