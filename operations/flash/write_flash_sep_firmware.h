// Operations::WriteFlashSEPFirmware: flashes new firmware into one
// enclosure processor (OPERATION_WRITE_FLASH_SEP_FIRMWARE on a SEP) by its
// product's method (flash_product_table.h): mode 7 or mode E chunks
// (sep_flash_threadable.h), or mode E then the mode F reset
// (mode_ef_sep_flash_threadable.h), on the thread that performs the
// operation.
//
// The image is the FirmwareImage in ATTR_NAME_BUFFER_ADDRESS, or the file
// ATTR_NAME_FIRMWARE_FILE_NAME. Behind an array controller the controller's
// background activity is paused first (0x98, block field 1 unless
// ATTR_NAME_DISABLE_HOTPLUG_EVENTS says otherwise) and resumed (0x99) at
// the end whatever the outcome, also when the image cannot be read
// (FlashPause, background_activity.h). A refused pause, the controller's
// or the SEP's own behind a host bus adapter, does not reach the result; a
// resume refused after a pause taken fails the flash with
// ATTR_VALUE_STATUS_ACTIVITY_NOT_RESUMED (an earlier failure keeps its
// status) and ATTR_NAME_UNRESUMED_ACTIVITY, the firmware flashed staying
// in place. Then the image is taken and the SEP
// checked flashable (a SEP that is not, or a product of another mode than
// 7, E and E then F, is left as it is with SUCCESS; an S-record image is
// checked record by record) before the download.
//
// A mode E then F flash is reset unless ATTR_NAME_RESET_SEP says otherwise,
// after a download the SEP took or refused (DEVICE_FLASH_ERROR, whatever
// the product's m_ResetAfterFlashError); a reset it takes makes the result
// SUCCESS, a refused one fails the flash (after a refused download, with
// that refusal: mode_ef_sep_flash_threadable.h). Then the operation
// waits 135 s for the SEP to restart (the product's m_ResetWaitMs is not
// used) and looks for it again.
//
// On an array controller or a host bus adapter it flashes SEPs below it
// (controller_wide_sep_flash.h), and is offered when one of them may be
// flashed. Offered on a SEP whose product is known and whose firmware is at
// the product's minimum, behind a CSMI host bus adapter or behind an array
// controller that passes FilterControllerStatus and whose firmware is new
// enough for SEP flashing.

#ifndef QMVLK_OPERATIONS_FLASH_WRITE_FLASH_SEP_FIRMWARE_H_
#define QMVLK_OPERATIONS_FLASH_WRITE_FLASH_SEP_FIRMWARE_H_

#include <cstdint>
#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "operations/flash/flash_product_table.h"
#include "schema/array_controller.h"
#include "schema/host_bus_adapter.h"
#include "schema/sep.h"

namespace Operations {

// The longest SEP image: it is sent in chunks whose offsets a WRITE BUFFER
// carries in 24 bits; an image of 16 MiB and one byte more would send its
// last chunk at offset 2^24, carried as 0, over the image's start.
inline constexpr std::uint64_t kMaximumSEPImageSize = 0x1000000;

class WriteFlashSEPFirmware : public Schema::VisitorArrayController,
                              public Schema::VisitorSEP,
                              public Schema::VisitorHostBusAdapter,
                              public Core::DeviceOperation,
                              public Core::CapabilityPublisher {
 public:
  WriteFlashSEPFirmware() : Core::DeviceOperation(kMaskOnDemand) {}
  ~WriteFlashSEPFirmware() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::SEP& sep) override;
  // The SEPs below a controller or adapter (controller_wide_sep_flash.h).
  Core::OperationReturn visit(Schema::ArrayController& controller) override;
  Core::OperationReturn visit(Schema::HostBusAdapter& adapter) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

// Why the SEP flash is not offered on device; empty when it is.
std::string SEPFlashUnavailableReason(Common::shared_ptr<Core::Device> device);


}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FLASH_WRITE_FLASH_SEP_FIRMWARE_H_
