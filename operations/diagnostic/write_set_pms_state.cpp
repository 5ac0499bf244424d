/*
 * Switches a controller's performance monitoring on or off and decides which devices offer the
 * operation. The filter narrows by firmware family and then hands the device to
 * ApplyConfiguredControllerTest, which looks at the parent controller's logical drive count. The
 * capability tree offers the two accepted state texts, and visit compares its argument with the
 * same two constants, so the three places must change together. Each command records its outcome
 * in the one result that visit returns.
 */
#include "operations/diagnostic/write_set_pms_state.h"

#include "command/controller_traits.h"
#include "common/string_utils.h"
#include "core/attributes/diagnosticmod_array_controller.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/attributes/storagemod_unavailable_operation_reason.h"
#include "core/filter.h"
#include "operations/diagnostic/diagnostic_capabilities.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/execute_and_record.h"
#include "operations/framework/operation_helpers.h"

namespace Operations {

namespace {

namespace Pms = Interface::DiagnosticMod::ArrayController;
namespace AC = Interface::StorageMod::ArrayController;
namespace Ret = Interface::NIMBMod::OperationReturn;

// How the controller refuses a start while monitoring runs.
constexpr char kIllegalRequest[] = "5";
// Sense values are compared as decimal text, so ASC 0x20 is written here as 32.
constexpr char kAlreadyRunningAsc[] = "32";

class WriteSetPMSStateFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    // The family is read from the device passed in, while the drive count tested afterwards is
    // read from its parent controller.
    const char* families[] = {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MOLTRA,  AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QUORAL,
                              AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRISALT, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_PELLOR,
                              AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_LUMARIS, AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_SAS,
                              AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_VELTROS};
    for (const char* family : families)
      if (device && device->HasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, family))
        return ApplyConfiguredControllerTest(device);
    // Reached for a null device as well as for a family outside the list.
    Core::FilterReturn result;
    result.SetUnavailableReason(
        Interface::NIMBMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
    return result;
  }
};

}  // namespace

Core::FilterReturn ApplyConfiguredControllerTest(const Common::shared_ptr<Core::Device>& device) {
  Core::FilterReturn result;
  // A null device passes straight through as a null controller, so the lookup is not called with
  // null.
  const Common::shared_ptr<Core::Device> controller = device ? FindParentController(device) : device;
  if (!controller) {
    result.SetUnavailableReason(
        Interface::NIMBMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
    return result;
  }
  // Set before the count is tested, so that a missing count attribute and a count of 0 both return
  // with this reason. A count of "2" goes on to make the operation available.
  result.SetUnavailableReason(
      Interface::StorageMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_CONTROLLER_NOT_CONFIGURED);
  if (controller->HasAttribute(AC::ATTR_NAME_LOGICAL_DRIVE_COUNT) &&
      Common::StringToNumber(controller->GetValueFor(AC::ATTR_NAME_LOGICAL_DRIVE_COUNT)) != 0)
    result.SetAvailable(true);
  return result;
}

std::string WriteSetPMSState::nameImpl() const { return Pms::OPERATION_WRITE_SET_PMS_STATE; }

Common::shared_ptr<Core::Filter> WriteSetPMSState::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteSetPMSStateFilter());
}

// The device is not consulted: the tree has one parameter with the same two choices whichever
// controller asks.
Common::shared_ptr<Core::Capability> WriteSetPMSState::pCapabilitiesImpl(Common::shared_ptr<Core::Device>) {
  CapabilityHandle root(new Core::Capability());
  CapabilityHandle state = TextListParameter(Pms::ATTR_NAME_PMS_STATE);
  AddParameterValue(state, Pms::ATTR_VALUE_PMS_STATE_ENABLED, false);
  AddParameterValue(state, Pms::ATTR_VALUE_PMS_STATE_DISABLED, false);
  root->AddChild(state);
  return root;
}

Core::OperationReturn WriteSetPMSState::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  // Tested before the argument is read, so a missing argument and an unknown value end in
  // different statuses.
  if (!HasArgument(Pms::ATTR_NAME_PMS_STATE)) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, Pms::ATTR_NAME_PMS_STATE, result);
    return result;
  }
  const std::string state = GetArgument(Pms::ATTR_NAME_PMS_STATE);
  if (state == Pms::ATTR_VALUE_PMS_STATE_ENABLED) {
    NoTransferControllerCommand<StartControllerPerformanceMonitoringTrait> start;
    ExecuteAndRecordCommand(start, controller, result);
    if (result.IsSuccess()) return result;
    // This reason stands unless all three sense conditions below hold. Sense key "5" with ASC
    // "36", for example, keeps it.
    const char* reason = Ret::ATTR_VALUE_STATUS_NOT_SUPPORTED;
    if (result.HasAttribute(Ret::ATTR_NAME_SCSI_STATUS) &&
        result.HasAttributeAndIs(Ret::ATTR_NAME_SCSI_SENSE_KEY, kIllegalRequest) &&
        result.HasAttributeAndIs(Ret::ATTR_NAME_SCSI_ASC, kAlreadyRunningAsc))
      reason = Pms::ATTR_VALUE_OPERATION_FAILURE_REASON_PMS_ALREADY_ENABLED;
    // The reason is added to the result that already holds the failed command's record; the
    // operation still counts as failed when monitoring was running before.
    PublishAttribute(result, Core::Attribute(Ret::ATTR_NAME_OPERATION_FAILURE_REASON, Core::AttributeValue(reason)));
    return result;
  }
  if (state == Pms::ATTR_VALUE_PMS_STATE_DISABLED) {
    // A failed stop returns as recorded, with no failure reason added here.
    NoTransferControllerCommand<StopControllerPerformanceMonitoringTrait> stop;
    ExecuteAndRecordCommand(stop, controller, result);
    return result;
  }
  // The comparisons are exact, so any other text, even one differing only in case, ends here
  // without a command being sent.
  SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Pms::ATTR_NAME_PMS_STATE, result);
  return result;
}

}  // namespace Operations
