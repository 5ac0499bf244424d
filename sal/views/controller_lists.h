// The controller, solid state device and tape drive lists of the graphical
// client. One selected device narrows each list to what belongs to it,
// several give nothing, none gives the whole system. Every listed device
// is registered under its id. Listing never changes the selection or the
// master device.

#ifndef QMVLK_SAL_VIEWS_CONTROLLER_LISTS_H_
#define QMVLK_SAL_VIEWS_CONTROLLER_LISTS_H_

#include <string>

#include "common/list.h"
#include "common/shared_ptr.h"
#include "common/vector.h"
#include "core/device.h"

namespace VLKSAL_PRIVATE {

// The selected controller, or the parent of a selected array or
// enclosure; with nothing selected every controller, then every failed
// controller, all in slot order.
// Also named `GetControllerList`; each `Collect...` list is the
// `Get...List` of its category.
void CollectControllers(Common::vector<std::string>& ids);

// A controller's SAS and SATA SSDs in location order; an adapter's SAS,
// SATA and NVMe SSDs in serial-number order. With nothing selected every
// controller's in slot order, then every adapter's, read without
// selecting any of them.
// Also named `VLKSAL_PRIVATE::GetSolidStateDeviceList`.
void CollectSolidStateDevices(Common::vector<std::string>& ids);

// The tape drives below a selected controller or array, or below every
// working controller in tree order.
// Also named `VLKSAL_PRIVATE::GetTapeDriveList`.
void CollectTapeDrives(Common::vector<std::string>& ids);

typedef Common::list<Common::shared_ptr<Core::Device> > DeviceSearchResult;

// Neighbour-exchange sorts of a search result; a device lacking the
// compared attribute keeps its place.
void SortDevicesByDriveLocation(DeviceSearchResult& devices);
void SortDevicesBySerialNumber(DeviceSearchResult& devices);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_VIEWS_CONTROLLER_LISTS_H_
