/*
 * Builds a controller command that asks for a deliberate fault and sends it. The visit starts from
 * defaults, replaces them with the arguments given, and packs three 32-bit words into the command
 * buffer: time to first error, time between errors and fault type. The capability listing offers
 * the same three settings with the same defaults, so a change to one side has to be made on the
 * other.
 */
#include "operations/config/write_set_inject_fault.h"

#include <cstdint>
#include <cstring>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "common/string_utils.h"
#include "core/attributes/configmod_controller_modes.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "operations/config/parameter_capabilities.h"
#include "operations/framework/execute_and_record.h"

namespace Operations {

namespace {

namespace CAC = Interface::ConfigMod::ArrayController;
namespace Cap = Interface::NIMBMod::Capability;
namespace Ret = Interface::NIMBMod::OperationReturn;

// Values of the third word in the command buffer; they go to the controller as they stand.
constexpr std::uint32_t kFailureLoop = 1;
constexpr std::uint32_t kFailureLockup = 2;

// Stores the value low byte first whatever the host's byte order: 0x01020304 at offset 4 fills
// bytes 4 to 7 with 04 03 02 01. The caller must make sure that four bytes are there from the
// offset on.
void PutWord(unsigned char* bytes, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<unsigned char>(value >> (8 * i));
}

class WriteSetInjectFaultFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device>) override { return Core::FilterReturn(); }
};

// An open-range number whose one value serves as listed instance, minimum and default alike. The
// instance itself is marked neither default nor current; the default is given by the attribute.
ParameterCapabilities::Handle TimeParameter(const char* name, int value) {
  using namespace ParameterCapabilities;
  Handle time = Parameter(name, Cap::ATTR_VALUE_INSTANCE_TYPE_BLOCK, Cap::ATTR_VALUE_INSTANCE_RANGE_OPEN);
  time->AddChild(Handle(new Core::CapabilityInstance(Core::AttributeValue::Of<int>(value), false, false)));
  time->SetAttribute(Core::Attribute(Cap::ATTR_NAME_MINIMUM_VALUE, Core::AttributeValue::Of<int>(value)));
  time->SetAttribute(Core::Attribute(Cap::ATTR_NAME_DEFAULT_VALUE, Core::AttributeValue::Of<int>(value)));
  return time;
}

}  // namespace

Core::OperationReturn WriteSetInjectFault::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  // Used for settings that are not given, and equal to the defaults listed in pCapabilitiesImpl:
  // 1, 0 and lockup.
  std::uint32_t first = 1, between = 0, type = kFailureLockup;
  if (HasArgument(CAC::ATTR_NAME_INJECT_FAULT_TIME_TO_FIRST_ERROR))
    first = Common::StringToNumber<std::uint32_t>(GetArgument(CAC::ATTR_NAME_INJECT_FAULT_TIME_TO_FIRST_ERROR));
  if (HasArgument(CAC::ATTR_NAME_INJECT_FAULT_TIME_BETWEEN_ERRORS))
    between = Common::StringToNumber<std::uint32_t>(GetArgument(CAC::ATTR_NAME_INJECT_FAULT_TIME_BETWEEN_ERRORS));
  // Only the infinite loop text changes the type; another text leaves it at lockup and is not
  // refused.
  if (GetArgument(CAC::ATTR_NAME_INJECT_FAULT_TYPE) == CAC::ATTR_VALUE_INJECT_FAULT_TYPE_INFINITE_LOOP) type = kFailureLoop;

  SetControllerCommand<InjectFaultTrait> inject(0, 0);
  unsigned char* bytes = inject.GetBytes();
  // Clears the whole buffer before the words go in, so bytes beyond the first twelve are sent as
  // zero. Doing it later would wipe the words.
  std::memset(bytes, 0, inject.GetBufferSize());
  PutWord(bytes, 0, first);
  PutWord(bytes, 4, between);
  PutWord(bytes, 8, type);
  // The controller's refusal stays in the result, where a success in its
  // place would tell a failure as done: with the fault
  // {"opcode": "0xFA", "commandStatus": 4}, "ctrl slot=0 modify lockup
  // forced" would end in exit 0 with no fault injected.
  ExecuteAndRecordCommand(inject, controller, result);
  return result;
}

Common::shared_ptr<Core::Capability> WriteSetInjectFault::pCapabilitiesImpl(Common::shared_ptr<Core::Device>) {
  using namespace ParameterCapabilities;
  Handle root(new Core::Capability());
  root->AddChild(TimeParameter(CAC::ATTR_NAME_INJECT_FAULT_TIME_TO_FIRST_ERROR, 1));
  root->AddChild(TimeParameter(CAC::ATTR_NAME_INJECT_FAULT_TIME_BETWEEN_ERRORS, 0));
  Handle type = ListParameter(CAC::ATTR_NAME_INJECT_FAULT_TYPE);
  // No fault type is marked current, as the listing does not consult the device.
  AddValue(type, CAC::ATTR_VALUE_INJECT_FAULT_TYPE_INFINITE_LOOP, false, false);
  AddValue(type, CAC::ATTR_VALUE_INJECT_FAULT_TYPE_LOCKUP, true, false);
  root->AddChild(type);
  return root;
}

std::string WriteSetInjectFault::nameImpl() const { return CAC::OPERATION_WRITE_INJECT_FAULT; }

Common::shared_ptr<Core::Filter> WriteSetInjectFault::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new WriteSetInjectFaultFilter());
}

}  // namespace Operations
