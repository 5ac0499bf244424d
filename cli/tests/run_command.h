// Runs one command of the command line in the test's own process, as the
// executor runs it: a fresh printer, utilities and StorageCLI over the tree
// the test set up. Returns what the command printed; after, when given,
// meets the utilities the command ran with (its selection) before they go.
#pragma once

#include <functional>
#include <string>

#include "cli/dispatch/storage_cli.h"
#include "cli/dispatch/storage_utils.h"
#include "cli/words/cli_error.h"
#include "cli/words/cli_printer.h"
#include "cli/words/command_words.h"
#include "common/output_stream.h"

namespace qmvlk_test {

inline std::string RunCommandLine(const std::string& command,
                                  const std::function<void(StorageUTILS&)>& after = nullptr) {
  Common::OutputStreamToBuffer output;
  CLIPrinter printer(&output);
  StorageUTILS utils(printer, false);
  CError::m_nErrorCode = 0;
  StorageCLI cli(printer, &utils);
  cli.SetReadOnlyCommand(IsShowWordCommand(command));
  bool report = false;
  cli.ExecuteCommand(command, report);
  if (after) after(utils);
  return output.size() ? output.getData() : "";
}

}  // namespace qmvlk_test
