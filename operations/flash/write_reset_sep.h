// Operations::WriteResetSEP: resets one enclosure processor (SEP) by
// sending it the activation of a two-step firmware download, one WRITE
// BUFFER mode 0x0F without data (3B 0F 00 00 00 00 00 00 00 00), so that it
// restarts with the firmware it has taken (OPERATION_WRITE_RESET_SEP). It
// reads no argument, pauses nothing and does not wait for the SEP or look
// for it afterwards; a refusal leaves the SEP's status fields in the
// result.
//
// Offered only on a SEP whose product is flashed in two steps (mode E then
// F) and whose firmware is at the product's minimum; behind an array
// controller only when the controller is in good state and its firmware is
// new enough for the reset.

#ifndef QMVLK_OPERATIONS_FLASH_WRITE_RESET_SEP_H_
#define QMVLK_OPERATIONS_FLASH_WRITE_RESET_SEP_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/sep.h"

namespace Operations {

class WriteResetSEP : public Schema::VisitorSEP, public Core::DeviceOperation, public Core::CapabilityPublisher {
 public:
  WriteResetSEP() : Core::DeviceOperation(kMaskOnDemand) {}
  ~WriteResetSEP() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::SEP& sep) override;

  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FLASH_WRITE_RESET_SEP_H_
