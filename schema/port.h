// Port: one port (connector) of a controller.
//
// Port discovery numbers a controller's internal ports from 0 and
// continues with its external ports, and publishes the port's other
// attributes itself; the class publishes only TYPE. Controller commands
// sent to a port climb to the controller.
//
// A port is recognised on rediscovery by its port number. The unique id is
// the owning array controller's id, ",Port:" and the number; a port that
// hangs nowhere yet has the id "xxx".

#ifndef QMVLK_SCHEMA_PORT_H_
#define QMVLK_SCHEMA_PORT_H_

#include <cstdint>
#include <string>

#include "common/cloneable_inherit.h"
#include "common/shared_ptr.h"
#include "core/device.h"
#include "core/operation_registry.h"
#include "core/operation_return.h"
#include "schema/forward_devices.h"

namespace Schema {

class Port;

class VisitorPort {
 public:
  virtual ~VisitorPort() = default;
  virtual Core::OperationReturn visit(Port& port) = 0;
};

class Port : public Common::CloneableInherit<Core::DeviceComposite,
                                             Common::shared_ptr<Core::Device>,
                                             Port>,
             public BMICForwardDevice,
             public DeviceOperationRegistry<Port> {
 public:
  // The controller's address is accepted for the discovery's convenience
  // and not kept.
  Port(const std::string& controllerAddress, std::uint16_t portNumber);
  Port(const Port& other) = default;
  ~Port() override;

  std::uint16_t GetPortNumber() const { return m_portNumber; }

  // Another Port with the same number. Ports are compared by number, not
  // by unique id: a freshly discovered port has no parent yet, so its id
  // could never match an existing port's and every rediscovery would add
  // the controller's ports once more.
  bool IsEqual(Core::Device* other) override;
  // The fields IsEqual compares.
  bool EqualityKey(Core::DeviceKey& key) const override;
  // "xxx" without a parent; otherwise the owning array controller's id +
  // ",Port:" + the number (only ",Port:" and the number when no array
  // controller is above it).
  std::string MakeUniqueId() const override;

  using Core::Device::Accept;
  Core::OperationReturn Accept(Core::VisitorDevice* visitor) override;

 private:
  std::uint16_t m_portNumber;
};

}  // namespace Schema

#endif  // QMVLK_SCHEMA_PORT_H_
