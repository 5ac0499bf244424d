// Interface::ConfigMod::ArrayController: the undo history's operations on
// a controller.

#ifndef QMVLK_CORE_ATTRIBUTES_CONFIGMOD_UNDO_H_
#define QMVLK_CORE_ATTRIBUTES_CONFIGMOD_UNDO_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace ConfigMod {
namespace ArrayController {

QMVLK_NAME_CONSTANT(OPERATION_WRITE_UNDO)
QMVLK_NAME_CONSTANT(OPERATION_WRITE_REDO)
// The one parameter of the undo: the change it would reverse (informs only).
QMVLK_NAME_CONSTANT(ATTR_NAME_UNDO_COMMAND)
// The status of an undo or redo that could not be carried out.
QMVLK_NAME_CONSTANT(ATTR_VALUE_STATUS_FAILED)

}  // namespace ArrayController

namespace UnavailableOperationReason {

QMVLK_NAME_CONSTANT(ATTR_VALUE_UNAVAILABLE_REASON_NO_UNDOS)
QMVLK_NAME_CONSTANT(ATTR_VALUE_UNAVAILABLE_REASON_NO_REDOS)

}  // namespace UnavailableOperationReason
}  // namespace ConfigMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_CONFIGMOD_UNDO_H_
