// WriteBusRescanType: the module root's write that decides whether the
// system makes the operating system rescan a controller's SCSI bus.
//
// Two process-wide switches, both on when the process starts:
//   bus rescan        any rescan after a configuration change;
//   discovery rescan  also the rescans while reading a controller's
//                     information (and the two others that need both).
// ATTR_NAME_BUS_RESCAN_TYPE (required) sets both at once:
//   ALL_ENABLED        on, on
//   ALL_DISABLED       off, off
//   DISCOVERY_DISABLED on, off
// A missing or unknown value is reported (ARGUMENT_MISSING or
// ARGUMENT_INVALID, naming the argument) and changes nothing. The device
// manager of the application layer is the one writer: all disabled while
// it rebuilds the tree, enabled afterwards. Read without a lock, on the
// command executor thread.
//
// Always available; the capability list offers the three types, ALL_ENABLED
// as the default, the one the switches stand at as current.
#ifndef QMVLK_OPERATIONS_FRAMEWORK_BUS_RESCAN_TYPE_H_
#define QMVLK_OPERATIONS_FRAMEWORK_BUS_RESCAN_TYPE_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "core/mod_root.h"

namespace Operations {

class WriteBusRescanType : public Schema::VisitorModRoot,
                           public Core::DeviceOperation,
                           public Core::CapabilityPublisher {
 public:
  WriteBusRescanType() : Core::DeviceOperation(kMaskDefault) {}

  Core::OperationReturn visit(Schema::ModRoot& root) override;
  using Core::DeviceOperation::visit;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }

  // True for the rescan types "all enabled" and "discovery disabled".
  static bool IsBusRescanEnabled() { return sm_busRescanEnabled; }
  // True only for "all enabled".
  static bool IsDiscoveryRescanEnabled() { return sm_discoveryRescanEnabled; }
  // For tests that need a setting without a root device.
  static void SetRescanFlags(bool busRescan, bool discoveryRescan) {
    sm_busRescanEnabled = busRescan;
    sm_discoveryRescanEnabled = discoveryRescan;
  }

 private:
  static inline bool sm_busRescanEnabled = true;        // `gBusRescanEnabled`
  static inline bool sm_discoveryRescanEnabled = true;  // `gDiscoveryRescanEnabled`
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FRAMEWORK_BUS_RESCAN_TYPE_H_
