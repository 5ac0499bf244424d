// NVMe drives as the nvme driver exposes them. Each controller of the
// driver has a directory /sys/class/nvme/<name>/ with its "serial",
// "model", "firmware_rev" and PCI "address" texts, the PCI device's ids
// under "device/" ("vendor", "device", "subsystem_vendor",
// "subsystem_device", each "0x" and four hex digits), and an admin node
// /dev/<name>; its namespaces are the block nodes /dev/<name>n<k>.
//
// Every controller whose admin node opens and that the adapter filter lets
// through as an NVMe driver's is listed as a host bus adapter of kind
// "NVME_DEVICE". Its namespaces are not listed: the platform's
// storage-volume enumeration reports none (storage_volumes.h).
#pragma once

#include <string>

#include "common/list.h"
#include "sysmod/storage_adapter_predicate.h"

namespace Core::SysMod {

inline constexpr char kKindNvmeDevice[] = "NVME_DEVICE";

// Appends one adapter address per NVMe controller, in byte order of the
// controller names.
void DiscoverNvmeAdapters(Common::list<std::string>& hostBusAdapters,
                          Interface::SysMod::Discovery::StorageAdapterDiscoveryPredicate& filter);

}  // namespace Core::SysMod
