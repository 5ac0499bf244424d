// OperationReturn: the result of an operation, of a re-enumeration step and
// of a visit that does not reach the device's type.
//
// A result is an attribute set: its outcome is the text of ATTR_NAME_STATUS
// (Interface::NIMBMod::OperationReturn), and everything else an operation
// reports (operation name, device id, timing, command status, failure
// reason, the name of a bad argument, nested results) is further
// attributes. Operations never throw for ordinary failures; they return a
// result whose status names the failure. A new result is a success.
//
// Results are plain values: copied freely, with no links to devices or
// operations.

#ifndef QMVLK_CORE_OPERATION_RETURN_H_
#define QMVLK_CORE_OPERATION_RETURN_H_

#include <string>

#include "common/convertible.h"
#include "core/attribute_source.h"

namespace Core {

class OperationReturn : public AttributePublisher,
                        public AttributeSource,
                        public Common::Convertible {
 public:
  // Status ATTR_VALUE_STATUS_SUCCESS.
  OperationReturn();
  // Status status (a status constant).
  explicit OperationReturn(const std::string& status);
  explicit OperationReturn(const char* status);
  OperationReturn(const OperationReturn& other);
  // Replaces all attributes by the other's.
  OperationReturn& operator=(const OperationReturn& other);
  // Takes the other's attributes; the other is left with none (not even a
  // status).
  OperationReturn(OperationReturn&& other) noexcept;
  OperationReturn& operator=(OperationReturn&& other) noexcept;
  ~OperationReturn() override;

  // The status text is exactly ATTR_VALUE_STATUS_SUCCESS; a result without
  // a status is not a success.
  bool IsSuccess() const;
};

}  // namespace Core

namespace Operations {

// Sets ATTR_NAME_STATUS to status and ATTR_NAME_ARGUMENT_NAME to
// argumentName: how operations report a missing or invalid argument.
void SetReturnStatus(const char* status, const char* argumentName,
                     Core::OperationReturn& result);

}  // namespace Operations

#endif  // QMVLK_CORE_OPERATION_RETURN_H_
