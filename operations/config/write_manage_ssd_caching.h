// WriteManageSSDCaching (OPERATION_WRITE_MODIFY_SSD_CACHING_PARAMETERS on a
// logical drive): changes the write policy and the limits of outstanding
// write and read commands of the SSD cache pair the drive belongs to, run
// on either half. The pair's algorithm, cache line size and warm depth
// are read from the drive's configuration (0x50) and sent back as they
// are, with the change, in one SSD cache change-parameters request (0xC0,
// function 5, addressed to the cache LUN) through the primary drive.
//
// Nothing is sent for a drive in no pair, a cache LUN whose primary no
// logical drive carries, or a value out of range (a limit is a whole
// number from 0 to 64: "300" is not read as its low byte).

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_MANAGE_SSD_CACHING_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_MANAGE_SSD_CACHING_H_

#include <cstdint>
#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/logical_drive.h"

namespace Operations {

class WriteManageSSDCaching : public Schema::VisitorLogicalDrive,
                              public Core::DeviceOperation,
                              public Core::CapabilityPublisher {
 public:
  WriteManageSSDCaching() : Core::DeviceOperation(kMaskDefault) {}

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::LogicalDrive& drive) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;

  // A limit of outstanding write or read commands (bMaxWriteCommands,
  // bMaxReadCommands), for the change and for a new pair alike: leading
  // blanks, a sign, then the digits up to the first other character, 0 to
  // 64. False for "300" (never sent as its low byte, 44) and for a text
  // with no digit (read as 0, "abc" would set the controller's own limit
  // and be told as done).
  static bool ReadCommandLimit(const std::string& text, std::uint8_t& limit);
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_MANAGE_SSD_CACHING_H_
