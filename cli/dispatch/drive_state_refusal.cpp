#include "cli/dispatch/drive_state_refusal.h"

#include "cli/targets/unread_drives.h"
#include "cli/words/cli_error.h"

void TellDriveStateRefusal(CLIPrinter& printer, const Common::shared_ptr<Core::Device>& drive) {
  if (ToldUnreadDrive(printer, drive)) return;
  CError::PrintError(printer,
                     "One or more drives specified are currently in a state that is preventing the operation from "
                     "completing. Use the \"show\" command to check the status of the drives you are attempting to "
                     "use.",
                     "", 1);
}
