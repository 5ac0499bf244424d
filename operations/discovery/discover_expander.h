// DiscoverExpander: the discovery that puts the SAS expanders below a
// controller and below the storage enclosures of a controller.
//
// The expanders come from the controller's list of attached devices (kind
// expander); each is identified with IDENTIFY PHYSICAL DRIVE, whose box
// index says where it belongs: the controller keeps those outside any
// enclosure (index 0xFF), an enclosure those of its own box index. Each
// gets its connector, box, vendor, product (which an expander reports in
// the serial-number field of the identify data), firmware revision,
// world-wide id and active path.

#ifndef QMVLK_OPERATIONS_DISCOVERY_DISCOVER_EXPANDER_H_
#define QMVLK_OPERATIONS_DISCOVERY_DISCOVER_EXPANDER_H_

#include <cstdint>
#include <string>

#include "command/protocol_devices.h"
#include "common/shared_ptr.h"
#include "core/device_operation.h"
#include "core/filter.h"
#include "schema/array_controller.h"
#include "schema/storage_enclosure.h"

namespace Operations {

class DiscoverExpander : public Schema::VisitorArrayController,
                         public Schema::VisitorStorageEnclosure,
                         public Core::DeviceOperation {
 public:
  DiscoverExpander() : Core::DeviceOperation(kMaskDefault) {}
  ~DiscoverExpander() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;
  Core::OperationReturn visit(Schema::StorageEnclosure& enclosure) override;

  // Identifies every expander the controller lists and adds those of box
  // index box to parent. Stops at the first identify that fails.
  static Core::OperationReturn DiscoverExpanders(Core::Device& parent, BMICDevice& bmic, SCSIDevice& scsi,
                                                 std::uint8_t box);

 protected:
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_DISCOVER; }
  // Controllers and enclosures with a box index.
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DISCOVERY_DISCOVER_EXPANDER_H_
