// Operations::WriteSetPortMode: the mode of a controller's ports for the
// next power-up: RAID (CORVEX), HBA (drives handed to the host raw) or
// mixed. Argument ATTR_NAME_PORT_MODE with a port mode value; absent:
// ATTR_VALUE_STATUS_ARGUMENT_MISSING, nothing written.
//
// A controller that reports mixed mode support keeps one mode byte per
// connection number (0 to 15) in its parameter block (bytes 207 to 222).
// On a port the operation sets that port's byte and the bytes of the
// other ports its drives are also wired to (dual domain); on a controller
// it sets every port's byte. A controller without mixed mode support is
// switched whole through the HBA bits of its NVRAM flags, as
// WriteSetHBAMode does (MIXED is then an invalid argument).
//
// Each port's byte goes out in its own SET CONTROLLER PARAMETERS, the
// ports of a controller in search order, each followed by one SET per
// peer port; every SET carries the block with all changes made so far.
// The first failed SET ends the request, and what was sent before it
// stays. A peer that names no port turns the result into FAILURE after
// the port's own SET. A connection number outside the table, or HBA asked
// for a port that carries array, data or spare drives (on a controller:
// for any of its ports, all judged before the first SET), is refused with
// ARGUMENT_INVALID (HBA refusals with the failure reason
// ATTR_VALUE_OPERATION_FAILURE_REASON_INVALID_ARGUMENT) and nothing is
// written.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_SET_PORT_MODE_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_SET_PORT_MODE_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array_controller.h"
#include "schema/port.h"

namespace Operations {

class WriteSetPortMode : public Schema::VisitorPort,
                         public Schema::VisitorArrayController,
                         public Core::DeviceOperation,
                         public Core::CapabilityPublisher {
 public:
  WriteSetPortMode() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteSetPortMode() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::Port& port) override;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_SET_PORT_MODE_H_
