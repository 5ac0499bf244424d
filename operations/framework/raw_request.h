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
// data length, a buffer to move it through.

#ifndef QMVLK_OPERATIONS_FRAMEWORK_RAW_REQUEST_H_
#define QMVLK_OPERATIONS_FRAMEWORK_RAW_REQUEST_H_

#include <cstdint>

#include "common/any.h"
#include "core/attribute_value.h"
#include "core/device_operation.h"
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

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FRAMEWORK_RAW_REQUEST_H_
