#include "operations/config/sep_configuration_mode.h"

#include "command/sep_commands.h"
#include "core/attributes/configmod_sep.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_sep_details.h"
#include "core/filter.h"
#include "operations/config/parameter_capabilities.h"
#include "operations/config/sep_support_filter.h"
#include "operations/framework/execute_and_record_scsi.h"

namespace Operations {

namespace {

namespace Config = Interface::ConfigMod::SEP;
namespace Details = Interface::StorageMod::SEP;
namespace Ret = Interface::NIMBMod::OperationReturn;

constexpr std::uint8_t kModeCount = 8;

// Argument values, and the saved and current values that read back, by
// mode number.
const char* const kArgumentValues[kModeCount] = {
    Config::ATTR_VALUE_CONFIGURATION_MODE_0, Config::ATTR_VALUE_CONFIGURATION_MODE_1,
    Config::ATTR_VALUE_CONFIGURATION_MODE_2, Config::ATTR_VALUE_CONFIGURATION_MODE_3,
    Config::ATTR_VALUE_CONFIGURATION_MODE_4, Config::ATTR_VALUE_CONFIGURATION_MODE_5,
    Config::ATTR_VALUE_CONFIGURATION_MODE_6, Config::ATTR_VALUE_CONFIGURATION_MODE_7};
const char* const kSavedValues[kModeCount] = {
    Details::ATTR_VALUE_NVRAM_CONFIGURATION_MODE_0, Details::ATTR_VALUE_NVRAM_CONFIGURATION_MODE_1,
    Details::ATTR_VALUE_NVRAM_CONFIGURATION_MODE_2, Details::ATTR_VALUE_NVRAM_CONFIGURATION_MODE_3,
    Details::ATTR_VALUE_NVRAM_CONFIGURATION_MODE_4, Details::ATTR_VALUE_NVRAM_CONFIGURATION_MODE_5,
    Details::ATTR_VALUE_NVRAM_CONFIGURATION_MODE_6, Details::ATTR_VALUE_NVRAM_CONFIGURATION_MODE_7};
const char* const kCurrentValues[kModeCount] = {
    Details::ATTR_VALUE_CURRENT_CONFIGURATION_MODE_0, Details::ATTR_VALUE_CURRENT_CONFIGURATION_MODE_1,
    Details::ATTR_VALUE_CURRENT_CONFIGURATION_MODE_2, Details::ATTR_VALUE_CURRENT_CONFIGURATION_MODE_3,
    Details::ATTR_VALUE_CURRENT_CONFIGURATION_MODE_4, Details::ATTR_VALUE_CURRENT_CONFIGURATION_MODE_5,
    Details::ATTR_VALUE_CURRENT_CONFIGURATION_MODE_6, Details::ATTR_VALUE_CURRENT_CONFIGURATION_MODE_7};

// Publishes the mode a code names under name; a code the table has no
// mode for sets nothing, and what the SEP had stays.
void PublishMode(Schema::SEP& sep, const char* name, const char* const (&values)[kModeCount], std::uint8_t code) {
  if (code < kModeCount) sep.SetAttribute(Core::Attribute(name, Core::AttributeValue(values[code])));
}

}  // namespace

Core::OperationReturn ReadSEPConfigurationMode::visit(Schema::SEP& sep) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  std::uint8_t reply[::ReadSEPConfigurationMode::kLength] = {};
  ::ReadSEPConfigurationMode command(reply);
  if (!ExecuteAndRecordScsiCommand(command, sep, result)) return result;
  PublishMode(sep, Details::ATTR_NAME_NVRAM_CONFIGURATION_MODE, kSavedValues, reply[0]);
  PublishMode(sep, Details::ATTR_NAME_CURRENT_CONFIGURATION_MODE, kCurrentValues, reply[1]);
  return result;
}

std::string ReadSEPConfigurationMode::nameImpl() const { return Config::OPERATION_READ_SEP_CONFIGURATION_MODE; }

Common::shared_ptr<Core::Filter> ReadSEPConfigurationMode::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new SEPSupportFilter(&Schema::SEP::SupportsConfigurationMode, true));
}

Core::OperationReturn WriteSetSEPConfigurationMode::visit(Schema::SEP& sep) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  if (!HasArgument(Config::ATTR_NAME_CONFIGURATION_MODE)) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, Config::ATTR_NAME_CONFIGURATION_MODE, result);
    return result;
  }
  const std::string value = GetArgument(Config::ATTR_NAME_CONFIGURATION_MODE);
  for (std::uint8_t mode = 0; mode < kModeCount; ++mode) {
    if (value != kArgumentValues[mode]) continue;
    ::WriteSEPConfigurationMode command(mode);
    ExecuteAndRecordScsiCommand(command, sep, result);
    return result;
  }
  SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Config::ATTR_NAME_CONFIGURATION_MODE, result);
  return result;
}

Common::shared_ptr<Core::Capability> WriteSetSEPConfigurationMode::pCapabilitiesImpl(
    Common::shared_ptr<Core::Device> device) {
  std::string current = Details::ATTR_VALUE_NVRAM_CONFIGURATION_MODE_0;
  if (device && device->HasAttribute(Details::ATTR_NAME_NVRAM_CONFIGURATION_MODE))
    current = device->GetValueFor(Details::ATTR_NAME_NVRAM_CONFIGURATION_MODE);
  ParameterCapabilities::Handle root(new Core::Capability());
  ParameterCapabilities::Handle mode = ParameterCapabilities::ListParameter(Config::ATTR_NAME_CONFIGURATION_MODE);
  for (std::uint8_t m = 0; m < kModeCount; ++m)
    ParameterCapabilities::AddValue(mode, kArgumentValues[m], m == 0, current == kSavedValues[m]);
  root->AddChild(mode);
  return root;
}

std::string WriteSetSEPConfigurationMode::nameImpl() const { return Config::OPERATION_WRITE_SET_SEP_CONFIGURATION_MODE; }

Common::shared_ptr<Core::Filter> WriteSetSEPConfigurationMode::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new SEPSupportFilter(&Schema::SEP::SupportsConfigurationMode, false));
}

}  // namespace Operations
