// DiscoverPhy: the discovery that puts the SAS phys (physical links) below
// every expander, physical drive and enclosure processor.
//
// The device's identify data (IDENTIFY PHYSICAL DRIVE, asked of the
// controller for the device's number) lists its phys; each becomes a
// Schema::Phy with, when something is attached to it, the negotiated and
// maximum link rates, the attached device's type code and its controller
// index. A phy with nothing attached says so in its status. A device that
// reports more phys than its identify data has table entries for gets one
// phy per entry.

#ifndef QMVLK_OPERATIONS_DISCOVERY_DISCOVER_PHY_H_
#define QMVLK_OPERATIONS_DISCOVERY_DISCOVER_PHY_H_

#include <cstdint>
#include <string>

#include "command/protocol_devices.h"
#include "core/device_operation.h"
#include "schema/expander.h"
#include "schema/physical_drive.h"
#include "schema/sep.h"

namespace Operations {

class DiscoverPhy : public Schema::VisitorExpander,
                    public Schema::VisitorPhysicalDrive,
                    public Schema::VisitorSEP,
                    public Core::DeviceOperation {
 public:
  DiscoverPhy() : Core::DeviceOperation(kMaskDefault) {}
  ~DiscoverPhy() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::Expander& expander) override;
  Core::OperationReturn visit(Schema::PhysicalDrive& drive) override;
  Core::OperationReturn visit(Schema::SEP& sep) override;

 protected:
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_DISCOVER; }

 private:
  static Core::OperationReturn Discover(Core::Device& device, BMICDevice& transport, std::uint16_t number);
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DISCOVERY_DISCOVER_PHY_H_
