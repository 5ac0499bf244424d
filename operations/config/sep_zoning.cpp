#include "operations/config/sep_zoning.h"

#include <cstdint>
#include <string>

#include "command/sep_commands.h"
#include "core/attributes/configmod_sep.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_sep_details.h"
#include "core/filter.h"
#include "operations/config/parameter_capabilities.h"
#include "operations/config/sep_configuration_mode.h"
#include "operations/config/sep_support_filter.h"
#include "operations/framework/execute_and_record_scsi.h"

namespace Operations {

namespace {

namespace Config = Interface::ConfigMod::SEP;
namespace Details = Interface::StorageMod::SEP;
namespace Ret = Interface::NIMBMod::OperationReturn;

// The saved modes that zoning switches between.
constexpr std::uint8_t kZonedMode = 2;
constexpr std::uint8_t kSharedMode = 0;

}  // namespace

Core::OperationReturn ReadSEPZoning::visit(Schema::SEP& sep) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  std::uint8_t reply[::ReadSEPZoning::kLength] = {};
  ::ReadSEPZoning command(reply);
  if (!ExecuteAndRecordScsiCommand(command, sep, result)) return result;
  const bool zoned = reply[0] == kZonedMode && reply[1] == 0x00;
  sep.SetAttribute(Core::Attribute(
      Config::ATTR_NAME_ENABLE_SEP_ZONING,
      Core::AttributeValue(zoned ? Config::ATTR_VALUE_ENABLE_SEP_ZONING_TRUE : Config::ATTR_VALUE_ENABLE_SEP_ZONING_FALSE)));
  return result;
}

std::string ReadSEPZoning::nameImpl() const { return Config::OPERATION_READ_SEP_ZONING; }

// The shared SEP filter serves as `ReadSEPZoningFilter`.
Common::shared_ptr<Core::Filter> ReadSEPZoning::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new SEPSupportFilter(&Schema::SEP::SupportsZoning, true));
}

Core::OperationReturn WriteSetSEPZoning::visit(Schema::SEP& sep) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  if (!HasArgument(Config::ATTR_NAME_ENABLE_SEP_ZONING)) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, Config::ATTR_NAME_ENABLE_SEP_ZONING, result);
    return result;
  }
  const std::string value = GetArgument(Config::ATTR_NAME_ENABLE_SEP_ZONING);
  const bool on = value == Config::ATTR_VALUE_ENABLE_SEP_ZONING_TRUE;
  // Any other text is refused: looked up as not on, it would switch zoning
  // off for a value no one named ("ATTR_VALUE_ENABLE_SEP_ZONING_MAYBE").
  if (!on && value != Config::ATTR_VALUE_ENABLE_SEP_ZONING_FALSE) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Config::ATTR_NAME_ENABLE_SEP_ZONING, result);
    return result;
  }
  // Zoning on writes mode 2, whatever mode the SEP keeps: that is what the
  // user asked for. Zoning off is refused over a saved mode other than 0 or
  // 2: a SEP saved in mode 5 already reads as zoning off, and sending the
  // write would put mode 0 over mode 5, a setting the user never named.
  if (!on) {
    std::uint8_t saved = 0;
    std::uint8_t current = 0;
    if (!SenseSEPConfigurationModes(sep, result, saved, current)) return result;
    if (saved != kZonedMode && saved != kSharedMode) {
      result = Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
      result.SetAttribute(Core::Attribute(
          Ret::ATTR_NAME_OPERATION_FAILURE_REASON,
          Core::AttributeValue(Config::ATTR_VALUE_OPERATION_FAILURE_REASON_SEP_IN_OTHER_CONFIGURATION_MODE)));
      result.SetAttribute(Core::Attribute(Details::ATTR_NAME_NVRAM_CONFIGURATION_MODE,
                                          Core::AttributeValue(std::to_string(saved))));
      return result;
    }
  }
  const std::uint8_t flag = on ? 1 : 0;
  ::WriteSEPZoning command(flag);
  // Only a setting the SEP took is shown as its zoning: recorded after a
  // refused write (CHECK CONDITION to zoning on), "modify sepzoning=?" and a
  // client page would show "on" as current on a SEP that does not zone.
  if (!ExecuteAndRecordScsiCommand(command, sep, result)) return result;
  sep.SetAttribute(Core::Attribute(Config::ATTR_NAME_ENABLE_SEP_ZONING, Core::AttributeValue(value)));
  return result;
}

Common::shared_ptr<Core::Capability> WriteSetSEPZoning::pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) {
  std::string current = Config::ATTR_VALUE_ENABLE_SEP_ZONING_FALSE;
  if (device && device->HasAttribute(Config::ATTR_NAME_ENABLE_SEP_ZONING))
    current = device->GetValueFor(Config::ATTR_NAME_ENABLE_SEP_ZONING);
  ParameterCapabilities::Handle root(new Core::Capability());
  ParameterCapabilities::Handle zoning = ParameterCapabilities::ListParameter(Config::ATTR_NAME_ENABLE_SEP_ZONING);
  ParameterCapabilities::AddValue(zoning, Config::ATTR_VALUE_ENABLE_SEP_ZONING_TRUE, true,
                                  current == Config::ATTR_VALUE_ENABLE_SEP_ZONING_TRUE);
  ParameterCapabilities::AddValue(zoning, Config::ATTR_VALUE_ENABLE_SEP_ZONING_FALSE, false,
                                  current == Config::ATTR_VALUE_ENABLE_SEP_ZONING_FALSE);
  root->AddChild(zoning);
  return root;
}

std::string WriteSetSEPZoning::nameImpl() const { return Config::OPERATION_WRITE_SET_SEP_ZONING; }

// Serves as `WriteSetSEPZoningFilter`.
Common::shared_ptr<Core::Filter> WriteSetSEPZoning::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new SEPSupportFilter(&Schema::SEP::SupportsZoning, false));
}

}  // namespace Operations
