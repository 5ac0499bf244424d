// FlashSEPsBelow: the SEP firmware flash of an array controller or a host
// bus adapter: one image into every SEP of one flash product below it
// ("ATTR_NAME_PRODUCT_ID"), or into the SEPs named by unique id
// ("ATTR_NAME_UNIQUE_ID" arguments), one after the other (serial, the
// default) or by worker threads in batches of at most
// ATTR_NAME_MAX_SEPS_PARALLEL_FLASHABLE (parallel). All SEPs take the
// method of the first one's product. A mode E then F product is then reset
// where ShouldResetAfterFlash allows it (serially on the last failure seen,
// in parallel once on all the failures), waited for (the product's wait, or
// ATTR_NAME_RESCAN_DELAY seconds), rescanned and looked for again. The
// controller's background activity is paused around the whole work and
// resumed once a SEP was found, whatever the outcome.
//
// The image and the numbers are checked before anything is sent. A
// selection that finds no SEP succeeds with nothing sent; SEPs that may not
// be flashed are skipped. A resume the controller refuses after the pause
// it took fails the flash (FlashPause, background_activity.h). The SEPs
// that failed are reported as one ATTR_VALUE_STATUS_OPERATION_RETURN_LIST
// result with their results.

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
