// The drives of a controller or an array that play the roles of a mask:
// 1 unassigned (or waiting for HBA mode), 2 data, 4 spare, 8 transient
// data; 255 stands for the operation's own devices.

#ifndef QMVLK_SAL_DIALOGS_DEVICE_ROLES_H_
#define QMVLK_SAL_DIALOGS_DEVICE_ROLES_H_

#include "common/list.h"
#include "common/shared_ptr.h"
#include "core/device.h"

namespace VLKSAL_PRIVATE {

// Appends to devices: for mask 255 the registered devices of the
// operation's device ids, in order (device is not read); else, on a
// controller, each drive below it of a role in mask, in tree order (any
// drive type but data, unassigned and pending HBA mode counts as spare);
// on an array its spares, transient data drives and other data drives as
// mask asks, in that order. Any other device adds nothing.
void CollectDevicesByRole(const Common::shared_ptr<Core::Device>& device,
                          Common::list<Common::shared_ptr<Core::Device> >& devices, unsigned int mask);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_DIALOGS_DEVICE_ROLES_H_
