/*
 * Answers the questions a re-enumeration asks at each device: whether to discover, associate,
 * descend or defer write operations. The base class limits discovery by where the walk began, and
 * the top-level classes build on it by refusing association and deferring write operations. The
 * callback classes use the descend question as their hook for reporting devices.
 */
#include "sal/reenumerate_predicates.h"

#include "core/attributes/nimbmod_device.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_host_bus_adapter.h"
#include "core/mod_root.h"

namespace Interface {
namespace StorageMod {

// The start is tested once, here, and the answer holds for the predicate's whole life. An empty
// start counts as not being the module root, so discovery is then not limited by type.
DefaultReenumeratePredicate::DefaultReenumeratePredicate(const Common::shared_ptr<Core::Device>& start)
    : m_startsAtModRoot(start && Core::IsModRoot(*start)) {}

DefaultReenumeratePredicate::~DefaultReenumeratePredicate() = default;

bool DefaultReenumeratePredicate::ShouldDiscover(Common::shared_ptr<Core::Device> device, const std::string&) {
  if (!device) return false;
  // The type matters only for walks from the module root: a controller is refused there, yet
  // discovered when the walk starts at the controller itself.
  if (!m_startsAtModRoot) return true;
  const std::string type = device->GetValueFor(NIMBMod::Device::ATTR_NAME_TYPE);
  return type != ArrayController::ATTR_VALUE_TYPE_ARRAY_CONTROLLER && type != HostBusAdapter::ATTR_VALUE_TYPE_HBA;
}

}  // namespace StorageMod
}  // namespace Interface

namespace VLKCOMMON {

TopLevelReenumeratePredicate::TopLevelReenumeratePredicate(const Common::shared_ptr<Core::Device>& start)
    : Interface::StorageMod::DefaultReenumeratePredicate(start) {}

TopLevelReenumeratePredicate::~TopLevelReenumeratePredicate() = default;

bool TopLevelReenumeratePredicate::ShouldAssociate(Common::shared_ptr<Core::Device>, const std::string&) {
  return false;
}

bool TopLevelReenumeratePredicate::ShouldDiscover(Common::shared_ptr<Core::Device> device,
                                                  const std::string& operationName) {
  return DefaultReenumeratePredicate::ShouldDiscover(device, operationName);
}

// Overrides the base's answer for this class and, by inheritance, for the top-level class with a
// callback.
bool TopLevelReenumeratePredicate::ShouldDeferWriteOperations() { return true; }

TopLevelReenumeratePredicateWithCallback::TopLevelReenumeratePredicateWithCallback(
    const Common::shared_ptr<Core::Device>& start, ReenumerateCallback callback)
    : TopLevelReenumeratePredicate(start), m_callback(callback) {}

TopLevelReenumeratePredicateWithCallback::~TopLevelReenumeratePredicateWithCallback() = default;

bool TopLevelReenumeratePredicateWithCallback::ShouldDescend(Common::shared_ptr<Core::Device> device,
                                                             bool notClearing) {
  // A walk with notClearing false skips the callback but still descends, since the result does not
  // depend on it. A null callback is allowed.
  if (notClearing && m_callback != nullptr) m_callback(device);
  return true;
}

ReenumeratePredicateWithCallback::ReenumeratePredicateWithCallback(ReenumerateCallback callback)
    : m_callback(callback) {}

ReenumeratePredicateWithCallback::~ReenumeratePredicateWithCallback() = default;

bool ReenumeratePredicateWithCallback::ShouldDescend(Common::shared_ptr<Core::Device> device, bool notClearing) {
  // The same rule as in the top-level variant, repeated because this class derives straight from
  // the core predicate and so keeps its discovery and association answers.
  if (notClearing && m_callback != nullptr) m_callback(device);
  return true;
}

bool ReenumeratePredicateWithCallback::ShouldDeferWriteOperations() { return true; }

}  // namespace VLKCOMMON
