// Operations::ReadDebugLog: a controller's debug log, read on demand with
// the 0x77 requests (command/diagnostic_commands.h): its length, then its
// bytes in pieces of at most 16384, into ATTR_NAME_DEBUG_LOG_SIZE and
// ATTR_NAME_DEBUG_LOG_TEXT (the bytes as they are, NULs included).
//
// ATTR_NAME_LOG_TYPE is required, and ATTR_NAME_CLEAR_CRASH_DUMP_LOG with
// the last crash dump. The requests have no field for either: every log
// type reads the same log, and nothing asks the controller to clear it.
// A length above kMaxLogLength is refused as a failure before any data
// request, so that a controller cannot make the tool allocate without
// bound. A failed request leaves neither attribute.

#ifndef QMVLK_OPERATIONS_DIAGNOSTIC_READ_DEBUG_LOG_H_
#define QMVLK_OPERATIONS_DIAGNOSTIC_READ_DEBUG_LOG_H_

#include <cstdint>
#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array_controller.h"

namespace Operations {

class ReadDebugLog : public Schema::VisitorArrayController,
                     public Core::DeviceOperation,
                     public Core::CapabilityPublisher {
 public:
  // 64 MiB.
  static constexpr std::uint32_t kMaxLogLength = 64u * 1024u * 1024u;

  ReadDebugLog() : Core::DeviceOperation(kMaskPerformOnly) {}
  ~ReadDebugLog() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DIAGNOSTIC_READ_DEBUG_LOG_H_
