// Operations::WriteManageArrayAccelerator (OPERATION_WRITE_MANAGE_ARRAY_
// ACCELERATOR on a controller): in one sense-edit-set cycle of the cache
// configuration status (0xC1, 0xC0) it sets the split of the cache between
// reading and writing, switches the array accelerator of single logical
// drives on or off, and turns the no-battery write cache and waiting for
// cache room on or off. Every byte it does not change goes back as sensed.
//
// Arguments, any subset:
//   ATTR_NAME_CACHE_RATIO_READ_PERCENT  the read share, 0 to 100 (wins)
//   ATTR_NAME_CACHE_RATIO               "ATTR_VALUE_CACHE_RATIO_<r>_<w>"
//   ATTR_NAME_UNIQUE_ID                 a logical drive the tree offers:
//       action 8 on (every other cacheable drive off), 2 off, 1 on and 4
//       off keeping the others
//   ATTR_NAME_NO_BATTERY_WRITE_CACHE, ATTR_NAME_WAIT_FOR_CACHE_ROOM
//       (action 8) one of their two values, on a controller that has them
//
// Everything is checked before anything is sent: a ratio that does not
// read as shares of 0 to 100, a drive the tree does not offer, and a flag
// value or flag the controller cannot take give ATTR_VALUE_STATUS_
// ARGUMENT_INVALID naming the argument. A ratio on a controller with SSD
// caching volumes or a split cache fails with the reason. Nothing is re-
// read: the controller's attributes change at its next information read.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_MANAGE_ARRAY_ACCELERATOR_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_MANAGE_ARRAY_ACCELERATOR_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array_controller.h"

namespace Operations {

class WriteManageArrayAccelerator : public Schema::VisitorArrayController,
                                    public Core::DeviceOperation,
                                    public Core::CapabilityPublisher {
 public:
  WriteManageArrayAccelerator() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteManageArrayAccelerator() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;

  // The read and write shares of a ratio text "ATTR_VALUE_CACHE_RATIO_<r>_<w>";
  // false for a text without that prefix, its "_" or a number on each side.
  static bool ParseCacheRatio(const std::string& text, double& read, double& write);
  // The share of the cache that may be given to writing, in percent: all
  // of it with the no-battery write cache on, else the battery-backed part
  // of the total; 0 when no total is known or it is smaller than the part
  // not backed.
  static double GetUsableCachePercent(const Core::Device& controller);
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_MANAGE_ARRAY_ACCELERATOR_H_
