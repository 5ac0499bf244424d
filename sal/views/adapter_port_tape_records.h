// The device records of plain host bus adapters, controller ports and tape
// drives, and the adapters' device list. Each record starts with "L0"
// (label, icon, device type); ports and tape drives add their details
// from level 3. A negative level gives an empty record. Only reads the
// tree.

#ifndef QMVLK_SAL_VIEWS_ADAPTER_PORT_TAPE_RECORDS_H_
#define QMVLK_SAL_VIEWS_ADAPTER_PORT_TAPE_RECORDS_H_

#include <string>

#include "common/shared_ptr.h"
#include "common/vector.h"
#include "core/device.h"
#include "sal/views/view_records.h"

namespace VLKSAL_PRIVATE {

// Appends the ids of every plain host bus adapter in the tree, and
// registers each under its id, only while nothing is selected.
void CollectHostBusAdapters(Common::vector<std::string>& ids);

// "L0" alone at every level from 0: name and label the marketing name
// ("ATTR_VALUE_TYPE_HBA" without one), the adapter icon.
VLKSAL::DevicePropertySections GetHostBusAdapterDetails(const Common::shared_ptr<Core::Device>& adapter, int level);

// "L0" labelled "Port <name>"; "STR_PORT_DETAILS" with the raw location,
// connection number and managed-cable attributes it has.
VLKSAL::DevicePropertySections GetPortDetails(const Common::shared_ptr<Core::Device>& port, int level);

// "L0" labelled by its port, box and bay; "STR_TAPE_DRIVE" with its place
// and identity.
VLKSAL::DevicePropertySections GetTapeDriveDetails(const Common::shared_ptr<Core::Device>& tape, int level);

}  // namespace VLKSAL_PRIVATE

#endif  // QMVLK_SAL_VIEWS_ADAPTER_PORT_TAPE_RECORDS_H_
