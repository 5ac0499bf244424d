// Operations::WriteEnableErasedDrive (OPERATION_WRITE_ENABLE_ERASED_DRIVE
// on a logical or a physical drive): takes a drive whose erase has
// completed back into use. No arguments. DriveEraseStateChange does the
// work; this operation offers only a drive whose erase has completed.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_ENABLE_ERASED_DRIVE_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_ENABLE_ERASED_DRIVE_H_

#include <string>

#include "operations/config/drive_erase_state_change.h"

namespace Operations {

class WriteEnableErasedDrive : public DriveEraseStateChange {
 public:
  std::string nameImpl() const override;
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_ENABLE_ERASED_DRIVE_H_
