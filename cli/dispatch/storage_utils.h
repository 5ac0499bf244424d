// StorageUTILS: the working set of one command: its text, its parameter
// list, the devices its target selected, and the flag that tells later
// checks of the same command that an error was already reported.
//
// The executor makes one per command and keeps it until the next command
// replaces it.

#ifndef QMVLK_CLI_DISPATCH_STORAGE_UTILS_H_
#define QMVLK_CLI_DISPATCH_STORAGE_UTILS_H_

#include <string>
#include <utility>
#include <vector>

#include "cli/targets/cli_printer.h"
#include "cli/targets/command_words.h"
#include "common/shared_ptr.h"
#include "core/device.h"

class StorageUTILS {
 public:
  using SelectedDevices = std::vector<std::pair<Common::shared_ptr<Core::Device>, bool>>;

  StorageUTILS(const CLIPrinter& printer, bool errorFlag);
  virtual ~StorageUTILS();

  CLIPrinter m_printer;
  std::string m_commandText;
  ParameterList m_parameters;
  SelectedDevices m_selectedDevices;
  bool m_errorFlag;
  // A copy of VLKSCL_PRIVATE::_gEnableCommandLineHistory.
  bool m_interactive;
};

#endif  // QMVLK_CLI_DISPATCH_STORAGE_UTILS_H_
