// Operations::WriteSetSplitReadCache: how much of a split-cache
// controller's cache the server keeps as read cache: disabled, 64 MB or
// 128 MB. The setting lives in the system ROM, not on the controller: the
// one-byte ROM variable TVHRRAC through the legacy interface, or on an EFI
// machine the first byte of the 40-byte EFI variable "RaidConfig", whose
// other 39 bytes are read and written back as they were.
//
// Offered only offline, on a controller that reports a split cache, where
// the variable can be read. Argument ATTR_NAME_TVHRAC: one of the three
// ATTR_VALUE_TVHRAC_... values, compared exactly.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_SET_SPLIT_READ_CACHE_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_SET_SPLIT_READ_CACHE_H_

#include <cstdint>
#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array_controller.h"

namespace Operations {

class WriteSetSplitReadCache : public Schema::VisitorArrayController,
                               public Core::DeviceOperation,
                               public Core::CapabilityPublisher {
 public:
  WriteSetSplitReadCache() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteSetSplitReadCache() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;

  // The setting byte; false when the variable cannot be read.
  static bool ReadSetting(std::uint8_t& value);
  // Writes the setting byte, keeping the rest of the EFI variable.
  static bool WriteSetting(std::uint8_t value);
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_SET_SPLIT_READ_CACHE_H_
