// DiscoverRemoteVolumes: in offline mode, one Schema::RemoteVolume below a
// controller for every address of the controller's logical device
// enumeration (its external units), with the volume's unique identifier,
// its number and the box index of its remote enclosure. It sends no
// command of its own. Only the offline operation set enables it, so it runs
// in offline mode alone.

#ifndef QMVLK_OPERATIONS_DISCOVERY_DISCOVER_REMOTE_VOLUME_H_
#define QMVLK_OPERATIONS_DISCOVERY_DISCOVER_REMOTE_VOLUME_H_

#include <cstdint>
#include <string>

#include "core/device_operation.h"
#include "core/filter.h"
#include "schema/array_controller.h"

namespace Operations {

class DiscoverRemoteVolumes : public Schema::VisitorArrayController, public Core::DeviceOperation {
 public:
  DiscoverRemoteVolumes() : Core::DeviceOperation(kMaskDefault) {}
  ~DiscoverRemoteVolumes() override = default;

  using Core::DeviceOperation::visit;
  // Always succeeds.
  Core::OperationReturn visit(Schema::ArrayController& controller) override;

  // The volume of one logical-device address.
  static Common::shared_ptr<Core::Device> MakeVolume(const std::string& address);

  // The box index of the remote enclosure in a "KVSI:" LUN address: LUN
  // byte 2 for a local or external logical device, the low six bits of
  // byte 3 for any other kind; 0 for an address of another form.
  static std::uint16_t RemoteEnclosureBoxIndex(const std::string& address);

 protected:
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_DISCOVER; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DISCOVERY_DISCOVER_REMOTE_VOLUME_H_
