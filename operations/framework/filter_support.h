// Attribute tests that the shared filters share. Each takes a device
// pointer that may be empty (no owning controller, no parent array); an
// empty device has no attribute, so every test on it answers false and
// every text reads "".

#ifndef QMVLK_OPERATIONS_FRAMEWORK_FILTER_SUPPORT_H_
#define QMVLK_OPERATIONS_FRAMEWORK_FILTER_SUPPORT_H_

#include <cstdint>
#include <string>

#include "common/shared_ptr.h"
#include "core/attributes/nimbmod_device.h"
#include "core/device.h"
#include "core/filter.h"

namespace Operations {
namespace FilterSupport {

typedef Common::shared_ptr<Core::Device> DevicePtr;

inline bool Has(const DevicePtr& device, const char* name) {
  return device && device->HasAttribute(name);
}
// Present with exactly that text.
inline bool Is(const DevicePtr& device, const char* name, const char* value) {
  return device && device->HasAttributeAndIs(name, value);
}
// Present, and its text after the name's own part reads "_TRUE".
inline bool IsTrue(const DevicePtr& device, const char* name) {
  return device && device->IsTrue(name);
}
inline std::string Text(const DevicePtr& device, const char* name) {
  return device ? device->GetValueFor(name) : std::string();
}
inline std::string TypeOf(const DevicePtr& device) {
  return Text(device, Interface::NIMBMod::Device::ATTR_NAME_TYPE);
}

// Sets the reason and, when given, the comment and fix advice.
inline void Refuse(Core::FilterReturn& result, const char* reason,
                   const char* comment = nullptr,
                   const char* fixAdvice = nullptr) {
  result.SetUnavailableReason(reason);
  if (comment != nullptr) result.SetComment(comment);
  if (fixAdvice != nullptr) result.SetFixAdvice(fixAdvice);
}

// The first device of that type on the upward walk from device (device
// itself first); empty when there is none.
DevicePtr FindUpward(const DevicePtr& device, const char* type);
// The first device matching every (name, text) criterion at or below
// device, depth first; empty when there is none.
DevicePtr FindFirstBelow(const DevicePtr& device, const char* name,
                         const std::string& text);

}  // namespace FilterSupport
}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FRAMEWORK_FILTER_SUPPORT_H_
