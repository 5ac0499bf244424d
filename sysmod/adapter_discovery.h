// Adapter discovery: the storage adapters the operating system's drivers
// expose, each described as a device address.
//
//   - controllers of the family, from one text file per controller under
//     /proc/driver/<driver>/ of the drivers zrdrv, qmra, qmvra and qmdra,
//     completed from the controller's node (driver version, PCI location,
//     serial number);
//   - aacraid adapters, from /proc/scsi/aacraid/ and their /dev/aac<k>
//     links;
//   - SAS host bus adapters, probed through the CSMI control node for
//     controller numbers 0 to 255;
//   - NVMe drives of the nvme driver, after them in the same list
//     (nvme_discovery.h).
//
// Discovery creates no node and changes nothing on the system; a
// candidate whose node does not open or does not pass its test is left out.
// Its debug lines go to category 0x2000.
#pragma once

#include <cstdint>
#include <string>

#include "common/list.h"
#include "sysmod/device_address.h"
#include "sysmod/storage_adapter_predicate.h"

namespace Core::SysMod {

inline constexpr std::uint32_t kAdapterDiscoveryLogCategory = 0x2000;
// The text of field kFieldUnreadFacts for a controller whose serial number
// page could not be read.
inline constexpr char kUnreadSerialNumber[] = "SERIAL_NUMBER";

// The block driver's information ioctls, answered on the node of every
// family controller whatever its driver.
inline constexpr unsigned long ZRDRV_GETDRIVVER = 0x80044209ul;  // u32: major<<16 | minor<<8 | patch
inline constexpr unsigned long ZRDRV_GETPCIINFO = 0x80084201ul;

#pragma pack(push, 1)
struct ZrdrvPciInfo {
  std::uint8_t bus;
  std::uint8_t deviceFunction;  // device in bits 3-7, function in bits 0-2
  std::uint16_t domain;
  std::uint32_t boardId;
};
#pragma pack(pop)
static_assert(sizeof(ZrdrvPciInfo) == 8);
static_assert(offsetof(ZrdrvPciInfo, deviceFunction) == 1);
static_assert(offsetof(ZrdrvPciInfo, domain) == 2);
static_assert(offsetof(ZrdrvPciInfo, boardId) == 4);

// Appends the family controllers and aacraid adapters to controllers and
// the SAS host bus adapters, then the NVMe drives, to hostBusAdapters; third and fourth are left
// as they are. Never empties a list.
void DiscoverStorageAdapters(Common::list<std::string>& controllers, Common::list<std::string>& hostBusAdapters,
                             Common::list<std::string>& third, Common::list<std::string>& fourth,
                             Interface::SysMod::Discovery::StorageAdapterDiscoveryPredicate& filter);

// Completes a family controller's record from its node and appends its
// address; false, with nothing appended, when the node does not open.
bool AddControllerAdapter(AddressFields& fields, Common::list<std::string>& controllers);

// The aacraid node test: nodePath must be a link to a block or character
// device and the adapter must answer its identity. On success fields 4,
// 20, 21, 24 (and possibly 13) are set.
bool TestSISDeviceNode(const std::string& nodePath, AddressFields& fields);

// The PCI id (field 0) of the device bound to aacraid, qmra, qmvra or
// qmdra whose subsystem ids equal the board id of field 1.
void FindPCIDeviceId(AddressFields& fields);

}  // namespace Core::SysMod
