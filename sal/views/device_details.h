// The graphical client's request for one device's details page, by the id
// a device list gave it (the empty id: the one selected device). A level
// above 9 is that level less 10 with the device refreshed first.
//
// Controllers with their cache (":CC"), cache manager (":CM") and
// encryption manager (":EM") nodes, physical drives, arrays, host bus
// adapters, ports and tape drives have their pages here; every other kind
// of device, and a selection of several devices, gets an empty page for
// now.

#ifndef QMVLK_SAL_VIEWS_DEVICE_DETAILS_H_
#define QMVLK_SAL_VIEWS_DEVICE_DETAILS_H_

#include <string>

#include "sal/views/view_records.h"

namespace VLKSAL {

// An id the device manager does not know gives an empty page.
DevicePropertySections GetDeviceDetails(const std::string& id, int level, bool refresh);

}  // namespace VLKSAL

#endif  // QMVLK_SAL_VIEWS_DEVICE_DETAILS_H_
