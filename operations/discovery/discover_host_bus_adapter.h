// DiscoverHostBusAdapter: the discovery that puts the storage adapters
// outside the controller family (SAS host bus adapters reached through
// CSMI, NVMe devices, other PCI storage adapters) below the module root.
//
// Each adapter address the adapter discovery lists becomes one
// Schema::HostBusAdapter with its kind, PCI location, slot, ids, model
// names, versions and serial number; the module root merges it with the
// adapter already in the tree that has the same unique id. An address
// without a complete PCI location yields no adapter: the location is what
// tells two otherwise alike adapters apart. The devices below an adapter
// are found by the adapter's own discoveries.

#ifndef QMVLK_OPERATIONS_DISCOVERY_DISCOVER_HOST_BUS_ADAPTER_H_
#define QMVLK_OPERATIONS_DISCOVERY_DISCOVER_HOST_BUS_ADAPTER_H_

#include <string>

#include "core/device_operation.h"
#include "core/mod_root.h"
#include "schema/host_bus_adapter.h"

namespace Operations {

class DiscoverHostBusAdapter : public Schema::VisitorModRoot, public Core::DeviceOperation {
 public:
  DiscoverHostBusAdapter() : Core::DeviceOperation(kMaskDefault) {}
  ~DiscoverHostBusAdapter() override = default;

  using Core::DeviceOperation::visit;
  // Always succeeds; a bad address affects only its own adapter.
  Core::OperationReturn visit(Schema::ModRoot& root) override;

  // Publishes the attributes of the adapter at address on adapter. False
  // when the PCI location field is not 10 characters long (the adapter is
  // then not added); the other attributes are published all the same.
  static bool BuildAdapterAttributes(Schema::HostBusAdapter& adapter, const std::string& address);

  // The name shown for a subsystem id (decimal text): the model's name,
  // else "Host Bus Adapter".
  static std::string MarketingNameFor(const std::string& subsystemId);

 protected:
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_DISCOVER; }
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DISCOVERY_DISCOVER_HOST_BUS_ADAPTER_H_
