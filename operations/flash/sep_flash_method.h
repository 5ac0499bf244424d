// How one SEP is flashed by its product's method (flash_product_table.h):
// the flash object for the product's mode, and whether a mode E then F
// flash goes on to its activation reset.

#ifndef QMVLK_OPERATIONS_FLASH_SEP_FLASH_METHOD_H_
#define QMVLK_OPERATIONS_FLASH_SEP_FLASH_METHOD_H_

#include <cstdint>
#include <memory>
#include <string>

#include "common/shared_ptr.h"
#include "core/device.h"
#include "core/operation_return.h"
#include "operations/flash/flash_product_table.h"
#include "operations/flash/sep_flash_threadable.h"

namespace Operations {

// The flash of sep for info's mode: mode 7, mode E (in chunks of info's
// m_ChunkSize), or mode E then F; null for any other mode. The image
// belongs to the caller and must outlive the object.
std::unique_ptr<SEPFlashThreadable> MakeSEPFlash(const FlashProductInfo& info, Common::shared_ptr<Core::Device> sep,
                                                 const std::string& productId, const std::uint8_t* image,
                                                 std::uint32_t size, bool viaController);

// Whether result is a device's refusal of its image
// (ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR).
bool IsDeviceFlashError(const Core::OperationReturn& result);

// Whether a mode 0xEF flash of the SEPs below a controller or adapter
// whose download ended with result may go on to the activation reset (the
// single SEP's flash resets after any refusal): after a success, or, for
// the products that take a refused image all the same
// (m_ResetAfterFlashError), after a refusal
// (ATTR_VALUE_STATUS_DEVICE_FLASH_ERROR; for a list of results, when every
// one of them is such a refusal).
bool ShouldResetAfterFlash(const FlashProductInfo& info, const Core::OperationReturn& result);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FLASH_SEP_FLASH_METHOD_H_
