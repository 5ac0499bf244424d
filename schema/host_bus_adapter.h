// Schema::HostBusAdapter: a storage adapter outside the controller family
// (a SAS host bus adapter, an NVMe device), directly below the root.
//
// Its children reach their hardware through transports of their own, and
// it takes no controller commands: it has only a ConcreteSCSIDevice on the
// adapter's address. With no controller key to go by, its identity comes
// from the identifying attributes that discovery sets on it before adding
// it to the tree; the unique id is "HBA:" and the first of them it has, and
// two adapters with the same id are the same device. Rediscovery takes the
// fresh device address, whose device node may have been renumbered.

#ifndef QMVLK_SCHEMA_HOST_BUS_ADAPTER_H_
#define QMVLK_SCHEMA_HOST_BUS_ADAPTER_H_

#include <string>

#include "command/concrete_devices.h"
#include "common/cloneable_inherit.h"
#include "common/shared_ptr.h"
#include "core/device.h"
#include "core/operation_registry.h"

namespace Schema {

class HostBusAdapter;

class VisitorHostBusAdapter {
 public:
  virtual ~VisitorHostBusAdapter() = default;
  virtual Core::OperationReturn visit(HostBusAdapter& device) = 0;
};

class HostBusAdapter
    : public Common::CloneableInherit<Core::DeviceComposite,
                                      Common::shared_ptr<Core::Device>,
                                      HostBusAdapter>,
      public ConcreteSCSIDevice,
      public DeviceOperationRegistry<HostBusAdapter> {
 public:
  // Publishes ATTR_NAME_TYPE only.
  explicit HostBusAdapter(const std::string& address);
  HostBusAdapter(const HostBusAdapter& other) = default;
  ~HostBusAdapter() override = default;

  // Another adapter with a byte-equal unique id.
  bool IsEqual(Core::Device* other) override;
  // Takes the fresh device address: an adapter found again by its PCI
  // location under another node (a driver reloaded: /dev/sg1 is now
  // /dev/sg5) would otherwise go on sending to /dev/sg1, which may by then
  // be another device.
  void UpdateFrom(Common::shared_ptr<Core::Device> fresh) override;
  // "HBA:" followed by the first of: the WWN; the first SAS address; the
  // PCI location (domain_bus_device_function, each part only when
  // present); the device id; the subsystem id; the marketing name; else
  // ":Fallthru:". The first attribute present decides, even when its text
  // is empty.
  std::string MakeUniqueId() const override;

  using Core::Device::Accept;
  Core::OperationReturn Accept(Core::VisitorDevice* visitor) override;
};

}  // namespace Schema

#endif  // QMVLK_SCHEMA_HOST_BUS_ADAPTER_H_
