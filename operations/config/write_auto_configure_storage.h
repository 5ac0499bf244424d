// WriteAutoConfigureStorage (OPERATION_WRITE_AUTO_CONFIGURE_STORAGE on an
// array controller): configures all free storage of the controller in one
// step. It sends nothing and creates nothing itself: it performs the
// controller's configure-unassigned-drives operation (new arrays, with
// spares when asked) and then, on every array of the controller, the
// configure-unused-space operation (new logical drives), re-enumerating
// the controller after each. Both receive the requested RAID level, except
// that the arrays get "Any" (their default level) while an array can still
// be made from unassigned drives; the first failed step ends the run with
// its result.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_AUTO_CONFIGURE_STORAGE_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_AUTO_CONFIGURE_STORAGE_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array_controller.h"

namespace Operations {

class WriteAutoConfigureStorage : public Schema::VisitorArrayController,
                                  public Core::DeviceOperation,
                                  public Core::CapabilityPublisher {
 public:
  WriteAutoConfigureStorage() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteAutoConfigureStorage() override = default;

  Core::OperationReturn visit(Core::Device& device) override;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;

  // The configure-unassigned operation's tree when the controller offers
  // it; else that of the configure-unused-space operation of the array
  // with the most data drives; else an empty tree.
  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;

 private:
  static Core::OperationReturn ConfigureUnassignedDrives(const Common::shared_ptr<Core::Device>& controller,
                                                         const std::string& raid, const std::string& spare);
  // arraysLeft: an array can still be made from unassigned drives.
  static Core::OperationReturn ConfigureUnusedSpaceOnArrays(const Common::shared_ptr<Core::Device>& controller,
                                                            const std::string& raid, bool arraysLeft);
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_AUTO_CONFIGURE_STORAGE_H_
