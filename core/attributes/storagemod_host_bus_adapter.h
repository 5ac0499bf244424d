// Interface::StorageMod::HostBusAdapter: the attributes of a storage adapter
// outside the controller family. The identifying ones are set by discovery;
// the adapter's unique id is built from the first of them it has.

#ifndef QMVLK_CORE_ATTRIBUTES_STORAGEMOD_HOST_BUS_ADAPTER_H_
#define QMVLK_CORE_ATTRIBUTES_STORAGEMOD_HOST_BUS_ADAPTER_H_

#include "core/attributes/name_constant.h"

namespace Interface {
namespace StorageMod {
namespace HostBusAdapter {

QMVLK_NAME_CONSTANT(ATTR_VALUE_TYPE_HBA)
QMVLK_NAME_CONSTANT(ATTR_NAME_WWN_PORT)
QMVLK_NAME_CONSTANT(ATTR_NAME_SAS_ADDRESS)
QMVLK_NAME_CONSTANT(ATTR_NAME_PCI_DOMAIN)
QMVLK_NAME_CONSTANT(ATTR_NAME_PCI_BUS)
QMVLK_NAME_CONSTANT(ATTR_NAME_PCI_DEVICE)
QMVLK_NAME_CONSTANT(ATTR_NAME_PCI_FUNCTION)
QMVLK_NAME_CONSTANT(ATTR_NAME_DEVICE_ID)
QMVLK_NAME_CONSTANT(ATTR_NAME_SUBSYSTEM_ID)
QMVLK_NAME_CONSTANT(ATTR_NAME_MARKETING_NAME)

}  // namespace HostBusAdapter
}  // namespace StorageMod
}  // namespace Interface

#endif  // QMVLK_CORE_ATTRIBUTES_STORAGEMOD_HOST_BUS_ADAPTER_H_
