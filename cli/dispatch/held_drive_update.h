// Whether a drive's controller holds a deferred firmware update for it:
// the controller's deferred-update status (BMIC 0x27) of that drive, read
// for the drive's detail listing alone.
#ifndef QMVLK_CLI_DISPATCH_HELD_DRIVE_UPDATE_H_
#define QMVLK_CLI_DISPATCH_HELD_DRIVE_UPDATE_H_

#include "common/shared_ptr.h"
#include "core/device.h"

enum class HeldDriveUpdate {
  kNotAsked,  // the controller keeps no deferred updates (no DDFF version)
  kNone,      // nothing queued for the drive
  kQueued,    // a package waits for the controller's next restart
  kUnread,    // the status read failed
};

HeldDriveUpdate ReadHeldDriveUpdate(const Common::shared_ptr<Core::Device>& drive);

#endif  // QMVLK_CLI_DISPATCH_HELD_DRIVE_UPDATE_H_
