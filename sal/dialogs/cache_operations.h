// The operation lists of a controller's cache nodes in the graphical
// client's tree: its controller cache (an id ending ":CC") and its cache
// manager (":CM"). Both ask the current master device, the node's
// controller.

#ifndef QMVLK_SAL_DIALOGS_CACHE_OPERATIONS_H_
#define QMVLK_SAL_DIALOGS_CACHE_OPERATIONS_H_

#include "common/vector.h"
#include "sal/dialogs/operation_records.h"

namespace VLKSAL_PRIVATE {

// Managing the array accelerator, then creating a caching array, each when
// the controller offers it. Nothing without a master device.
void AddControllerCacheOperations(Common::vector<VLKSAL::Operation>& list);

// The same two; when the controller does not offer a caching array, what
// its first caching array offers instead: a caching logical drive, then
// its own deletion ("OPERATION_WRITE_DELETE_CACHING_ARRAY"). Nothing
// without a master device.
void AddCacheOperations(Common::vector<VLKSAL::Operation>& list);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_DIALOGS_CACHE_OPERATIONS_H_
