// The operation list of the graphical client's selection, and its grouping
// into named groups.

#ifndef QMVLK_SAL_DIALOGS_OPERATION_LIST_H_
#define QMVLK_SAL_DIALOGS_OPERATION_LIST_H_

#include <string>

#include "common/vector.h"
#include "sal/device_manager.h"
#include "sal/dialogs/operation_records.h"

namespace VLKSAL {

// Empty while another instance holds the master device's controller lock;
// logs "SAL: Operations Enumerated".
Common::vector<Operation> GetOperations();

}  // namespace VLKSAL

namespace VLKSAL_PRIVATE {

// The listable operations of a device of any category with no list of
// its own: writes and the storage-system read, in registration order,
// caching volumes under their caching names.
void ListCategoryOperations(const DevicePtr& device, const std::string& category, Common::vector<VLKSAL::Operation>& list);

// The operations a selected array offers, less expand, move, shrink,
// replace and the logical-drive refresh; its I/O acceleration listed as
// enabling or disabling the SSD I/O bypass. An unknown id adds nothing.
void AddArrayOperations(Common::vector<VLKSAL::Operation>& list, const std::string& arrayId);

// The operation's hint text id: its row of the operation-hint table; a
// name without a row gets the empty hint (and an empty row).
std::string GetOperationHint(const std::string& operationName);

std::string GetOperationGroupName(const std::string& category, const VLKSAL::Operation& operation);
void AddOperationToGroup(Common::vector<VLKSAL::OperationGroup>& groups, const std::string& category,
                         const VLKSAL::Operation& operation);
Common::vector<VLKSAL::OperationGroup> GroupOperationList(const std::string& category,
                                                          const Common::vector<VLKSAL::Operation>& operations);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_DIALOGS_OPERATION_LIST_H_
