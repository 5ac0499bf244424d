// Interface::StorageMod::OperationReturn: the storage module's result
// statuses for commands that a device refused with ILLEGAL REQUEST.

#ifndef QMVLK_CORE_ATTRIBUTES_STORAGEMOD_OPERATION_RETURN_H_
#define QMVLK_CORE_ATTRIBUTES_STORAGEMOD_OPERATION_RETURN_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace StorageMod {
namespace OperationReturn {

QMVLK_NAME_CONSTANT(ATTR_VALUE_STATUS_INVALID_FIELD_IN_CDB)
QMVLK_NAME_CONSTANT(ATTR_VALUE_STATUS_INVALID_FIELD_IN_PARAMETER_LIST)

}  // namespace OperationReturn
}  // namespace StorageMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_STORAGEMOD_OPERATION_RETURN_H_
