// Operations::WriteRenumberLogicalDrive (OPERATION_WRITE_REORDER_LOGICAL_
// DRIVE on a logical drive): gives the drive another number on its
// controller; the drive that held that number takes the old one, so the
// change is always a swap. One command, reorder logical drives (0x56),
// whose 512-byte block carries the new number of every drive slot:
//
//   up to 32 slots  one byte per slot from byte 0, bytes 32-43 zero;
//   33 to 234 slots bytes 0-31 zero, bytes 32-33 the table offset 44,
//                   34-35 the slot count n, 36-39 the length 2n + 44,
//                   40-43 the fixed length 44, then n 16-bit entries.
//
// Argument ATTR_NAME_DRIVE_NUMBER, the new zero-based number read as a
// decimal number (0 when absent or empty). A new number at or beyond the
// slot count is ATTR_VALUE_STATUS_ARGUMENT_INVALID; a drive numbered
// beyond the slots, or a controller with more slots than the block holds,
// is a failure. Nothing is sent then.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_RENUMBER_LOGICAL_DRIVES_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_RENUMBER_LOGICAL_DRIVES_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/logical_drive.h"

namespace Operations {

class WriteRenumberLogicalDrive : public Schema::VisitorLogicalDrive,
                                  public Core::DeviceOperation,
                                  public Core::CapabilityPublisher {
 public:
  WriteRenumberLogicalDrive() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteRenumberLogicalDrive() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::LogicalDrive& drive) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;

  // The 512-byte block that swaps numbers current and wanted on a
  // controller with slots logical-drive slots; none when the block cannot
  // express it.
  static std::optional<std::vector<std::uint8_t>> BuildReorderBlock(std::uint16_t slots, std::uint16_t current,
                                                                    std::uint16_t wanted);
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_RENUMBER_LOGICAL_DRIVES_H_
