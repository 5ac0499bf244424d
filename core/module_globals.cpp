// The process-wide objects of the object model, in one place.
//
// Dynamically initialised globals are constructed here, in this order, before
// the entry point runs, and destroyed in the reverse order at normal exit.
// No initialiser here reads a global of another file, and every global that
// another file's initialiser might reach is built on first use through a
// function (EventSourceCreators, GetEventSourceMutex, the creator pool of
// core/operation_registration.cpp), so nothing depends on the order in which
// files are linked.

#include "common/list.h"
#include "common/mutex.h"
#include "common/shared_ptr.h"
#include "core/device.h"
#include "core/device_event_publisher.h"
#include "core/event_source.h"
#include "core/operation_context.h"

namespace Core {

// The one attribute-name constant held as a string object.
#define QMVLK_STRING_CONSTANT_TEXT(identifier) #identifier
const std::string OperationContext::ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID =
    QMVLK_STRING_CONSTANT_TEXT(ATTR_NAME_REENUMERATE_SOURCE_DEVICE_ID);
#undef QMVLK_STRING_CONSTANT_TEXT

// Serialises every re-enumeration; created unlocked.
Common::shared_ptr<Common::Synchronization::ProcessMutex> Device::reenumMutex(
    new Common::Synchronization::ProcessMutex());

// The context of operations that no re-enumeration runs: pass 1, no values.
Common::shared_ptr<OperationContext> Device::sm_idleContext(
    new OperationContext(OperationContext::kTopDownPass));

// The before-re-enumerate channel, with no subscribers; never replaced.
Common::shared_ptr<DeviceEventPublisher> Device::sm_eventPublisher(
    new DeviceEventPublisher());

EventSourceCreatorList& EventSourceCreators() {
  static EventSourceCreatorList creators;
  return creators;
}

}  // namespace Core
