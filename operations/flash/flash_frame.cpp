#include "operations/flash/flash_frame.h"

#include <cerrno>
#include <vector>

#include "core/attributes/flashmod_array_controller.h"
#include "core/attributes/flashmod_operation_return.h"
#include "core/attributes/flashmod_unavailable_operation_reason.h"
#include "core/attributes/flashmod_physical_drive.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "operations/flash/firmware_file.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/operation_helpers.h"

namespace Operations {

namespace {

namespace Ret = Interface::NIMBMod::OperationReturn;
namespace AC = Interface::FlashMod::ArrayController;

bool FileReadError(int errnoValue, Core::OperationReturn& result) {
  result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
  PublishAttribute(result, Core::Attribute(Ret::ATTR_NAME_OPERATION_FAILURE_REASON,
                                           Core::AttributeValue(Interface::FlashMod::UnavailableOperationReason::
                                                                    ATTR_VALUE_OPERATION_FAILURE_REASON_FILE_READ_ERROR)));
  PublishAttribute(result, Core::Attribute(Ret::ATTR_NAME_OPERATION_FAILURE_REASON_ERRNO,
                                           Core::AttributeValue::Of<int>(errnoValue)));
  return false;
}

}  // namespace

Core::FilterReturn ControllerStatusFlashFilter::Apply(Common::shared_ptr<Core::Device> device) {
  return FilterControllerStatus().Apply(device);
}

bool ImageArgumentsGiven(const Core::DeviceOperation& operation, Core::OperationReturn& result) {
  namespace FPD = Interface::FlashMod::PhysicalDrive;
  if (!operation.HasArgument(FPD::ATTR_NAME_BUFFER_ADDRESS))
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, FPD::ATTR_NAME_BUFFER_ADDRESS, result);
  if (!operation.HasArgument(FPD::ATTR_NAME_BUFFER_SIZE))
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, FPD::ATTR_NAME_BUFFER_SIZE, result);
  return result.IsSuccess();
}

void PublishUniqueIdOf(const Core::Device& device, Core::OperationReturn& result) {
  const std::string uniqueId = device.GetValueFor(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID);
  if (!uniqueId.empty())
    PublishAttribute(result,
                     Core::Attribute(Interface::NIMBMod::Device::ATTR_NAME_UNIQUE_ID, Core::AttributeValue(uniqueId)));
}

void MarkActivationRefused(Core::OperationReturn& result) {
  namespace FRet = Interface::FlashMod::OperationReturn;
  PublishAttribute(result, Core::Attribute(FRet::ATTR_NAME_ACTIVATION_REFUSED,
                                           Core::AttributeValue(FRet::ATTR_VALUE_ACTIVATION_REFUSED_TRUE)));
}

void SetArgumentInvalid(const std::string& argument, Core::OperationReturn& result) {
  result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID);
  PublishAttribute(result, Core::Attribute(Ret::ATTR_NAME_ARGUMENT_NAME, Core::AttributeValue(argument)));
}

bool LoadFirmwareFile(const std::string& fileName, std::uint64_t maximumSize, FirmwareImage& image,
                      Core::OperationReturn& result, bool emptyTaken) {
  std::vector<std::uint8_t> bytes;
  const FirmwareFileRead read = ReadFirmwareFile(fileName, maximumSize, bytes);
  switch (read.problem) {
    case FirmwareFileProblem::kNone: break;
    case FirmwareFileProblem::kShortRead:
      // A file with a length whose reading ends at once, without an error
      // (a sysfs text left empty, such as /sys/class/net/lo/ifalias, a
      // page long by its size), read no byte: the empty image.
      if (emptyTaken && read.error == 0 && read.bytesRead == 0) {
        image = FirmwareImage();
        return true;
      }
      return FileReadError(read.error == 0 ? EIO : read.error, result);
    default: return FileReadError(read.error, result);
  }
  image = FirmwareImage(std::move(bytes));
  return true;
}

bool TakeFirmwareImage(const Core::DeviceOperation& operation, std::uint64_t maximumSize, FirmwareImage& image,
                       Core::OperationReturn& result, bool emptyTaken) {
  if (operation.HasArgument(AC::ATTR_NAME_BUFFER_ADDRESS) && operation.HasArgument(AC::ATTR_NAME_BUFFER_SIZE))
    return TakeMemoryImage(operation, maximumSize, image, result);
  if (!operation.HasArgument(AC::ATTR_NAME_FIRMWARE_FILE_NAME)) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, AC::ATTR_NAME_FIRMWARE_FILE_NAME, result);
    return false;
  }
  return LoadFirmwareFile(operation.GetArgument(AC::ATTR_NAME_FIRMWARE_FILE_NAME), maximumSize, image, result,
                          emptyTaken);
}

bool TakeMemoryImage(const Core::DeviceOperation& operation, std::uint64_t maximumSize, FirmwareImage& image,
                     Core::OperationReturn& result, bool emptyTaken) {
  if (!operation.HasArgument(AC::ATTR_NAME_BUFFER_ADDRESS))
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, AC::ATTR_NAME_BUFFER_ADDRESS, result);
  if (!operation.HasArgument(AC::ATTR_NAME_BUFFER_SIZE))
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, AC::ATTR_NAME_BUFFER_SIZE, result);
  if (!result.IsSuccess()) return false;
  // The value is a copy that shares the image's bytes; keep it while the
  // image is looked at.
  const Core::AttributeValue value = operation.GetArgumentValue(AC::ATTR_NAME_BUFFER_ADDRESS);
  const FirmwareImage* held = FirmwareImage::FromArgument(value);
  if (held == nullptr) {
    SetArgumentInvalid(AC::ATTR_NAME_BUFFER_ADDRESS, result);
    return false;
  }
  // The length is read as any number of the frame: white space, a sign,
  // digits up to the first other character, 32 bits wide, 0 without a
  // digit. It must then be the image's own length, so that no misread
  // length sends more or fewer bytes than the image holds.
  const std::uint32_t size = Common::StringToNumber<std::uint32_t>(operation.GetArgument(AC::ATTR_NAME_BUFFER_SIZE));
  if (size == 0 && emptyTaken) {
    image = FirmwareImage();
    return true;
  }
  if (size == 0 || size != held->Size() || size > maximumSize) {
    SetArgumentInvalid(AC::ATTR_NAME_BUFFER_SIZE, result);
    return false;
  }
  image = *held;
  return true;
}

Common::shared_ptr<Core::Capability> FlashParameter(const char* name, const char* instanceType, const char* range) {
  namespace Cap = Interface::NIMBMod::Capability;
  return Common::shared_ptr<Core::Capability>(new Core::CapabilityClass(
      Core::AttributeValue(name), Core::AttributeValue(instanceType),
      Core::AttributeValue(Cap::ATTR_VALUE_CARDINALITY_SINGLE), Core::AttributeValue(Cap::ATTR_VALUE_ACTION_ABSOLUTE),
      Core::AttributeValue(range)));
}

void AddFlashInstance(Core::Capability& parameter, const std::string& value, bool isDefault, bool isCurrent) {
  parameter.AddChild(Common::shared_ptr<Core::Capability>(
      new Core::CapabilityInstance(Core::AttributeValue(value), isDefault, isCurrent)));
}

Common::shared_ptr<Core::Capability> NumericFlashParameter(const char* name, const char* limitName,
                                                           const std::string& limit, const std::string& value,
                                                           bool marked) {
  namespace Cap = Interface::NIMBMod::Capability;
  Common::shared_ptr<Core::Capability> parameter =
      FlashParameter(name, Cap::ATTR_VALUE_INSTANCE_TYPE_NUMERIC, Cap::ATTR_VALUE_INSTANCE_RANGE_OPEN);
  if (limitName != nullptr) parameter->SetAttribute(Core::Attribute(limitName, Core::AttributeValue(limit)));
  AddFlashInstance(*parameter, value, marked, marked);
  return parameter;
}

}  // namespace Operations
