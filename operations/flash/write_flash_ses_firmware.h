// Operations::WriteFlashSESFirmware: downloads a firmware image into one
// enclosure processor with plain WRITE BUFFER commands of the mode the
// caller gives (OPERATION_WRITE_FLASH_SES_FIRMWARE on a SEP), on the
// thread that performs it. Unlike the per-product SEP flash it sends
// exactly what it is told: no pause, reset or rescan.
//
// Arguments: ATTR_NAME_SCSI_WRITE_BUFFER_MODE (required) 1, 5 (the whole
// image at once), 7, 14 (chunks of ATTR_NAME_SCSI_WRITE_TRANSFER_SIZE,
// default 4096), 15 (activation, no image) or 239 (mode 14 chunks, then
// the activation); ATTR_NAME_SCSI_WRITE_BUFFER_ID (default 0) for the
// download; the image as the FirmwareImage in ATTR_NAME_BUFFER_ADDRESS
// with its length in ATTR_NAME_BUFFER_SIZE (not needed for mode 15).
//
// Refused before anything is sent or logged, ATTR_VALUE_STATUS_ARGUMENT_
// INVALID naming the argument: a mode or buffer ID past 8 bits (its low
// byte would run another mode, or write another buffer), in the chunked
// modes (1, 7, 14, 239) a chunk length of 0 or past the 24-bit CDB field,
// and an image whose length or chunk offsets that field cannot carry. An
// image length of 0 takes the empty image: mode 5 sends it as one WRITE
// BUFFER of length 0, the chunked modes send no chunk. A mode of 8 bits
// that is none of the above sends nothing and fails ARGUMENT_INVALID.
// A download the SEP refuses as a flash error (ASC 0x2C) in mode 239
// carries the sense INFORMATION field in ATTR_NAME_ADDITIONAL_STATUS.
//
// Offered behind a CSMI host bus adapter, or behind an array controller
// that passes FilterControllerStatus and whose firmware is new enough for
// SEP flashing (SEPControllerFirmwareReason, sep_controller_firmware_gate.h).

#ifndef QMVLK_OPERATIONS_FLASH_WRITE_FLASH_SES_FIRMWARE_H_
#define QMVLK_OPERATIONS_FLASH_WRITE_FLASH_SES_FIRMWARE_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/sep.h"

namespace Operations {

class WriteFlashSESFirmware : public Schema::VisitorSEP,
                              public Core::DeviceOperation,
                              public Core::CapabilityPublisher {
 public:
  WriteFlashSESFirmware() : Core::DeviceOperation(kMaskOnDemand) {}
  ~WriteFlashSESFirmware() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::SEP& sep) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FLASH_WRITE_FLASH_SES_FIRMWARE_H_
