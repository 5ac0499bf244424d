// Operations::WriteSetBootVolume: the primary and secondary boot volumes of
// an array controller, the two 16-byte identifier slots of its parameter
// block (bytes 156-171 and 172-187; all zero: empty).
//
// A slot takes a local logical drive, a remote volume seen through the
// controller or, on a controller with mixed mode, a physical drive exposed
// to the operating system: each named by its identifier, 32 hexadecimal
// digits (the volume unique identifier of a volume, the drive unique id of
// a drive). The capability tree lists, for each slot, the volumes it may
// take; the visit does not check an identifier against that list (the
// callers that validate do so against the capability). After the sense it
// refuses:
//
//   - an identifier too short to fill its 16 bytes: ATTR_VALUE_STATUS_ARGUMENT_INVALID
//     naming the argument;
//   - a physical drive hidden from the operating system: a failure with
//     ATTR_VALUE_OPERATION_FAILURE_REASON_DRIVE_NOT_VISIBLE_TO_THE_OS.
//
// Arguments: ATTR_NAME_UNIQUE_ID with ATTR_NAME_BOOT_VOLUME_PRECEDENCE
// (secondary, else the primary slot), or, without a unique id,
// ATTR_NAME_BOOT_VOLUME_PRIMARY and/or ATTR_NAME_BOOT_VOLUME_SECONDARY. The
// write is one sense-modify-set cycle of the parameter block, sent also
// when no slot was given; nothing is published on the controller.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_SET_BOOT_VOLUME_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_SET_BOOT_VOLUME_H_

#include <string>
#include <vector>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array_controller.h"

namespace Operations {

class WriteSetBootVolume : public Schema::VisitorArrayController,
                           public Core::DeviceOperation,
                           public Core::CapabilityPublisher {
 public:
  WriteSetBootVolume() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteSetBootVolume() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;

  // The identifiers a slot of controller may take besides zeros, in the
  // order the capability offers them: the local logical drives, the
  // exposed physical drives, then the remote volumes.
  static std::vector<std::string> Candidates(const Common::shared_ptr<Core::Device>& controller);
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_SET_BOOT_VOLUME_H_
