// Operations::WriteModifyRIS: changes what the controller keeps for a
// physical drive in its reserved information sector, by the option
// ATTR_NAME_MODIFY_RIS_OPTIONS:
//
//   - set or clear the predictive-failure mark: for the since-factory and
//     then the since-reset statistics, sense the set (twice, the second
//     answer counts), write it back with the mark (1 or 0) at byte 208,
//     and sense once more with function 8; a failure stops before the
//     since-reset set;
//   - reset every statistic (one ResetMNPStatistics, function 0x84);
//   - erase the monitoring data (one ResetMNPStatistics, function 0x10).
//
// No option gives ATTR_VALUE_STATUS_ARGUMENT_MISSING, another value
// ATTR_VALUE_STATUS_ARGUMENT_INVALID; neither sends anything. A failed
// command gives ATTR_VALUE_STATUS_FAILURE. Offered on every drive.
#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_MODIFY_RIS_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_MODIFY_RIS_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/physical_drive.h"

namespace Operations {

class WriteModifyRIS : public Schema::VisitorPhysicalDrive,
                       public Core::DeviceOperation,
                       public Core::CapabilityPublisher {
 public:
  WriteModifyRIS() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteModifyRIS() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  // The filter is the base's, available on every device: it serves as
  // `WriteClearSmartTripInRISFilter`.
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_MODIFY_RIS_H_
