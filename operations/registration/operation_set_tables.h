// The three operation sets as data: for each set, the rows its creator unit
// records (one per device type and operation, in recording order) and the
// steps its entry point enables afterwards (in enabling order).
//
// A row names the device type and the operation by their texts (the
// ATTR_VALUE_TYPE_... and OPERATION_... constants of those names), with the
// kind and pass mask that the operation class must answer, and whether the
// pair is enabled at once when it is recorded. The class itself comes from
// the creator table (operation_creators.h) under the operation's name; a
// row whose class does not exist yet is left out of the registration.
//
// Rows that are never enabled (neither at recording nor by a step) are
// still recorded: a later command may enable them by name.

#ifndef QMVLK_OPERATIONS_REGISTRATION_OPERATION_SET_TABLES_H_
#define QMVLK_OPERATIONS_REGISTRATION_OPERATION_SET_TABLES_H_

#include <cstdint>
#include <span>

namespace Operations {

struct OperationSetRow {
  const char* typeName;
  const char* operationName;
  unsigned int kind;  // Core::DeviceOperation::Kind
  std::uint32_t passMask;
  bool enableAtRegistration;
};

struct EnableStep {
  const char* typeName;
  const char* operationName;
};

struct OperationSetTable {
  std::span<const OperationSetRow> rows;
  std::span<const EnableStep> steps;
};

// Discovery, information reads, associations and device-level commands.
const OperationSetTable& StorageModSet();
// Diagnostic reads and maintenance writes.
const OperationSetTable& DiagnosticModSet();
// Configuration writes.
const OperationSetTable& ConfigModSet();
// The firmware-flash pairs: recorded once, at the common set-up, none
// enabled; the flash command enables the one it is about to perform.
const OperationSetTable& FlashModSet();

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_REGISTRATION_OPERATION_SET_TABLES_H_
