// Operations::ReadBMICData: the raw IDENTIFY CONTROLLER data of one array
// controller, on demand, as 1024 upper-case hexadecimal digits (bytes 0 to
// 511, two digits a byte, nothing between) in the result's
// "ATTR_NAME_BMIC_DATA". The argument "ATTR_NAME_BMIC_COMMAND" must be
// given; whatever it says, identify is what is sent. Nothing on the
// controller or the device changes.

#ifndef QMVLK_OPERATIONS_CONFIG_READ_BMIC_DATA_H_
#define QMVLK_OPERATIONS_CONFIG_READ_BMIC_DATA_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array_controller.h"

namespace Operations {

class ReadBMICData : public Schema::VisitorArrayController,
                     public Core::DeviceOperation,
                     public Core::CapabilityPublisher {
 public:
  static const char kCommandArgument[];  // "ATTR_NAME_BMIC_COMMAND"
  static const char kIdentifyCommand[];  // its one offered value
  static const char kDataAttribute[];    // "ATTR_NAME_BMIC_DATA"

  ReadBMICData() : Core::DeviceOperation(kMaskDefault) {}
  ~ReadBMICData() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override { return "OPERATION_READ_BMIC_DATA"; }
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_READ_BMIC_DATA_H_
