// The "autoconfig" handler: in the offline environment, gives an empty
// boot controller its first logical drive without asking anything. It
// picks the drives of one drive type within a tenth of the smallest one's
// size, a RAID level by their count, and hands both to the logical-drive
// creation of "create type=logicaldrive".

#ifndef QMVLK_CLI_DISPATCH_AUTOCONFIG_COMMAND_H_
#define QMVLK_CLI_DISPATCH_AUTOCONFIG_COMMAND_H_

#include "cli/dispatch/storage_utils.h"
#include "cli/words/cli_printer.h"

// False, after its error, outside the offline environment.
bool CheckAutoConfigOffline(CLIPrinter& printer);

// The first array controller of the device tree that is the boot
// controller; null when there is none.
Common::shared_ptr<Core::Device> FindBootController();

// Configures the controller of entry 0 of the selection (which the
// dispatcher has locked); with an empty selection, the boot controller,
// which it appends to the selection. Every refusal prints its error,
// code 1, nothing changed.
// (StorageCLI::AutoConfig.)
void AutoConfigCommand(StorageUTILS& utils, CLIPrinter& printer);

#endif  // QMVLK_CLI_DISPATCH_AUTOCONFIG_COMMAND_H_
