#include "operations/flash/sense_deferred_update.h"

#include <algorithm>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "common/string_utils.h"
#include "core/attributes/flashmod_physical_drive.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "operations/flash/byte_area.h"
#include "operations/flash/flash_frame.h"
#include "operations/flash/physical_drive_write_deferred_update.h"
#include "operations/flash/sarnex.h"
#include "operations/framework/execute_and_record.h"

namespace Operations {

namespace {

namespace Ret = Interface::NIMBMod::OperationReturn;
namespace Cap = Interface::NIMBMod::Capability;
namespace FPD = Interface::FlashMod::PhysicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;

}  // namespace

std::string SenseDeferredUpdate::nameImpl() const { return FPD::OPERATION_SENSE_DEFERRED_UPDATE_STATUS; }

Common::shared_ptr<Core::Filter> SenseDeferredUpdate::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new DeferredUpdateFilter(false));
}

Common::shared_ptr<Core::Capability> SenseDeferredUpdate::pCapabilitiesImpl(Common::shared_ptr<Core::Device>) {
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  root->AddChild(NumericFlashParameter(FPD::ATTR_NAME_BUFFER_ADDRESS, nullptr, "", "", false));
  root->AddChild(NumericFlashParameter(FPD::ATTR_NAME_BUFFER_SIZE, nullptr, "", "", false));
  return root;
}

Core::OperationReturn SenseDeferredUpdate::visit(Schema::PhysicalDrive& drive) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  if (!HasArgument(FPD::ATTR_NAME_BUFFER_ADDRESS))
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, FPD::ATTR_NAME_BUFFER_ADDRESS, result);
  if (!HasArgument(FPD::ATTR_NAME_BUFFER_SIZE))
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, FPD::ATTR_NAME_BUFFER_SIZE, result);
  if (!result.IsSuccess()) return result;
  // Read as far as its digits go: "156 bytes" is 156.
  const auto size = Common::StringToNumber<std::uint32_t>(GetArgument(FPD::ATTR_NAME_BUFFER_SIZE));
  if (size != Sarnex::kStatusStructureSize) {
    SetArgumentInvalid(FPD::ATTR_NAME_BUFFER_SIZE, result);
    return result;
  }
  // Kept while the area is written: the value shares its bytes.
  const Core::AttributeValue value = GetArgumentValue(FPD::ATTR_NAME_BUFFER_ADDRESS);
  // An area of at least the status's 156 bytes takes it; the bytes past
  // them stay as they were. Only a typed byte area is written, never an
  // address given as decimal text: "ATTR_NAME_BUFFER_ADDRESS=140737488355328"
  // from the command line would have 156 bytes written wherever that
  // number points in this process.
  const ByteArea* area = ByteArea::FromArgument(value);
  if (area == nullptr || area->Size() < size) {
    SetArgumentInvalid(FPD::ATTR_NAME_BUFFER_ADDRESS, result);
    return result;
  }
  // Decimal, kept to 16 bits; a drive without its number is asked about as
  // drive 0. Only a status is read: no drive is changed by it.
  const auto number = Common::StringToNumber<std::uint16_t>(drive.GetValueFor(PD::ATTR_NAME_DEVICE_NUMBER));
  SenseControllerCommand<SenseDeferredUpdateStatusTrait> sense(static_cast<std::uint32_t>(number & 0xFF) << 24, 0);
  sense.SetDriveNumber(static_cast<std::uint8_t>(number >> 8));
  if (!ExecuteAndRecordCommand(sense, drive, result)) return result;
  // The command's buffer holds the 156-byte status from its construction
  // and only ever grows to a larger learned size: the copy stays inside it.
  std::copy_n(sense.GetBytes(), size, area->Data());
  return result;
}

}  // namespace Operations
