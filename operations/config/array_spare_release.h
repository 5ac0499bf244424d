// Releasing the spares of an array: every drive of its spare association
// becomes unassigned, its spare map is cleared and the association is
// dropped. The device tree alone changes; the controller learns it with the
// next configuration written for the array.

#ifndef QMVLK_OPERATIONS_CONFIG_ARRAY_SPARE_RELEASE_H_
#define QMVLK_OPERATIONS_CONFIG_ARRAY_SPARE_RELEASE_H_

#include "schema/array.h"

namespace Operations {

// Does nothing to an array without the spare association.
void ReleaseArraySpares(Schema::Array& array);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_ARRAY_SPARE_RELEASE_H_
