#include "operations/config/write_set_power_mode.h"

#include <cstring>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "core/attributes/configmod_controller_modes.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller_settings.h"
#include "operations/config/parameter_capabilities.h"
#include "operations/framework/execute_and_record.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace Ret = Interface::NIMBMod::OperationReturn;

constexpr unsigned kPowerModeLength = 4;
constexpr std::uint8_t kLowAutomatedCode = 2;

struct ModeRow {
  const char* value;
  const char* support;
  const char* supported;
  std::uint8_t code;
  bool isDefault;
};

const ModeRow* Rows() {
  static const ModeRow kRows[] = {
      {AC::ATTR_VALUE_POWER_MODE_LOW, AC::ATTR_NAME_POWER_MODE_LOW_SUPPORTED,
       AC::ATTR_VALUE_POWER_MODE_LOW_SUPPORTED_TRUE, 1, false},
      {AC::ATTR_VALUE_POWER_MODE_LOW_AUTOMATED, AC::ATTR_NAME_POWER_MODE_LOW_AUTOMATED_SUPPORTED,
       AC::ATTR_VALUE_POWER_MODE_LOW_AUTOMATED_SUPPORTED_TRUE, 2, true},
      {AC::ATTR_VALUE_POWER_MODE_PERFORMANT, AC::ATTR_NAME_POWER_MODE_PERFORMANT_SUPPORTED,
       AC::ATTR_VALUE_POWER_MODE_PERFORMANT_SUPPORTED_TRUE, 4, false},
      {nullptr, nullptr, nullptr, 0, false},
  };
  return kRows;
}

class WriteSetPowerModeFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    if (device && device->HasAttributeAndIs(AC::ATTR_NAME_POWER_MODE_SUPPORTED, AC::ATTR_VALUE_POWER_MODE_SUPPORTED_TRUE))
      return result;
    result.SetUnavailableReason(
        Interface::ConfigMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_POWER_MODE_NOT_SUPPORTED);
    result.SetComment(
        "The controller reports it does not support setting the power mode - "
        "(pIDControllerBuffer->pbFeaturesSupported[10] & (BIT0 | BIT1 | BIT2))");
    return result;
  }
};

}  // namespace

Core::OperationReturn WriteSetPowerMode::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  if (!HasArgument(kPowerModeArgument)) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, kPowerModeArgument, result);
    return result;
  }
  const std::string value = GetArgument(kPowerModeArgument);
  const ModeRow* row = Rows();
  while (row->value != nullptr && value != row->value) ++row;
  // Any other text goes out as the low automated mode: the caller checks
  // the value against the capabilities before it performs.
  const std::uint8_t code = row->value != nullptr ? row->code : kLowAutomatedCode;
  SetControllerCommand<SetPowerModeTrait> set(0, 0);
  set.GetBuffer() = Common::copy_ptr<SetPowerModeTrait::Structure>::ByteArray(kPowerModeLength);
  std::memset(set.GetBytes(), 0, kPowerModeLength);
  set.GetBytes()[0] = code;
  ExecuteAndRecordCommand(set, controller, result);
  return result;
}

Common::shared_ptr<Core::Capability> WriteSetPowerMode::pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) {
  using namespace ParameterCapabilities;
  Handle root(new Core::Capability());
  if (!device || !device->HasAttribute(AC::ATTR_NAME_POWER_MODE_OPERATIONAL)) return root;
  const std::string operational = device->GetValueFor(AC::ATTR_NAME_POWER_MODE_OPERATIONAL);
  Handle mode = ListParameter(kPowerModeArgument);
  for (const ModeRow* row = Rows(); row->value != nullptr; ++row) {
    if (device->HasAttributeAndIs(row->support, row->supported)) AddValue(mode, row->value, row->isDefault, operational == row->value);
  }
  root->AddChild(mode);
  return root;
}

std::string WriteSetPowerMode::nameImpl() const {
  return Interface::ConfigMod::ArrayController::OPERATION_WRITE_SET_POWER_MODE;
}

Common::shared_ptr<Core::Filter> WriteSetPowerMode::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteSetPowerModeFilter());
}

}  // namespace Operations
