#include "cli/dispatch/modify_sep.h"

#include <string>

#include "cli/facade/device_names.h"
#include "cli/facade/mfacade.h"
#include "cli/session/operation_arguments.h"
#include "cli/words/cli_error.h"
#include "cli/words/command_words.h"
#include "core/attributes/configmod_sep.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_sep.h"
#include "core/attributes/storagemod_sep_details.h"
#include "core/device.h"
#include "core/device_operation.h"

namespace CSEP = Interface::ConfigMod::SEP;
namespace Ret = Interface::NIMBMod::OperationReturn;
namespace SEP = Interface::StorageMod::SEP;

namespace {

using DeviceHandle = Common::shared_ptr<Core::Device>;
using OperationHandle = Common::shared_ptr<Core::DeviceOperation>;

const char* const kSep = SEP::ATTR_VALUE_TYPE_SEP;
const char kSepMessage[] = "The specified target must be a SEP.";
const char* const kReadMode = CSEP::OPERATION_READ_SEP_CONFIGURATION_MODE;
const char* const kReadZoning = CSEP::OPERATION_READ_SEP_ZONING;
const char* const kSetMode = CSEP::OPERATION_WRITE_SET_SEP_CONFIGURATION_MODE;
const char* const kSetZoning = CSEP::OPERATION_WRITE_SET_SEP_ZONING;
const char* const kModeArgument = CSEP::ATTR_NAME_CONFIGURATION_MODE;
const char* const kZoningArgument = CSEP::ATTR_NAME_ENABLE_SEP_ZONING;
const char* const kFailureReason = Ret::ATTR_NAME_OPERATION_FAILURE_REASON;
const char* const kOtherMode = CSEP::ATTR_VALUE_OPERATION_FAILURE_REASON_SEP_IN_OTHER_CONFIGURATION_MODE;
const char* const kSavedMode = SEP::ATTR_NAME_NVRAM_CONFIGURATION_MODE;

// Runs a read the SEP offers; its outcome shows in the SEP's attributes.
void Read(const DeviceHandle& sep, const char* name) {
  if (!sep->HasOperation(name)) return;
  const OperationHandle read = sep->GetOperation(name);
  if (read) sep->Perform(read);
}

void ReadSettings(const DeviceHandle& sep) {
  Read(sep, kReadMode);
  Read(sep, kReadZoning);
}

void ModifyOne(StorageUTILS& utils, const DeviceHandle& sep, const char* operationName, const char* argument,
               const std::string& value) {
  // A SEP that does not offer the change is told so without being read.
  if (sep->HasOperation(operationName)) ReadSettings(sep);
  CMFacade facade(utils.m_printer);
  CMFacade::ParameterList parameters;
  parameters.push_back(Common::pair<std::string, std::string>(argument, value));
  if (!facade.ValidateParameters(sep, operationName, parameters)) return;
  const OperationHandle operation = sep->GetOperation(operationName);
  if (!operation) return;
  const std::string checked = parameters.begin()->second;
  if (checked == "default") {
    // A "default" the capabilities did not turn into a value would set
    // nothing; it is refused instead.
    CError::PrintError(utils.m_printer, CMFacade::FormatInvalidOptionMessage(sep, argument, value),
                       CMFacade::FormatOperationParameterOptions(sep, operation, argument), 1);
    return;
  }
  SetExplicitArgument(operation, argument, checked);
  const Core::OperationReturn result = sep->Perform(operation);
  operation->ClearArguments();
  if (result.HasAttributeAndIs(kFailureReason, kOtherMode)) {
    const std::string mode = result.GetValueFor(kSavedMode);
    std::string message;
    message.append("The SEP is set to configuration mode ").append(mode);
    message.append(". Zoning switches between configuration modes 0 (off) and 2 (on) only; use ");
    message.append("\"configurationmode\" to leave mode ").append(mode).append(".");
    CError::PrintError(utils.m_printer, message, "", 1);
    return;
  }
  facade.CheckOperationReturn(result);
  if (result.IsSuccess()) ReadSettings(sep);
}

void ApplySepSetting(StorageUTILS& utils, const std::string& word, bool zoning) {
  const std::string value = TakeParameterValue(utils.m_parameters, word, "");
  bool failed = false;
  utils.CheckUnusedParameters(failed);
  utils.RequireTargetType(failed, kSep, kSepMessage);
  if (failed) return;
  const bool several = utils.m_selectedDevices.size() > 1;
  for (const auto& selected : utils.m_selectedDevices) {
    const DeviceHandle& sep = selected.first;
    if (!sep) continue;
    if (several) utils.m_printer.PrintLine(GetSepOrExpanderDisplayName(sep));
    ModifyOne(utils, sep, zoning ? kSetZoning : kSetMode, zoning ? kZoningArgument : kModeArgument, value);
  }
}

}  // namespace

void ModifySepSetting(StorageUTILS& utils, const std::string& word) {
  const bool zoning = word == "sepzoning";
  ApplySepSetting(utils, word, zoning);
  if (!zoning || utils.m_selectedDevices.empty() || !utils.m_selectedDevices.front().first) return;
  // Whatever the zoning command came to, the first target is read anew, so
  // that its attributes show the zoning it holds now.
  Core::Device::ReenumeratePredicate everything;
  (void)utils.m_selectedDevices.front().first->Reenumerate(everything);
}
