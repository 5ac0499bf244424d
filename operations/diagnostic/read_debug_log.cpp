/*
 * Fetches a controller's debug log in two phases: one request brings the length, then a loop
 * brings the bytes piece by piece into a single host buffer. The visit settles its arguments
 * before it sends anything, and a step that fails returns the result at once. The attributes are
 * published after the last piece has arrived, so a read that breaks off halfway hands out no
 * partial log. The filter narrows the operation by firmware family, and the capability tree
 * mirrors the argument checks of the visit.
 */
#include "operations/diagnostic/read_debug_log.h"

#include <algorithm>
#include <new>
#include <vector>

#include "command/diagnostic_commands.h"
#include "core/attributes/diagnosticmod_array_controller.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/filter.h"
#include "operations/diagnostic/diagnostic_capabilities.h"
#include "operations/framework/execute_and_record.h"
#include "operations/framework/operation_helpers.h"

namespace Operations {

namespace {

namespace Log = Interface::DiagnosticMod::ArrayController;
namespace AC = Interface::StorageMod::ArrayController;
namespace Ret = Interface::NIMBMod::OperationReturn;

// A device whose firmware family equals one of the three listed values gets the untouched default
// result. Anything else, a null device included, falls through the loop and is marked not
// applicable.
class ReadDebugLogFilter : public Core::Filter {
 public:
  Core::FilterReturn Apply(Common::shared_ptr<Core::Device> device) override {
    Core::FilterReturn result;
    const char* families[] = {AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_BRISALT,
                              AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_QUORAL,
                              AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MOLTRA};
    for (const char* family : families)
      if (device && device->HasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, family)) return result;
    result.SetUnavailableReason(
        Interface::NIMBMod::UnavailableOperationReason::ATTR_VALUE_UNAVAILABLE_REASON_NOT_APPLICABLE);
    return result;
  }
};

// Both phases use the same selector; the second constructor argument tells a size request from a
// data request.
constexpr std::uint8_t kSelector = 1;
constexpr std::uint8_t kSizeRequest = 0;
constexpr std::uint8_t kDataRequest = 1;

}  // namespace

std::string ReadDebugLog::nameImpl() const { return Log::OPERATION_READ_DEBUG_LOG; }

Common::shared_ptr<Core::Filter> ReadDebugLog::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(new ReadDebugLogFilter());
}

Common::shared_ptr<Core::Capability> ReadDebugLog::pCapabilitiesImpl(Common::shared_ptr<Core::Device>) {
  CapabilityHandle root(new Core::Capability());
  CapabilityHandle logType = TextListParameter(Log::ATTR_NAME_LOG_TYPE);
  AddParameterValue(logType, Log::ATTR_VALUE_LOG_TYPE_CURRENT_STATE, false);
  CapabilityHandle crashDump = AddParameterValue(logType, Log::ATTR_VALUE_LOG_TYPE_LAST_CRASH_DUMP, true);
  AddParameterValue(logType, Log::ATTR_VALUE_LOG_TYPE_PAL_SHIM_LOG, false);
  CapabilityHandle clear = TextListParameter(Log::ATTR_NAME_CLEAR_CRASH_DUMP_LOG);
  AddParameterValue(clear, Log::ATTR_VALUE_CLEAR_CRASH_DUMP_LOG_TRUE, false);
  AddParameterValue(clear, Log::ATTR_VALUE_CLEAR_CRASH_DUMP_LOG_FALSE, true);
  // The clear parameter hangs below the crash dump value and not below the root, because the visit
  // demands it for that log type alone.
  crashDump->AddChild(clear);
  root->AddChild(logType);
  return root;
}

Core::OperationReturn ReadDebugLog::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_SUCCESS);
  if (!HasArgument(Log::ATTR_NAME_LOG_TYPE)) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, Log::ATTR_NAME_LOG_TYPE, result);
    return result;
  }
  const std::string logType = GetArgument(Log::ATTR_NAME_LOG_TYPE);
  if (logType == Log::ATTR_VALUE_LOG_TYPE_LAST_CRASH_DUMP) {
    // Presence is all that is tested here; the value of the clear argument is not looked at.
    if (!HasArgument(Log::ATTR_NAME_CLEAR_CRASH_DUMP_LOG)) {
      SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, Log::ATTR_NAME_CLEAR_CRASH_DUMP_LOG, result);
      return result;
    }
  } else if (logType != Log::ATTR_VALUE_LOG_TYPE_CURRENT_STATE && logType != Log::ATTR_VALUE_LOG_TYPE_PAL_SHIM_LOG) {
    SetReturnStatus(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, Log::ATTR_NAME_LOG_TYPE, result);
    return result;
  }

  std::uint32_t length = 0;
  SenseDebugLogInfo sizeRequest(kSelector, kSizeRequest, 0, &length, sizeof length);
  if (!ExecuteAndRecordCommand(sizeRequest, controller, result)) return result;
  // An empty log is a success with size "0" and no text attribute, and no data request is sent for
  // it.
  if (length == 0) {
    PublishAttribute(result, Core::Attribute(Log::ATTR_NAME_DEBUG_LOG_SIZE, Core::AttributeValue("0")));
    return result;
  }
  // A length no log reaches is not allocated: the length is the
  // controller's word, and a size reply of 0xFFFFFFFF would have the tool
  // take 4 GiB and send 262144 data requests. A buffer the host cannot give
  // fails the read rather than ending the process (std::bad_alloc).
  if (length > kMaxLogLength) {
    result.SetAttribute(Core::Attribute(Ret::ATTR_NAME_STATUS, Core::AttributeValue(Ret::ATTR_VALUE_STATUS_FAILURE)));
    return result;
  }
  // Declared outside the try block so that the buffer outlives it and the loop below can fill it.
  std::vector<char> log;
  try {
    log.assign(length, '\0');
  } catch (const std::bad_alloc&) {
    result.SetAttribute(Core::Attribute(Ret::ATTR_NAME_STATUS, Core::AttributeValue(Ret::ATTR_VALUE_STATUS_FAILURE)));
    return result;
  }
  // With a length of 40000 and pieces of at most 16384, the requests are 16384 bytes at offset 0,
  // 16384 at 16384 and 7232 at 32768. A piece is at least 1 and at most what remains, so the loop
  // advances and length - offset cannot wrap below zero.
  for (std::uint32_t offset = 0; offset < length;) {
    const std::uint32_t piece = std::min(length - offset, SenseDebugLogInfo::kMaxPiece);
    SenseDebugLogInfo data(kSelector, kDataRequest, offset, log.data() + offset, piece);
    // Leaving here drops the local buffer together with the pieces already read.
    if (!ExecuteAndRecordCommand(data, controller, result)) return result;
    offset += piece;
  }
  PublishAttribute(result, Core::Attribute(Log::ATTR_NAME_DEBUG_LOG_SIZE, Core::AttributeValue(std::to_string(length))));
  // The text is built from pointer and size, since a plain C string would end at the first NUL in
  // the log.
  PublishAttribute(result, Core::Attribute(Log::ATTR_NAME_DEBUG_LOG_TEXT,
                                           Core::AttributeValue(std::string(log.data(), log.size()))));
  return result;
}

}  // namespace Operations
