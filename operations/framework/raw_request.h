// What the raw pass-through operations ask of what they are given.
//
// Code inside the process hands these operations its own command objects
// and request blocks as pointer-valued arguments. HeldPointer takes the
// pointer out only when the argument holds exactly a T* that is not null:
// a pointer stored under another type (a subclass pointer not converted
// first) counts as none, so an argument is never reinterpreted.
//
// IsSendableTransfer is the check a bare request block passes before it
// goes to the driver: a known direction (in, out or none) and, for any
// data length, a buffer to move it through. Sent as given, a length of 512
// with no buffer would have the driver copy through a null pointer, and a
// direction of 7 would move data no one named.
//
// NothingSent is the result of a pass-through performed on a device
// without its transport: no command went out, which is no success, and the
// reason says why. A success there would tell the caller an unsent request
// was answered (an INQUIRY request performed on an array leaves its buffer
// of zeros read as the answer).

#ifndef QMVLK_OPERATIONS_FRAMEWORK_RAW_REQUEST_H_
#define QMVLK_OPERATIONS_FRAMEWORK_RAW_REQUEST_H_

#include <cstdint>

#include "common/any.h"
#include "core/attribute_value.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/nimbmod_unavailable_operation_reason.h"
#include "core/device_operation.h"
#include "core/operation_return.h"
#include "sysmod/requests.h"

namespace Operations {

template <typename T>
T* HeldPointer(const Core::AttributeValue& value) {
  const auto* holder = dynamic_cast<const Common::Any::Value<T*>*>(value.GetHolder());
  return holder == nullptr ? nullptr : holder->value();
}

// The pointer the operation's argument holds; null when the argument is
// absent or holds no usable T*.
template <typename T>
T* PointerArgument(const Core::DeviceOperation& operation, const char* name) {
  return operation.HasArgument(name) ? HeldPointer<T>(operation.GetArgumentValue(name)) : nullptr;
}

inline bool IsSendableTransfer(std::uint32_t direction, const void* buffer, std::uint32_t length) {
  using namespace Interface::SysMod::Command;
  if (direction != kDirectionIn && direction != kDirectionOut && direction != kDirectionNone) return false;
  return length == 0 || buffer != nullptr;
}

inline Core::OperationReturn NothingSent(const char* reason) {
  Core::OperationReturn result(Interface::NIMBMod::OperationReturn::ATTR_VALUE_STATUS_NOT_SUPPORTED);
  result.SetAttribute(
      Core::Attribute(Interface::NIMBMod::UnavailableOperationReason::ATTR_NAME_UNAVAILABLE_REASON, reason));
  return result;
}

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FRAMEWORK_RAW_REQUEST_H_
