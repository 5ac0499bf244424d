// The "modify" keywords that switch a controller's modes and drive its
// maintenance: "hbamode" and "raidmode" (the whole controller between RAID
// and HBA mode), "portmode" (ports, or every port of a controller),
// "powermode", "rebuildmode" and "startrebuild", "lockup" (an injected
// controller fault, for testing) and "clearconfigdata" (the configuration
// data kept on drives).
//
// "hbamode", "raidmode", "lockup" and "clearconfigdata" act on the first
// selected device only; "portmode" handles each selected device in turn,
// asks its reboot question at most once (at the first target that reaches
// it) and stops the changes at the first error; "powermode" asks before its
// checks and then changes every selected controller. A request for the
// mode a device keeps says so and is still sent. A change the controller
// refuses is reported with a non-zero exit. "rebuildmode" and
// "startrebuild" refuse a target that selects several devices and read the
// controller again after their change.
#ifndef QMVLK_CLI_DISPATCH_MODIFY_MODES_H_
#define QMVLK_CLI_DISPATCH_MODIFY_MODES_H_

#include <string>

#include "cli/dispatch/storage_utils.h"

// True when word is one of these keywords; then it has been handled.
bool ModifyControllerMode(StorageUTILS& utils, const std::string& word, bool forced);

#endif  // QMVLK_CLI_DISPATCH_MODIFY_MODES_H_
