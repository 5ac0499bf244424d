// Operations::WriteSetHBAMode: switches a whole controller between RAID
// and HBA mode for the next power-up, through the HBA bits of the NVRAM
// flags (byte 123) of the controller parameter block: bit 3 on a
// controller with Dunmoor HBA support, bits 2 and 3 elsewhere. One
// sense-modify-set cycle; every other byte goes back as sensed. Argument
// ATTR_NAME_HBA_MODE, ENABLE or DISABLE; absent, only the sense is sent;
// any other text is ATTR_VALUE_STATUS_ARGUMENT_INVALID.
//
// A controller enters HBA mode only while it holds no logical volume: the
// availability test refuses one whose published count is not "0" (one
// without the count passes).
//
// Availability, in order: HBA support, not a mixed-mode controller (those
// set their ports one by one: WriteSetPortMode), a firmware family that
// has the switch, BRISALT firmware 4.86 or later, encryption off, no
// logical volumes. The eligibility steps are shared with the port mode
// operation.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_SET_HBA_MODE_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_SET_HBA_MODE_H_

#include <cstdint>
#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "core/filter.h"
#include "operations/config/controller_parameter_block.h"
#include "schema/array_controller.h"

namespace Operations {

namespace HBAModeEligibility {

// Each step marks result unavailable, with its reason, comment and fix
// advice, when the controller fails it.
void SupportStep(const Core::Device& controller, Core::FilterReturn& result);
void MixedModeStep(const Core::Device& controller, Core::FilterReturn& result);
void FirmwareFamilyStep(const Core::Device& controller, Core::FilterReturn& result);
void MinimumFirmwareStep(const Core::Device& controller, Core::FilterReturn& result);
void EncryptionStep(const Core::Device& controller, Core::FilterReturn& result);
void LogicalVolumesStep(const Core::Device& controller, Core::FilterReturn& result);

// The HBA bits of the NVRAM flags for this controller.
std::uint8_t Mask(const Core::Device& controller);

// Sets or clears the HBA bits in the sensed block and writes it back.
void WriteHBABits(Schema::ArrayController& controller, ControllerParameterBlock& block, bool enable,
                  Core::OperationReturn& result);

}  // namespace HBAModeEligibility

class WriteSetHBAMode : public Schema::VisitorArrayController,
                        public Core::DeviceOperation,
                        public Core::CapabilityPublisher {
 public:
  WriteSetHBAMode() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteSetHBAMode() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_SET_HBA_MODE_H_
