// WriteConfigureUnusedSpace (OPERATION_WRITE_CONFIGURE_UNUSED_SPACE on an
// array): fills a data array's free space with logical drives. It sends
// nothing itself: it performs the array's create-logical-drive operation
// again and again, each time with the requested RAID level (the create
// capability's default for "Any" or no level), the default strip size and
// sectors under that level, the largest size offered and the array
// accelerator enabled, and re-enumerates the controller after each drive.
//
// A text that names no level the create capability offers ("Any", the
// empty text, a level the array cannot carry) takes the capability's
// default level. The chosen values are set before the create operation's
// own defaults are filled in, so that the drive is made with them.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_CONFIGURE_UNUSED_SPACE_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_CONFIGURE_UNUSED_SPACE_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array.h"

namespace Operations {

class WriteConfigureUnusedSpace : public Schema::VisitorArray,
                                  public Core::DeviceOperation,
                                  public Core::CapabilityPublisher {
 public:
  // The RAID text that asks for the create capability's default level.
  static constexpr const char* kAnyRaid = "Any";

  WriteConfigureUnusedSpace() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteConfigureUnusedSpace() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::Array& array) override;

  // The RAID levels of the array's create-logical-drive capability, with
  // its default; empty when the array offers no creation.
  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_CONFIGURE_UNUSED_SPACE_H_
