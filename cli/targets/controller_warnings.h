// The report of a controller whose configuration is partly disabled: the
// reason, and the physical drives of the logical drives it cannot run.
// Handlers that change a configuration call it too.

#ifndef QMVLK_CLI_TARGETS_CONTROLLER_WARNINGS_H_
#define QMVLK_CLI_TARGETS_CONTROLLER_WARNINGS_H_

#include "cli/words/cli_printer.h"
#include "common/shared_ptr.h"
#include "core/device.h"

// Prints the status paragraph (when printStatus) and the member drives;
// true when the status is not OK or a member drive was listed.
bool ReportUnsupportedConfiguration(CLIPrinter& printer, const Common::shared_ptr<Core::Device>& controller,
                                    bool printStatus);

// True when the firmware, application or cache check refuses the
// controller; reads its attributes only and prints nothing.
bool IsRefusedByControllerChecks(const Common::shared_ptr<Core::Device>& controller);

#endif  // QMVLK_CLI_TARGETS_CONTROLLER_WARNINGS_H_
