// Operations::WriteStopDriveErase (OPERATION_WRITE_STOP_DRIVE_ERASE on a
// logical or a physical drive): ends the ordinary erase of one drive. A
// sanitize erase cannot be stopped and is not offered. No arguments.
// DriveEraseStateChange does the work; this operation offers only a drive
// whose erase is still running.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_STOP_DRIVE_ERASE_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_STOP_DRIVE_ERASE_H_

#include <string>

#include "operations/config/drive_erase_state_change.h"

namespace Operations {

class WriteStopDriveErase : public DriveEraseStateChange {
 public:
  std::string nameImpl() const override;
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_STOP_DRIVE_ERASE_H_
