// DiscoverExternalArrayController: the discovery that puts the array
// controllers of external storage boxes, which a controller reaches
// through its own ports, below that controller.
//
// Each external controller the controller lists (kind 7) is identified
// with IDENTIFY PHYSICAL DRIVE through the controller, and asked for its
// own device identification page (VPD 0x83): its vendor, product and
// firmware, the port that reaches it, its world-wide id, the active path,
// its network (TBM) address and the address of its enclosure, and the
// remote enclosure's box index taken from its address. The first identify
// that fails ends the visit; the controllers added before it stay.

#ifndef QMVLK_OPERATIONS_DISCOVERY_DISCOVER_EXTERNAL_CONTROLLER_H_
#define QMVLK_OPERATIONS_DISCOVERY_DISCOVER_EXTERNAL_CONTROLLER_H_

#include <string>

#include "core/device_operation.h"
#include "schema/array_controller.h"

namespace Operations {

class DiscoverExternalArrayController : public Schema::VisitorArrayController, public Core::DeviceOperation {
 public:
  DiscoverExternalArrayController() : Core::DeviceOperation(kMaskDefault) {}
  ~DiscoverExternalArrayController() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;

 protected:
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_DISCOVER; }
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DISCOVERY_DISCOVER_EXTERNAL_CONTROLLER_H_
