// Interface::StorageMod::UnavailableOperationReason, the reason of the
// extended-drive-map test: the controller keeps no drive map beyond its
// fixed forms.

#ifndef QMVLK_CORE_ATTRIBUTES_STORAGEMOD_UNAVAILABLE_OPERATION_REASON_MAPS_H_
#define QMVLK_CORE_ATTRIBUTES_STORAGEMOD_UNAVAILABLE_OPERATION_REASON_MAPS_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace StorageMod {
namespace UnavailableOperationReason {

QMVLK_NAME_CONSTANT(ATTR_VALUE_UNAVAILABLE_REASON_EXTENDED_DRIVEMAP_NOT_SUPPORTED)

}  // namespace UnavailableOperationReason
}  // namespace StorageMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_STORAGEMOD_UNAVAILABLE_OPERATION_REASON_MAPS_H_
