#include "core/operation_return.h"

#include <string_view>
#include <utility>

#include "core/attributes/nimbmod_operation_return.h"

namespace Core {

namespace Names = Interface::NIMBMod::OperationReturn;

// A result is made for nearly every step of a re-enumeration, so the status
// goes straight into the set: the name is looked up as the constant it is
// and the value is the one text copy.
OperationReturn::OperationReturn()
    : OperationReturn(Names::ATTR_VALUE_STATUS_SUCCESS) {}

OperationReturn::OperationReturn(const std::string& status) {
  SetAttribute(std::string_view(Names::ATTR_NAME_STATUS), AttributeValue(status));
}

OperationReturn::OperationReturn(const char* status) {
  SetAttribute(std::string_view(Names::ATTR_NAME_STATUS),
               AttributeValue(status == nullptr ? "" : status));
}

OperationReturn::OperationReturn(const OperationReturn& other)
    : AttributePublisher(), AttributeSource(other), Common::Convertible() {}

OperationReturn& OperationReturn::operator=(const OperationReturn& other) {
  AttributeSource::operator=(other);
  return *this;
}

OperationReturn::OperationReturn(OperationReturn&& other) noexcept
    : AttributePublisher(), AttributeSource(std::move(other)), Common::Convertible() {}

OperationReturn& OperationReturn::operator=(OperationReturn&& other) noexcept {
  AttributeSource::operator=(std::move(other));
  return *this;
}

OperationReturn::~OperationReturn() = default;

bool OperationReturn::IsSuccess() const {
  return HasAttributeAndIs(Names::ATTR_NAME_STATUS, Names::ATTR_VALUE_STATUS_SUCCESS);
}

}  // namespace Core

namespace Operations {

void SetReturnStatus(const char* status, const char* argumentName,
                     Core::OperationReturn& result) {
  namespace Names = Interface::NIMBMod::OperationReturn;
  // An empty text is never written, so an earlier value of that name stays.
  if (status != nullptr && *status != '\0') {
    result.SetAttribute(Core::Attribute(Names::ATTR_NAME_STATUS, status));
  }
  if (argumentName != nullptr && *argumentName != '\0') {
    result.SetAttribute(
        Core::Attribute(Names::ATTR_NAME_ARGUMENT_NAME, argumentName));
  }
}

}  // namespace Operations
