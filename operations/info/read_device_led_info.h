// Operations::ReadDeviceLEDInfo: asks a controller how long the current
// identify blink of its drives was set to last, how long it has run and
// how many drives are blinking (sense maintenance, 0x17), and returns the
// three numbers in its result; it writes nothing on the device. Only a
// caller that performs it by name runs it.
#ifndef QMVLK_OPERATIONS_INFO_READ_DEVICE_LED_INFO_H_
#define QMVLK_OPERATIONS_INFO_READ_DEVICE_LED_INFO_H_

#include <string>

#include "core/device_operation.h"
#include "schema/array_controller.h"

namespace Operations {

class ReadDeviceLEDInfo : public Schema::VisitorArrayController, public Core::DeviceOperation {
 public:
  // The names of the result's attributes.
  static constexpr const char* kOriginalDuration = "ATTR_NAME_IDENTIFY_ORIGINAL_DURATION";
  static constexpr const char* kElapsedDuration = "ATTR_NAME_IDENTIFY_ELAPSED_DURATION";
  static constexpr const char* kDevicesIdentifying = "ATTR_NAME_NUM_DEVICES_IDENTIFYING";

  ReadDeviceLEDInfo() : Core::DeviceOperation(kMaskOnDemand) {}
  ~ReadDeviceLEDInfo() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;

  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_INFO_READ_DEVICE_LED_INFO_H_
