// The raw controller (BMIC) commands of code inside the process.
//
// Operations::ReadBMICCommand sends a command object the caller built (the
// argument ATTR_NAME_BMIC_COMMAND holds a BmicCommand*, any controller
// command converted to its base first). Performed on demand only.
//
// Operations::WriteBMICCommand sends such a command object or, without
// one, a bare request block (ATTR_NAME_BMIC_REQUEST holds a BMICRequest*).
// A request goes out as the caller filled it (opcode, direction, command
// value, drive number, buffer and length, block count, timeout), copied
// afresh for every try of the retry rule, through the read cache as any
// other controller command goes (a data-in request repeated with nothing
// changed between is answered from it), whatever direction and length it
// holds: the transport carries it or fails it. The command sends with
// its own sense buffer and copies back as much as the caller's holds; the
// caller's request block itself is left as it was.
//
// Both record a failed command in their result (status, low-level or SCSI
// fields) and report an unusable argument as ARGUMENT_INVALID (the read a
// missing one as ARGUMENT_MISSING). Available on devices with a controller
// transport; performed on any other device they send nothing and answer
// success.

#ifndef QMVLK_OPERATIONS_CONFIG_RAW_BMIC_COMMAND_H_
#define QMVLK_OPERATIONS_CONFIG_RAW_BMIC_COMMAND_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/attribute_value.h"
#include "core/device_operation.h"
#include "sysmod/requests.h"

namespace Operations {

// A bare request block for WriteBMICCommand together with the data and
// sense buffers it points at, so that they live as long as the request:
// zero-filled, the data buffer dataLength bytes. Argument() is the value
// of ATTR_NAME_BMIC_REQUEST.
struct OwnedBMICRequest {
  static constexpr std::size_t kSenseLength = 32;

  OwnedBMICRequest(std::uint32_t direction, std::uint8_t opcode, std::size_t dataLength);
  OwnedBMICRequest(const OwnedBMICRequest&) = delete;
  OwnedBMICRequest& operator=(const OwnedBMICRequest&) = delete;

  Core::AttributeValue Argument();

  Interface::SysMod::Command::BMICRequest request;
  std::vector<std::uint8_t> data;
  std::vector<std::uint8_t> sense;
};

class ReadBMICCommand : public Core::DeviceOperation {
 public:
  ReadBMICCommand() : Core::DeviceOperation(kMaskPerformOnly) {}

  Core::OperationReturn visit(Core::Device& device) override;

  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteBMICCommand : public Core::DeviceOperation {
 public:
  WriteBMICCommand() : Core::DeviceOperation(kMaskDefault) {}

  Core::OperationReturn visit(Core::Device& device) override;

  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_RAW_BMIC_COMMAND_H_
