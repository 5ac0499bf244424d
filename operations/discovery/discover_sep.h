// DiscoverSEP: the discovery that puts the enclosure processors (SEPs, the
// SCSI enclosure-services devices of backplanes, enclosures, expander
// cards and switches) below a controller and below its storage
// enclosures.
//
// On a controller, and on an enclosure of one, the processors come from
// the controller's list of attached devices (kind SEP); each is identified
// with IDENTIFY PHYSICAL DRIVE, whose box index says where it belongs: the
// controller keeps those outside any enclosure (index 0xFF), an enclosure
// those of its own box index. Each gets its connector, box, inquiry
// identity, world-wide id, active path, the firmware versions of the
// enclosure's subcomponents (for the enclosure models that list them) and
// the name shown to the user.
//
// On an enclosure behind a host bus adapter the processor was found with
// the enclosure itself; it only gets its firmware versions here and is put
// below the enclosure.

#ifndef QMVLK_OPERATIONS_DISCOVERY_DISCOVER_SEP_H_
#define QMVLK_OPERATIONS_DISCOVERY_DISCOVER_SEP_H_

#include <cstdint>
#include <string>

#include "command/protocol_devices.h"
#include "common/shared_ptr.h"
#include "core/device_operation.h"
#include "core/filter.h"
#include "schema/array_controller.h"
#include "schema/sep.h"
#include "schema/storage_enclosure.h"

namespace Operations {

class DiscoverSEP : public Schema::VisitorArrayController,
                    public Schema::VisitorStorageEnclosure,
                    public Core::DeviceOperation {
 public:
  DiscoverSEP() : Core::DeviceOperation(kMaskDefault) {}
  ~DiscoverSEP() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;
  Core::OperationReturn visit(Schema::StorageEnclosure& enclosure) override;

  // Identifies every processor the controller lists and adds those of box
  // index box to parent. Stops at the first identify that fails.
  static Core::OperationReturn DiscoverSEPs(Core::Device& parent, BMICDevice& bmic, SCSIDevice& scsi,
                                            std::uint8_t box);

  // Reads the enclosure's subcomponent firmware versions through sep when
  // its product id names an enclosure model that lists them. A failed read
  // publishes nothing.
  static void ReadSEPVersions(const Common::shared_ptr<Core::Device>& sep);

  // The marketing name for the processor's product id; "SEP" for one the
  // table does not know.
  static void PublishSEPMarketingName(Core::Device& sep);

 protected:
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_DISCOVER; }
  // Controllers; enclosures with a box index, or behind a host bus adapter.
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;

 private:
  static Core::OperationReturn IdentifySEP(Core::Device& parent, Core::Device& controller, BMICDevice& bmic,
                                           Schema::SEP* sep, std::uint8_t box);
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DISCOVERY_DISCOVER_SEP_H_
