// The "modify" keywords that switch a controller's modes and drive its
// maintenance: "hbamode" and "raidmode" (the whole controller between RAID
// and HBA mode), "portmode" (ports, or every port of a controller),
// "powermode", "rebuildmode" and "startrebuild", "lockup" (an injected
// controller fault, for testing) and "clearconfigdata" (the configuration
// data kept on drives).
//
// Every check of a command comes before its question and its change: a
// request that is refused asks nothing and sends nothing; a request for
// the state the device is already in says so and sends nothing; a change
// that exposes drives to the host, destroys data or needs a reboot asks
// once unless "forced" is given. Keywords that act on one device refuse a
// target that selects several. A change the controller refuses is
// reported with a non-zero exit, and the device is read again after a
// change, so that the next command sees it. "portmode" asks its one
// question first, then handles each target in turn (its error, its "will
// remain" line, its change), stopping the changes at the first error and
// naming what was changed and what not.
#ifndef QMVLK_CLI_DISPATCH_MODIFY_MODES_H_
#define QMVLK_CLI_DISPATCH_MODIFY_MODES_H_

#include <string>

#include "cli/dispatch/storage_utils.h"

// True when word is one of these keywords; then it has been handled.
bool ModifyControllerMode(StorageUTILS& utils, const std::string& word, bool forced);

#endif  // QMVLK_CLI_DISPATCH_MODIFY_MODES_H_
