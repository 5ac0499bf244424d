// Operations::WriteSetBootDevice: the server's first boot device, moved to
// the front of the system ROM's boot device order (sysmod/boot_order.h)
// by the name of its device type (ATTR_NAME_BOOT_DEVICE_ORDER, one of the
// names the order lists; two devices of one type share a name and the
// first in the present order is taken).
//
// An operation of the module root: the order covers every boot device of
// the server. Offered where the ROM variables are reached through the
// legacy interface and the experimental capability flag is on.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_SET_BOOT_DEVICE_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_SET_BOOT_DEVICE_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "core/mod_root.h"

namespace Operations {

class WriteSetBootDevice : public Schema::VisitorModRoot,
                           public Core::DeviceOperation,
                           public Core::CapabilityPublisher {
 public:
  WriteSetBootDevice() : Core::DeviceOperation(kMaskDefault) {}

  Core::OperationReturn visit(Schema::ModRoot& root) override;
  using Core::DeviceOperation::visit;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_SET_BOOT_DEVICE_H_
