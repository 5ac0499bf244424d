#include "operations/config/write_set_volume_mix_flag.h"

#include <cstdint>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "core/attributes/configmod_logical_drive.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_values.h"
#include "core/global_capability_mask.h"
#include "operations/config/parameter_capabilities.h"
#include "operations/framework/apply_filter.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/execute_and_record.h"
#include "operations/framework/operation_helpers.h"

namespace Operations {

namespace {

namespace LD = Interface::StorageMod::LogicalDrive;
namespace Ret = Interface::NIMBMod::OperationReturn;
namespace Why = Interface::ConfigMod::UnavailableOperationReason;

// The flag's attribute is named by plain texts.
const char kDriveMix[] = "ATTR_NAME_DRIVE_MIX";
const char kDriveMixTrue[] = "ATTR_VALUE_DRIVE_MIX_TRUE";
const char kDriveMixFalse[] = "ATTR_VALUE_DRIVE_MIX_FALSE";
constexpr std::size_t kDriveMixFlag = 131;

class VolumeVisibilityFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    if (!Interface::StorageMod::GlobalCapabilityMaskClass::m_EnableExperimental) {
      result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED);
      return result;
    }
    FilterIsDataLogicalDevice data;
    if (!TakeFilterResult(result, data, device)) return result;
    FilterIsNotCaching caching;
    if (!TakeFilterResult(result, caching, device)) return result;
    FilterControllerStatus status;
    if (!TakeFilterResult(result, status, device)) return result;
    if (device->HasAttributeAndIs(LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_FAILED))
      result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_NOT_OK);
    else if (device->HasAttributeAndIs(LD::ATTR_NAME_STATUS, LD::ATTR_VALUE_STATUS_RPI_IN_PROGRESS))
      result.SetUnavailableReason(Why::ATTR_VALUE_UNAVAILABLE_REASON_LOGICAL_DRIVE_STATUS_INITIALIZING);
    return result;
  }
};

}  // namespace

Core::OperationReturn WriteSetVolumeMixFlag::visit(Schema::LogicalDrive& drive) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  if (!HasArgument(kDriveMix)) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, kDriveMix, result);
    return result;
  }
  const std::string value = GetArgument(kDriveMix);
  const std::uint16_t number = Schema::LogicalDrive::GetDriveNumber(drive);
  SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> sense(number);
  if (!ExecuteAndRecordCommand(sense, drive, result)) return result;
  Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> record = sense.GetBuffer();
  // Any other value leaves the record as it was read; it is written back.
  if (value == kDriveMixTrue) record.bytes()[kDriveMixFlag] = 1;
  if (value == kDriveMixFalse) record.bytes()[kDriveMixFlag] = 0;
  SetLogicalDriveCommand<SetLogicalDriveConfigurationTrait> set(number);
  set.SetBuffer(record);
  ExecuteAndRecordCommand(set, drive, result);
  return result;
}

Common::shared_ptr<Core::Capability> WriteSetVolumeMixFlag::pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) {
  Common::shared_ptr<Core::Capability> root(new Core::Capability());
  const bool on = device->HasAttributeAndIs(kDriveMix, kDriveMixTrue);
  Common::shared_ptr<Core::Capability> mix = ParameterCapabilities::ListParameter(kDriveMix);
  ParameterCapabilities::AddValue(mix, kDriveMixTrue, false, on);
  ParameterCapabilities::AddValue(mix, kDriveMixFalse, true, !on);
  root->AddChild(mix);
  return root;
}

std::string WriteSetVolumeMixFlag::nameImpl() const {
  return Interface::ConfigMod::LogicalDrive::OPERATION_WRITE_SET_VOLUME_MIX_FLAG;
}

Common::shared_ptr<Core::Filter> WriteSetVolumeMixFlag::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new VolumeVisibilityFilter());
}

}  // namespace Operations
