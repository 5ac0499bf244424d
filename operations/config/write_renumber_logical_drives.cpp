#include "operations/config/write_renumber_logical_drives.h"

#include <cstring>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "common/string_utils.h"
#include "core/attributes/configmod_logical_drive.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_unavailable_operation_reason.h"
#include "core/filter.h"
#include "operations/config/logical_drive_settled.h"
#include "operations/config/parameter_capabilities.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/execute_and_record.h"
#include "operations/framework/filter_support.h"

namespace AC = Interface::StorageMod::ArrayController;
namespace CLD = Interface::ConfigMod::LogicalDrive;
namespace Dev = Interface::NIMBMod::Device;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace S = Interface::StorageMod::UnavailableOperationReason;

namespace Operations {

namespace {

namespace Cap = Interface::NIMBMod::Capability;
namespace Ret = Interface::NIMBMod::OperationReturn;
using FilterSupport::Is;
using Handle = Common::shared_ptr<Core::Device>;

const char* const kOperationName = CLD::OPERATION_WRITE_REORDER_LOGICAL_DRIVE;
const char* const kDriveNumber = LD::ATTR_NAME_DRIVE_NUMBER;
const char* const kControllerType = AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER;
const char* const kReorderSupported = AC::ATTR_NAME_FIRMWARE_SUPPORTS_REORDER_COMMAND;
const char* const kReorderSupportedTrue = AC::ATTR_VALUE_FIRMWARE_SUPPORTS_REORDER_COMMAND_TRUE;
const char* const kNeedsFirmware = S::ATTR_VALUE_UNAVAILABLE_REASON_REQUIRE_CONTROLLER_FIRMWARE_UPGRADE;

constexpr std::size_t kBlockSize = 512;
constexpr std::uint16_t kByteTableSlots = 32;
constexpr std::size_t kFixedLength = 44;
constexpr std::uint16_t kMostWideSlots = (kBlockSize - kFixedLength) / 2;  // 234

void Put16(std::vector<std::uint8_t>& block, std::size_t at, std::uint32_t value) {
  block[at] = static_cast<std::uint8_t>(value & 0xFF);
  block[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

void Put32(std::vector<std::uint8_t>& block, std::size_t at, std::uint32_t value) {
  Put16(block, at, value & 0xFFFF);
  Put16(block, at + 2, value >> 16);
}

class WriteRenumberLogicalDriveFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Handle drive) override {
    Core::FilterReturn result = FilterIsDataLogicalDevice().Apply(drive);
    if (result.IsAvailable()) result = FilterIsNotCaching().Apply(drive);
    if (result.IsAvailable()) result = FilterControllerStatus().Apply(drive);
    if (result.IsAvailable()) result = FilterConfiguredController().Apply(drive);
    if (result.IsAvailable()) {
      const Handle controller = FilterSupport::FindFirstBelow(FindParentController(drive), Dev::ATTR_NAME_TYPE, kControllerType);
      if (!Is(controller, kReorderSupported, kReorderSupportedTrue)) result.SetUnavailableReason(kNeedsFirmware);
    }
    RefuseUnsettledLogicalDrive(result, drive);
    return result;
  }
};

}  // namespace

std::optional<std::vector<std::uint8_t>> WriteRenumberLogicalDrive::BuildReorderBlock(std::uint16_t slots,
                                                                                      std::uint16_t current,
                                                                                      std::uint16_t wanted) {
  if (slots == 0 || slots > kMostWideSlots || current >= slots || wanted >= slots) return std::nullopt;
  std::vector<std::uint8_t> block(kBlockSize, 0);
  std::vector<std::uint16_t> table(slots);
  for (std::uint16_t i = 0; i < slots; ++i) table[i] = i;
  table[current] = wanted;
  table[wanted] = current;
  if (slots <= kByteTableSlots) {
    // The controller's own one-byte table; the header stays zero.
    for (std::uint16_t i = 0; i < slots; ++i) block[i] = static_cast<std::uint8_t>(table[i]);
    return block;
  }
  Put16(block, 32, kFixedLength);
  Put16(block, 34, slots);
  Put32(block, 36, static_cast<std::uint32_t>(2 * slots + kFixedLength));
  Put32(block, 40, kFixedLength);
  for (std::uint16_t i = 0; i < slots; ++i) Put16(block, kFixedLength + 2 * std::size_t{i}, table[i]);
  return block;
}

Core::OperationReturn WriteRenumberLogicalDrive::visit(Schema::LogicalDrive& drive) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  // The number is read as every decimal argument is, 0 when absent or
  // empty. One the table cannot hold (the slot count or more, a value past
  // 16 bits included) is refused rather than cut to 16 bits, where 65536
  // would swap the drive with drive 0.
  const std::uint64_t wanted = Common::StringToNumber<std::uint64_t>(GetArgument(kDriveNumber));
  const std::uint16_t slots = drive.GetMaxLogicalDrivesSupported();
  if (wanted >= slots) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, kDriveNumber, result);
    return result;
  }
  const std::uint16_t current = Schema::LogicalDrive::GetDriveNumber(drive);
  const auto block = BuildReorderBlock(slots, current, static_cast<std::uint16_t>(wanted));
  if (!block) {
    // A controller of more than 234 slots (n entries from byte 44 would
    // run past the 512-byte block: 300 slots end at byte 644), or a drive
    // numbered beyond the slots: nothing the controller could take.
    return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
  }
  SetControllerCommand<ReorderLogicalDriveTrait> command;
  Common::copy_ptr<_REORDER_LOGICAL_DRIVES> buffer;
  std::memcpy(buffer.bytes(), block->data(), block->size());
  command.SetBuffer(buffer);
  ExecuteAndRecordCommand(command, drive, result);
  return result;
}

Common::shared_ptr<Core::Capability> WriteRenumberLogicalDrive::pCapabilitiesImpl(Handle device) {
  using namespace ParameterCapabilities;
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  if (!device || !device->HasAttribute(kDriveNumber)) return root;
  auto* drive = dynamic_cast<Schema::LogicalDrive*>(device.get());
  const std::uint16_t slots = drive != nullptr ? drive->GetMaxLogicalDrivesSupported() : 0;
  Common::shared_ptr<Core::Capability> number =
      Parameter(kDriveNumber, Cap::ATTR_VALUE_INSTANCE_TYPE_NUMERIC, Cap::ATTR_VALUE_INSTANCE_RANGE_CLOSED);
  const std::string present = device->GetValueFor(kDriveNumber);
  for (std::uint32_t i = 0; i < slots; ++i) {
    const std::string value = std::to_string(i);
    AddValue(number, value, value == present, value == present);
  }
  root->AddChild(number);
  return root;
}

std::string WriteRenumberLogicalDrive::nameImpl() const { return kOperationName; }

Common::shared_ptr<Core::Filter> WriteRenumberLogicalDrive::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteRenumberLogicalDriveFilter());
}

}  // namespace Operations
