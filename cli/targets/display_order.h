// The keys that put a list of devices in display order before it is
// printed: the devices of one controller together, grouped by array
// (logical view) or by storage enclosure (physical view), logical drives
// by their place on the array, spares behind the other drives of their
// group, SEPs and expanders apart from their controllers. Keys compare
// byte by byte, a prefix first.
//
// A spare shared by several arrays is listed once under each of them: two
// process-wide lists remember under which arrays it was placed already
// (the array-drive keys "<array number>:<drive text>") and which of those
// were handed out. They live from one ClearSortKeyLists to the next and
// belong to the executor thread.

#ifndef QMVLK_CLI_TARGETS_DISPLAY_ORDER_H_
#define QMVLK_CLI_TARGETS_DISPLAY_ORDER_H_

#include <string>

#include "common/list.h"
#include "common/shared_ptr.h"
#include "core/device.h"

// The display key of device in the physical (physicalView) or logical
// view. In the logical view it reads and extends the key lists.
std::string MakeDeviceSortKey(const Common::shared_ptr<Core::Device>& device, bool physicalView);

// The array under which the spare device goes next: the first array of
// its spare association for which it has not been placed or handed out
// yet; device itself for anything but an assigned spare, or when every
// array was taken. reset empties the handed-out list first.
Common::shared_ptr<Core::Device> PickSpareArray(const Common::shared_ptr<Core::Device>& device, bool reset);

// Records that device has been placed under array (an array without a
// number records nothing).
void RecordArrayDriveKey(const Common::shared_ptr<Core::Device>& device, const Common::shared_ptr<Core::Device>& array);

// Records the spare device under each of its arrays but the one labelled
// label, so that the display order lists it under that one (a device that
// is no spare records nothing).
void RecordSpareOutsideArray(const Common::shared_ptr<Core::Device>& device, const std::string& label);

// Empties both key lists.
void ClearSortKeyLists();

// Orders devices by MakeDeviceSortKey in place; devices with equal keys
// keep their order, and each device stays exactly once.
void SortDevicesForDisplay(Common::list<Common::shared_ptr<Core::Device>>& devices, bool physicalView);

#endif  // QMVLK_CLI_TARGETS_DISPLAY_ORDER_H_
