// FlashSEPsBelow: the SEP firmware flash of an array controller or a host
// bus adapter: one image into every SEP of one flash product below it
// ("ATTR_NAME_PRODUCT_ID"), or into the SEPs named by unique id
// ("ATTR_NAME_UNIQUE_ID" arguments), one after the other (serial, the
// default) or by worker threads in batches of at most
// ATTR_NAME_MAX_SEPS_PARALLEL_FLASHABLE (parallel). A mode E then F product
// is then reset SEP by SEP where ShouldResetAfterFlash allows it for that
// SEP's own result, waited for (the product's wait, or
// ATTR_NAME_RESCAN_DELAY seconds), rescanned and looked for again. The
// controller's background activity is paused around the whole work.
//
// Every check comes before anything is sent: the image in memory, the
// selection (a product whose SEPs are all flashable, or unique ids of
// flashable SEPs below the device, all of one flash product), the numbers.
// A refused request sends nothing, not even the pause; a resume follows
// only a pause, and a refused one fails the whole flash (FlashPause,
// background_activity.h). The SEPs that failed are reported as one
// ATTR_VALUE_STATUS_OPERATION_RETURN_LIST result with their results.

#ifndef QMVLK_OPERATIONS_FLASH_CONTROLLER_WIDE_SEP_FLASH_H_
#define QMVLK_OPERATIONS_FLASH_CONTROLLER_WIDE_SEP_FLASH_H_

#include "command/protocol_devices.h"
#include "common/shared_ptr.h"
#include "core/device.h"
#include "core/device_finder.h"
#include "core/device_operation.h"
#include "core/operation_return.h"

namespace Operations {

// The SEPs at and below device, depth first.
Core::DeviceFinder::DeviceList SepsBelow(const Common::shared_ptr<Core::Device>& device);

// bmic is the device's controller interface, null for a host bus adapter.
Core::OperationReturn FlashSEPsBelow(Core::DeviceOperation& operation, Common::shared_ptr<Core::Device> device,
                                     BMICDevice* bmic, SCSIDevice& scsi);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FLASH_CONTROLLER_WIDE_SEP_FLASH_H_
