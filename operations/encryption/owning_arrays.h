// FindParentArrays: the arrays a device belongs to, for the encryption
// operations that decide per array whether its logical drives may be
// encoded or rekeyed.

#ifndef QMVLK_OPERATIONS_ENCRYPTION_OWNING_ARRAYS_H_
#define QMVLK_OPERATIONS_ENCRYPTION_OWNING_ARRAYS_H_

#include "common/list.h"
#include "common/shared_ptr.h"
#include "core/device.h"

namespace Operations {

// The devices of type ATTR_VALUE_TYPE_ARRAY among device itself and its
// ancestors, nearest first: for a logical drive the first is its array.
// Empty for a device with no array above it. Also FindOwningArrays: the
// rekey and set-up operations name it so; this name, of the volume
// encryption filters that specify it, holds.
Common::list<Common::shared_ptr<Core::Device> > FindParentArrays(const Common::shared_ptr<Core::Device>& device);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_ENCRYPTION_OWNING_ARRAYS_H_
