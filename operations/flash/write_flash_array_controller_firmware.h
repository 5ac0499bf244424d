// Operations::WriteFlashArrayControllerFirmware: writes a firmware image
// into a controller (OPERATION_WRITE_FLASH_ARRAY_CONTROLLER_FIRMWARE).
//
// The image comes from memory or from a file (operations/flash/flash_frame.h)
// and holds 1 to kMaximumControllerImageSize bytes: 16384-byte segments,
// the last one shorter, at most 65535 of them, since segment number and
// count travel as 16-bit fields. ATTR_NAME_ZIRL = ATTR_VALUE_ZIRL_ENABLE
// asks for the ZIRL form of the flash, offered only by ZAMFIR-family
// controllers that report ZIRL support; ATTR_VALUE_ZIRL_DISABLE (or no
// argument) the plain form. Any argument refused sends nothing.
//
// Sequence: pause background activity (0x98, block 0), free the collected
// buffer (0xD3), one 0xD2 per segment (data out, block field: count high,
// number high, count low, number low from CDB byte 2), then the flash
// (0xF7, block 2 with ZIRL, else 0; an image in memory without ZIRL gets a
// 60-second timeout), and the resume (0x99, block 0) whatever happened.
// The segments and the flash are recorded; the first failure stops the
// transfer (no retry) and stays in the result with its command's status.
// A refused pause is ignored; a refused resume after a pause the
// controller took leaves it paused and fails the flash (FlashPause,
// background_activity.h). Each segment leaves a progress line in the
// debug log.
//
// Offered unless the controller's encryption has locked its firmware
// (ATTR_VALUE_UNAVAILABLE_REASON_ENCRYPTION_FW_LOCKED).

#ifndef QMVLK_OPERATIONS_FLASH_WRITE_FLASH_ARRAY_CONTROLLER_FIRMWARE_H_
#define QMVLK_OPERATIONS_FLASH_WRITE_FLASH_ARRAY_CONTROLLER_FIRMWARE_H_

#include <cstdint>
#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array_controller.h"

namespace Operations {

inline constexpr std::uint32_t kControllerSegmentLength = 16384;
inline constexpr std::uint32_t kMaximumControllerSegments = 65535;
inline constexpr std::uint64_t kMaximumControllerImageSize =
    std::uint64_t{kControllerSegmentLength} * kMaximumControllerSegments;

class WriteFlashArrayControllerFirmware : public Schema::VisitorArrayController,
                                          public Core::DeviceOperation,
                                          public Core::CapabilityPublisher {
 public:
  WriteFlashArrayControllerFirmware() : Core::DeviceOperation(kMaskOnDemand) {}
  ~WriteFlashArrayControllerFirmware() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FLASH_WRITE_FLASH_ARRAY_CONTROLLER_FIRMWARE_H_
