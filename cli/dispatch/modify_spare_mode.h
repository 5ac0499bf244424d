// The "modify" keyword "spareactivationmode": whether a controller
// activates its spares on a drive failure or already on a predicted one.
//
// "?" lists the modes (the current one marked). Otherwise the target must
// hold a logical drive, and the leftover and target checks come before the
// question, so that a refused command asks nothing and sends nothing.
#ifndef QMVLK_CLI_DISPATCH_MODIFY_SPARE_MODE_H_
#define QMVLK_CLI_DISPATCH_MODIFY_SPARE_MODE_H_

#include "cli/dispatch/storage_utils.h"

void ModifySpareActivationMode(StorageUTILS& utils, bool forced);

#endif  // QMVLK_CLI_DISPATCH_MODIFY_SPARE_MODE_H_
