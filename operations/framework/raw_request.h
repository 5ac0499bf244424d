// What the raw pass-through operations ask of what they are given.
//
// Code inside the process hands these operations its own command objects
// and request blocks as pointer-valued arguments. HeldPointer takes the
// pointer out only when the argument holds exactly a T* that is not null:
// a pointer stored under another type (a subclass pointer not converted
// first) counts as none, so an argument is never reinterpreted.

#ifndef QMVLK_OPERATIONS_FRAMEWORK_RAW_REQUEST_H_
#define QMVLK_OPERATIONS_FRAMEWORK_RAW_REQUEST_H_

#include "common/any.h"
#include "core/attribute_value.h"
#include "core/device_operation.h"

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

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FRAMEWORK_RAW_REQUEST_H_
