/*
 * Turns the cache flag argument into one 512-byte controller command that flushes the cache and
 * leaves it disabled or enabled. The filter offers the operation where a cache board is reported
 * present, and the capability tree lists the two flag values. The visit depends on neither having
 * run: it checks for the argument itself and does not look at the cache board.
 */
#include "operations/config/write_flush_disable_cache.h"

#include <cstring>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "core/attributes/configmod_cache_operations.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "operations/config/parameter_capabilities.h"
#include "operations/framework/execute_and_record.h"
#include "operations/framework/operation_helpers.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
namespace CAC = Interface::ConfigMod::ArrayController;
namespace Ret = Interface::NIMBMod::OperationReturn;

class FlushDisableCacheFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    // A controller that does not carry the attribute is refused like one that reports no board,
    // because the test asks for the value that says the board is present.
    if (!device->HasAttributeAndIs(AC::ATTR_NAME_CACHE_BOARD_PRESENT, AC::ATTR_VALUE_CACHE_BOARD_PRESENT_TRUE))
      result.SetUnavailableReason(
          Interface::ConfigMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_CACHE_BOARD_NOT_PRESENT);
    return result;
  }
};

}  // namespace

Core::OperationReturn WriteFlushDisableCache::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  if (!HasArgument(CAC::ATTR_NAME_CACHE_FLAG)) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, CAC::ATTR_NAME_CACHE_FLAG, result);
    return result;
  }
  const std::string flag = GetArgument(CAC::ATTR_NAME_CACHE_FLAG);
  // wDisableFlag: 1 flushes and disables; 0, for any other text as for
  // the flush flag, flushes and enables.
  Common::copy_ptr<BmicBytes<512>> block;
  // Only byte 0 is written after this, so the clearing is what makes byte 1 and the other 510
  // bytes zero.
  std::memset(block.bytes(), 0, block.size());
  block.bytes()[0] = flag == CAC::ATTR_VALUE_CACHE_FLAG_DISABLE ? 1 : 0;
  SetControllerCommand<FlushDisableCacheTrait> command;
  command.SetBuffer(block);
  // The result starts as a success, so a failed command reaches the caller through what is
  // recorded in it here.
  ExecuteAndRecordCommand(command, controller, result);
  return result;
}

Common::shared_ptr<Core::Capability> WriteFlushDisableCache::pCapabilitiesImpl(Common::shared_ptr<Core::Device>) {
  using namespace ParameterCapabilities;
  Handle root(new Core::Capability());
  Handle flag = ListParameter(CAC::ATTR_NAME_CACHE_FLAG);
  AddValue(flag, CAC::ATTR_VALUE_CACHE_FLAG_DISABLE, false, false);
  AddValue(flag, CAC::ATTR_VALUE_CACHE_FLAG_FLUSH, true, false);
  root->AddChild(flag);
  return root;
}

std::string WriteFlushDisableCache::nameImpl() const { return CAC::OPERATION_WRITE_FLUSH_DISABLE_CACHE; }

Common::shared_ptr<Core::Filter> WriteFlushDisableCache::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new FlushDisableCacheFilter());
}

}  // namespace Operations
