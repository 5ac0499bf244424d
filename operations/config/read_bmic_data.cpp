#include "operations/config/read_bmic_data.h"

#include <algorithm>
#include <cstdio>

#include "command/controller_traits.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "operations/config/parameter_capabilities.h"
#include "operations/framework/execute_and_record.h"
#include "operations/framework/operation_helpers.h"

namespace Operations {

namespace {

namespace Ret = Interface::NIMBMod::OperationReturn;

// Only the fixed part of the identify data is shown, however long the
// controller's is.
constexpr unsigned kShownBytes = 512;

class ReadBMICDataFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device>) override { return Core::FilterReturn(); }
};

}  // namespace

const char ReadBMICData::kCommandArgument[] = "ATTR_NAME_BMIC_COMMAND";
const char ReadBMICData::kIdentifyCommand[] = "ATTR_VALUE_BMIC_COMMAND_0X11_IDENTIFY_CONTROLLER";
const char ReadBMICData::kDataAttribute[] = "ATTR_NAME_BMIC_DATA";

Core::OperationReturn ReadBMICData::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  if (!HasArgument(kCommandArgument)) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, kCommandArgument, result);
    return result;
  }
  SenseControllerCommand<IdentifyControllerTrait> identify(0, 0);
  if (!ExecuteAndRecordCommand(identify, controller, result)) return result;
  const unsigned char* bytes = identify.GetBytes();
  const unsigned length = std::min(identify.GetBufferSize(), kShownBytes);
  std::string text;
  char digits[3];
  for (unsigned i = 0; i < kShownBytes; ++i) {
    std::snprintf(digits, sizeof digits, "%02X", i < length ? bytes[i] : 0u);
    text += digits;
  }
  PublishAttribute(result, Core::Attribute(kDataAttribute, Core::AttributeValue(text)));
  return result;
}

Common::shared_ptr<Core::Capability> ReadBMICData::pCapabilitiesImpl(Common::shared_ptr<Core::Device>) {
  using namespace ParameterCapabilities;
  Handle root(new Core::Capability());
  Handle command = ListParameter(kCommandArgument);
  AddValue(command, kIdentifyCommand, false, false);
  root->AddChild(command);
  return root;
}

Common::shared_ptr<Core::Filter> ReadBMICData::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new ReadBMICDataFilter());
}

}  // namespace Operations
