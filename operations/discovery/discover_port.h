// DiscoverPorts: the discovery that puts a controller's ports (its SAS
// connectors, internal and external) below it.
//
// IDENTIFY CONTROLLER gates the operation; the subsystem information
// (0x66) lists the connectors with their names, SAS addresses, connection
// modes and managed cables, and the controller parameters (0x64) the mode
// configured for each connector. Internal ports are numbered from 0, the
// external ones continue after them. A port without a name in either
// field is called by its number and location ("1I", "2E").
//
// The controller reports at most 8 ports of each kind: larger counts are
// cut to the 8 entries the reply has. The managed-cable table is indexed
// by the port's index within its own kind, so internal port k and
// external port k read the same entry.

#ifndef QMVLK_OPERATIONS_DISCOVERY_DISCOVER_PORT_H_
#define QMVLK_OPERATIONS_DISCOVERY_DISCOVER_PORT_H_

#include <cstdint>
#include <string>

#include "common/shared_ptr.h"
#include "core/device_operation.h"
#include "core/filter.h"
#include "schema/array_controller.h"

struct _ADDITIONAL_PHYSICAL_PORT_INFO;
struct _CONTROLLER_PARAMETERS;
struct _SUBSYSTEM_PARAMETERS;

namespace Operations {

class DiscoverPorts : public Schema::VisitorArrayController, public Core::DeviceOperation {
 public:
  DiscoverPorts() : Core::DeviceOperation(kMaskDefault) {}
  ~DiscoverPorts() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;

  // The SAS address and, when the controller offers HBA and mixed mode, the
  // connection number and the modes in operation and configured.
  static void PublishPortModes(Core::Device& port, const _ADDITIONAL_PHYSICAL_PORT_INFO& info, bool mixedModes,
                               const _CONTROLLER_PARAMETERS& parameters, std::uint8_t portId);
  // The cable of managed-cable entry index (the port's index within its
  // kind), for controllers of the managed-cable firmware families.
  static void PublishManagedCable(Core::Device& controller, Core::Device& port, const _SUBSYSTEM_PARAMETERS& subsystem,
                                  std::size_t index);

 protected:
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_DISCOVER; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;

 private:
  static Core::OperationReturn DiscoverControllerPorts(Schema::ArrayController& controller);
};

// The bytes up to the first NUL, at most length of them, as they stand;
// empty for a null pointer or length 0.
std::string FixedBytesToString(const void* bytes, std::size_t length);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DISCOVERY_DISCOVER_PORT_H_
