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
#include "operations/config/sep_support_filter.h"
#include "operations/framework/execute_and_record_scsi.h"

namespace Operations {

namespace {

namespace Config = Interface::ConfigMod::SEP;
namespace Details = Interface::StorageMod::SEP;
namespace Ret = Interface::NIMBMod::OperationReturn;

// The saved mode of a zoning SEP.
constexpr std::uint8_t kZonedMode = 2;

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
  ::WriteSEPZoning command(on);
  ExecuteAndRecordScsiCommand(command, sep, result);
  // The requested setting is the SEP's zoning from now on, whether or not
  // the SEP took it: the next ReadSEPZoning puts what the SEP reports.
  const std::string requested = GetArgument(Config::ATTR_NAME_ENABLE_SEP_ZONING);
  if (!requested.empty())
    sep.SetAttribute(Core::Attribute(Config::ATTR_NAME_ENABLE_SEP_ZONING, Core::AttributeValue(requested)));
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
