// Operations::ReadArrayControllerBootableStatus: whether a controller is
// the system's boot controller, that is whether the first entry of the
// boot-controller order the system ROM keeps names its slot and subsystem
// id. It runs in the top-down pass only, is enabled in offline mode, and
// its filter keeps it from controllers without a known slot, from cabinet
// controllers and from systems without the ROM's legacy variable
// interface.
#ifndef QMVLK_OPERATIONS_INFO_READ_ARRAY_CONTROLLER_BOOTABLE_STATUS_H_
#define QMVLK_OPERATIONS_INFO_READ_ARRAY_CONTROLLER_BOOTABLE_STATUS_H_

#include <cstdint>
#include <string>

#include "core/device_operation.h"
#include "schema/array_controller.h"

namespace Operations {

class ReadArrayControllerBootableStatus : public Schema::VisitorArrayController, public Core::DeviceOperation {
 public:
  ReadArrayControllerBootableStatus() : Core::DeviceOperation(kMaskDefault) {}
  ~ReadArrayControllerBootableStatus() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;

  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_READ; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;

  // A number from text the C way: leading white space, one optional sign,
  // decimal digits up to the first other character; none gives 0.
  static std::int64_t TextToNumber(const std::string& text);
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_INFO_READ_ARRAY_CONTROLLER_BOOTABLE_STATUS_H_
