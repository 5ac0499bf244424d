// The device lists of arrays: every device of one type below a device
// (caching arrays and caching logical drives left out unless one of them
// is unsupported on its controller), and the arrays that fit the client's
// selection — all controllers' arrays by slot, one controller's, or the
// one selected array. Every id handed out is registered with the device
// manager first.

#ifndef QMVLK_SAL_VIEWS_ARRAY_LISTS_H_
#define QMVLK_SAL_VIEWS_ARRAY_LISTS_H_

#include <string>

#include "common/list.h"
#include "common/shared_ptr.h"
#include "common/vector.h"
#include "core/device.h"

namespace VLKSAL_PRIVATE {

// Appends the unique ids of the devices of type at and below parent, in
// depth-first order; registers every device found, listed or not.
void CollectArraysAndLogicalDrives(const Common::shared_ptr<Core::Device>& parent, const std::string& type,
                                   Common::vector<std::string>& ids);

// Appends the arrays of the selection: none for several selected ids or a
// selected device of another kind.
void GetLogicalArrayList(Common::vector<std::string>& ids);

// Orders the controllers of [first, last) by their slot as text ("10"
// before "2"), neighbours exchanged pass by pass; a pair with a controller
// without a slot keeps its order.
void SortControllersBySlot(Common::list<Common::shared_ptr<Core::Device> >::iterator first,
                           Common::list<Common::shared_ptr<Core::Device> >::iterator last);

// The same order over a whole list.
void SortDevicesBySlot(Common::list<Common::shared_ptr<Core::Device> >& devices);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_VIEWS_ARRAY_LISTS_H_
