// Operations::ReadArrayControllerInfo: the read that gives a controller its
// status, state, identity, feature, capability, cache and battery
// attributes. Re-enumeration runs it on every controller in the top-down
// pass, which senses the controller and publishes, and again in the
// bottom-up pass, which only recounts what is configured below it.
//
// The top-down pass, in order: identify; SCSI bus rescan when both
// bus-rescan flags are on; status OK and the previous state dropped;
// firmware family, adapter type and marketing name; the firmware and
// recognition checks; for a controller of a known family the expansion
// ability, the configuration checks, the logical-drive configuration
// version check, the feature publisher, the subsystem information, the
// cache status (in RAID mode), the controller parameters and, in RAID
// mode, the surface analysis and monitor delay, and the power mode. A
// failed identify leaves its buffer at zero and the read goes on with it.
// A recorded command that fails, the identify included, ends the sensing
// (the power mode still runs) and leaves the controller in the
// communication-error state; a group that did not run keeps the values of
// an earlier read (controller_info_groups.h).
//
// Its capability tree lists the RAID levels and stripe sizes logical
// drives on the controller may have; other operations fetch it by the
// read's name.
#ifndef QMVLK_OPERATIONS_INFO_READ_ARRAY_CONTROLLER_INFO_H_
#define QMVLK_OPERATIONS_INFO_READ_ARRAY_CONTROLLER_INFO_H_

#include <cstdint>
#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array_controller.h"

namespace Operations {

class ReadArrayControllerInfo : public Schema::VisitorArrayController,
                                public Core::CapabilityPublisher,
                                public Core::DeviceOperation {
 public:
  // The range and default of the POST prompt timeout, and the monitor and
  // performance delay (minutes) of a controller without logical drives.
  static constexpr std::uint8_t POST_PROMPT_TIMEOUT_MIN = 0;
  static constexpr std::uint8_t POST_PROMPT_TIMEOUT_MAX = 255;
  static constexpr std::uint8_t POST_PROMPT_TIMEOUT_DEFAULT = 15;
  static constexpr std::uint16_t MNP_DEFAULT = 60;

  ReadArrayControllerInfo() : Core::DeviceOperation(kMaskWithBottomUp) {}
  ~ReadArrayControllerInfo() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_READ; }
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_INFO_READ_ARRAY_CONTROLLER_INFO_H_
